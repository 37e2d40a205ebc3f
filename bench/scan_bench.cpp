// scan_bench [--threads N] FILE.pdf
// Scans a PDF as Folvan does and prints one JSON object per page, then the time and peak memory:
//   {"file": "scan.pdf", "index": 0, "type": "Facture", "excluded": false, "blank": false, "rotation": 90,
//    "skew": 0.35, "recto": false}
//   pages: 10  seconds: 12.3  ms-per-page: 1230  peak-MB: 310
#include <FolvanCore/Dossier.h>
#include <FolvanCore/DossierError.h>
#include <FolvanCore/PageRecordLine.h>
#include <FolvanCore/RecognitionEngines.h>
#include <FolvanCore/RecognitionError.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <sys/resource.h>

using namespace folvan;

namespace {

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

int usage() {
    std::fprintf(stderr, "usage: scan_bench [--threads N] FILE.pdf\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int threads = 0;
    QByteArray path; // the name's bytes: it need not be UTF-8
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QStringLiteral("--threads") && i + 1 < argc) {
            bool ok = false;
            threads = QString::fromLocal8Bit(argv[++i]).toInt(&ok);
            if (!ok || threads < 1)
                return usage();
        } else if (path.isEmpty() && !arg.startsWith(QStringLiteral("--"))) {
            path = argv[i];
        } else {
            return usage();
        }
    }
    if (path.isEmpty())
        return usage();

    try {
        QElapsedTimer timer;
        timer.start();
        const Dossier dossier(NativePath{path});
        const std::vector<PageState> records = dossier.scan([](int, int) {}, threads);
        const double seconds = static_cast<double>(timer.elapsed()) / 1000.0;

        const QString file = QFileInfo(dossier.url()).fileName();
        for (const PageState& record : records)
            std::printf("%s\n", pageRecordLine(file, record).toUtf8().constData());
        const auto pages = static_cast<double>(records.size());
        std::printf("pages: %zu  seconds: %.2f  ms-per-page: %.0f  peak-MB: %.0f\n", records.size(), seconds,
                    pages > 0 ? seconds * 1000.0 / pages : 0.0, peakMegabytes());
        RecognitionEngines::release();
        return 0;
    } catch (const DossierError& error) {
        std::fprintf(stderr, "%s\n", error.what());
    } catch (const RecognitionError& error) {
        std::fprintf(stderr, "%s\n", error.what());
    }
    return 1;
}
