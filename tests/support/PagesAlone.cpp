/*
 * Analyses pages on two threads, the caller's and a helper, which take page numbers from one
 * atomic counter.
 */
#include "support/PagesAlone.h"

#include "support/TestPdf.h"

#include "FolvanCore/Analyzer.h"
#include "FolvanCore/Dossier.h"

#include <QTemporaryDir>

#include <atomic>
#include <optional>
#include <thread>

namespace folvan::testing {

std::vector<Analysis> analyseEach(std::size_t count, const std::function<QByteArray(std::size_t)>& pdfOf) {
    QTemporaryDir dir;
    std::vector<Analysis> verdicts(count);
    std::atomic<std::size_t> next = 0;
    auto work = [&] {
        // Each index goes to one thread only, so the two never write the same slot of verdicts,
        // whose size is fixed beforehand.
        for (std::size_t i = next++; i < count; i = next++) {
            const QString path = writeFile(dir.path(), QStringLiteral("page-%1.pdf").arg(i), pdfOf(i));
            const Dossier dossier(path);
            if (const std::optional<PdfPage> page = dossier.page(0))
                verdicts[i] = Analyzer::analyse(*page);
        }
    };
    std::thread helper(work);
    work();
    helper.join();
    return verdicts;
}

} // namespace folvan::testing
