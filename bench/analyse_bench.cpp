// analyse_bench FILE.pdf     runs the page analysis on every page of FILE.pdf
// analyse_bench --sample DIR writes the tests' generated scans (150 and 200 dpi) into DIR and runs it on them
//
// Prints per page the verdict and the milliseconds spent rendering, in fast recognition (the four
// readability readings), in the skew search and in accurate recognition (identification), the page's
// wall and CPU time, then the totals and the peak memory of the process.

#include "FolvanCore/Analyzer.h"
#include "FolvanCore/Dossier.h"
#include "FolvanCore/DossierError.h"
#include "FolvanCore/RecognitionError.h"
#include "FolvanCore/internal/AnalysisTimings.h"

#include "support/ScanCorpus.h"
#include "support/TestPdf.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <sys/resource.h>

#include <cstdio>
#include <ctime>

using namespace folvan;

namespace {

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Totals {
    internal::AnalysisTimings timings;
    double wall = 0;
    double cpu = 0;
    int pages = 0;
};

void analyseFile(const QString& path, Totals& totals) {
    const Dossier dossier(path);
    std::printf("%s: %d pages\n", qPrintable(path), dossier.count());
    std::printf("%5s  %-5s %4s %6s  %-34s %8s %8s %8s %8s %8s %8s\n", "page", "blank", "rot", "skew", "type",
                "render", "fast", "skew", "accurate", "wall", "cpu");
    for (int index = 0; index < dossier.count(); ++index) {
        const std::optional<PdfPage> page = dossier.page(index);
        if (!page)
            continue;
        internal::AnalysisTimings timings;
        internal::setAnalysisTimings(&timings);
        QElapsedTimer wall;
        wall.start();
        const double cpu = threadCpuMs();
        const Analysis verdict = Analyzer::analyse(*page);
        const double cpuMs = threadCpuMs() - cpu;
        const double wallMs = double(wall.nsecsElapsed()) / 1e6;
        internal::setAnalysisTimings(nullptr);
        std::printf("%5d  %-5s %4d %6.2f  %-34s %8.0f %8.0f %8.0f %8.0f %8.0f %8.0f\n", index + 1,
                    verdict.blank ? "yes" : "no", verdict.rotation, verdict.skew,
                    verdict.type.isEmpty() ? "-" : qPrintable(verdict.type), timings.rendering,
                    timings.fastRecognition, timings.skew, timings.accurateRecognition, wallMs, cpuMs);
        totals.timings.rendering += timings.rendering;
        totals.timings.fastRecognition += timings.fastRecognition;
        totals.timings.skew += timings.skew;
        totals.timings.accurateRecognition += timings.accurateRecognition;
        totals.wall += wallMs;
        totals.cpu += cpuMs;
        ++totals.pages;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv); // the sample scans are typeset with Qt's fonts
    const QStringList args = application.arguments().mid(1);
    QStringList files;
    if (args.size() == 2 && args[0] == QStringLiteral("--sample")) {
        QDir().mkpath(args[1]);
        for (double dpi : {150.0, 200.0}) {
            std::vector<QImage> images;
            for (const auto& page : folvan::testing::analysisCorpus(dpi))
                images.push_back(page.image);
            files << folvan::testing::writeFile(args[1], QStringLiteral("sample-%1.pdf").arg(dpi),
                                                folvan::testing::imagePdf(images, dpi));
        }
    } else if (args.size() == 1) {
        files << args[0];
    } else {
        std::fprintf(stderr, "usage: analyse_bench FILE.pdf | analyse_bench --sample DIR\n");
        return 2;
    }

    try {
        // Engines are made once per thread; their creation is shown apart from the pages.
        QElapsedTimer init;
        init.start();
        Analyzer::checkEngine();
        QImage white(8, 8, QImage::Format_RGB32);
        white.fill(Qt::white);
        Analyzer::observations(white, true);
        std::printf("engines created in %lld ms\n", init.elapsed());

        Totals totals;
        for (const QString& file : files)
            analyseFile(file, totals);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const auto& t = totals.timings;
        std::printf(
            "total: %d pages, render %.0f ms, fast %.0f ms, skew %.0f ms, accurate %.0f ms, wall %.0f ms, "
            "cpu %.0f ms (%.0f ms wall per page)\n",
            totals.pages, t.rendering, t.fastRecognition, t.skew, t.accurateRecognition, totals.wall,
            totals.cpu, totals.pages ? totals.wall / totals.pages : 0.0);
        std::printf("peak memory: %.1f MiB\n", double(usage.ru_maxrss) / 1024.0);
    } catch (const DossierError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    } catch (const RecognitionError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
