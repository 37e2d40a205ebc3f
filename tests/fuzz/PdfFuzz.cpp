// libFuzzer target: any bytes are opened as a scan, each page drawn small in colour and in grey, and
// the pages written into a new PDF. Refusals are the expected outcome of most inputs; a crash, a
// sanitizer report, a hang or an exception of another kind is a fault.
#include "FolvanCore/internal/output/PageExport.h"
#include "FolvanCore/internal/pdf/PageRenderer.h"
#include <FolvanCore/Dossier.h>
#include <FolvanCore/DossierError.h>
#include <FolvanCore/FileWriteError.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace folvan;

namespace {

// The pages looked at in one input: enough to reach every path, few enough to stay fast.
constexpr int maxPages = 4;
constexpr double longEdge = 48;

const QTemporaryDir& workFolder() {
    static const QTemporaryDir folder;
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString input = workFolder().filePath(QStringLiteral("entree.pdf"));
    const QString output = workFolder().filePath(QStringLiteral("sortie.pdf"));
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QFile::remove(output);
    try {
        const Dossier dossier(input);
        std::vector<internal::ExportItem> items;
        for (int index = 0; index < std::min(dossier.count(), maxPages); ++index) {
            const std::optional<PdfPage> page = dossier.page(index);
            if (!page)
                continue;
            internal::PageRenderer::image(*page, 90 * index, index % 2 ? 3.5 : 0, longEdge);
            internal::PageRenderer::gray(*page, 0, 0, longEdge);
            items.push_back({*page, 90 * index, 0});
        }
        internal::exportPages(items, output);
        Dossier written(output);
        if (written.count() != int(items.size()))
            __builtin_trap(); // a written file must hold every page it was given
    } catch (const DossierError&) {
    } catch (const FileWriteError&) {
    }
    return 0;
}
