#include "FolvanCore/Dossier.h"
#include "FolvanCore/FileWriteError.h"
#include "FolvanCore/PageRenderer.h"
#include "FolvanCore/TextLayer.h"
#include "FolvanCore/internal/OutputPlan.h"

#include <QDir>

namespace folvan {

std::vector<OutputPdf> Dossier::generate(const std::vector<PageState>& states, const QString& vehicle,
                                         const QString& folder, const SearchableText& text) const {
    // Every check is made before the first file is written.
    const std::vector<PlannedOutput> plan = planOutputs(states, vehicle);
    std::vector<OutputPdf> outputs;
    for (const PlannedOutput& output : plan) {
        const QString target = QDir(folder).absoluteFilePath(output.fileName);
        std::vector<ExportItem> items;
        for (const PageState& state : output.pages) {
            const std::optional<PdfPage> source = page(state.index);
            if (!source) // never announce a page that is not written
                throw FileWriteError(FileWriteError::Code::unknown, target);
            items.push_back({*source, state.rotation, state.skew,
                             TextLayer::wordsFor(text, state.index, *source, state.rotation, state.skew)});
        }
        // A write error ends generation here; the documents already written stay in the folder.
        PageRenderer::exportTo(items, target);
        outputs.push_back({target, output.label});
    }
    return outputs;
}

} // namespace folvan
