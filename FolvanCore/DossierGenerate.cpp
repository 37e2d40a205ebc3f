#include "FolvanCore/Dossier.h"
#include "FolvanCore/FileWriteError.h"
#include "FolvanCore/Stopped.h"
#include "FolvanCore/TextLayer.h"
#include "FolvanCore/internal/OutputPlan.h"
#include "FolvanCore/internal/PageRenderer.h"
#include "FolvanCore/internal/StopRequest.h"

#include <QDir>
#include <QFile>

namespace folvan {

std::vector<OutputPdf> Dossier::generate(const std::vector<PageState>& states, const QString& vehicle,
                                         const QString& folder, const SearchableText& text,
                                         std::stop_token stop) const {
    // Every check is made before the first file is written.
    const std::vector<internal::PlannedOutput> plan = internal::planOutputs(states, vehicle);
    // Reading a page's words ends early on a stop; the set is then not kept.
    const internal::StopScope scope(stop);
    std::vector<OutputPdf> outputs;
    const auto stopHere = [&] {
        if (!stop.stop_requested())
            return;
        for (const OutputPdf& written : outputs)
            QFile::remove(written.url);
        throw Stopped();
    };
    for (const internal::PlannedOutput& output : plan) {
        // Under the folder as given: a relative one stays relative, so a working directory whose
        // name is not text is never decoded.
        const QString target = QDir(folder).filePath(output.fileName);
        std::vector<internal::ExportItem> items;
        for (const PageState& state : output.pages) {
            stopHere();
            const std::optional<PdfPage> source = page(state.index);
            if (!source) // never announce a page that is not written
                throw FileWriteError(FileWriteError::Code::fileNotWritten, target);
            items.push_back({*source, state.rotation, state.skew,
                             TextLayer::wordsFor(text, state.index, *source, state.rotation, state.skew)});
        }
        // A write error ends generation here; the documents already written stay in the folder.
        stopHere();
        try {
            internal::PageRenderer::exportTo(items, target);
        } catch (const FileWriteError&) {
            stopHere(); // a write cut short by the stop is the stop (the file is not left)
            throw;
        }
        outputs.push_back({target, output.label});
    }
    stopHere(); // words read after a stop may be missing from the last file
    return outputs;
}

} // namespace folvan
