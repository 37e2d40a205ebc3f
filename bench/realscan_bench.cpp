// realscan_bench [--group NAME] [--save DIR]
//
// Runs the page analysis on the tests' corpus of hard scans (punched, shadowed, stapled and creased
// versos, sparse pages, phone photos, white-on-dark headings, misread headings, pages that are none of
// the documents), each page alone in a PDF stored as its scanner would store it, two pages at a time.
// Prints every verdict, what was expected, the page's CPU time, then per case the share of pages right
// and, of the pages whose way up is known (typed and untyped pages), the share turned the right way up
// whatever their type. --save writes each page as a PNG into DIR to look at.

#include "FolvanCore/Analyzer.h"
#include "FolvanCore/Dossier.h"
#include "FolvanCore/RecognitionError.h"
#include "FolvanCore/internal/analysis/AnalysisTimings.h"

#include "support/RealScanCorpus.h"
#include "support/TestPdf.h"

#include <QDir>
#include <QGuiApplication>
#include <QMap>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <thread>

using namespace folvan;
using folvan::testing::RealScanPage;

namespace {

struct Outcome {
    Analysis verdict;
    double cpuMs = 0;
    bool right = false;
};

bool isRight(const RealScanPage& page, const Analysis& got) {
    if (page.blank)
        return got == Analysis{true, 0, 0, {}};
    if (page.content)
        return !got.blank;
    if (page.untyped)
        return !got.blank && got.type.isEmpty();
    return !got.blank && got.type == page.type && got.rotation == page.rotation;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList args = application.arguments().mid(1);
    QString group;
    QString saveDir;
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == QStringLiteral("--group"))
            group = args[i + 1];
        else if (args[i] == QStringLiteral("--save"))
            saveDir = args[i + 1];
    }
    if (args.size() % 2 != 0) {
        std::fprintf(stderr, "usage: realscan_bench [--group NAME] [--save DIR]\n");
        return 2;
    }

    const std::vector<RealScanPage> corpus =
        group.isEmpty() ? folvan::testing::realScanCorpus() : folvan::testing::realScanGroup(group);
    QTemporaryDir dir;
    std::vector<QString> files;
    for (std::size_t i = 0; i < corpus.size(); ++i) {
        const QString name = QStringLiteral("%1-%2").arg(corpus[i].group).arg(i, 2, 10, QLatin1Char('0'));
        files.push_back(folvan::testing::writeFile(dir.path(), name + QStringLiteral(".pdf"),
                                                   folvan::testing::realScanPdf(corpus[i])));
        if (!saveDir.isEmpty()) {
            QDir().mkpath(saveDir);
            corpus[i].image.save(saveDir + QLatin1Char('/') + name + QStringLiteral(".png"));
        }
    }

    std::vector<Outcome> outcomes(corpus.size());
    std::atomic<std::size_t> next = 0;
    std::atomic<bool> failed = false;
    auto work = [&] {
        try {
            for (std::size_t i = next++; i < corpus.size(); i = next++) {
                const Dossier dossier(files[i]);
                const std::optional<PdfPage> page = dossier.page(0);
                if (!page)
                    continue;
                const double start = internal::threadCpuMs();
                outcomes[i].verdict = Analyzer::analyse(*page);
                outcomes[i].cpuMs = internal::threadCpuMs() - start;
                outcomes[i].right = isRight(corpus[i], outcomes[i].verdict);
            }
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
            failed = true;
        }
    };
    std::thread helper(work);
    work();
    helper.join();
    if (failed)
        return 1;

    struct Tally {
        int right = 0;
        int total = 0;
        int wayUp = 0; // pages turned right, of those whose way up is known
        int known = 0;
    };
    QMap<QString, Tally> perGroup;
    QStringList order;
    double cpu = 0;
    for (std::size_t i = 0; i < corpus.size(); ++i) {
        const RealScanPage& page = corpus[i];
        const Analysis& got = outcomes[i].verdict;
        const QString expected = page.blank     ? QStringLiteral("blank")
                                 : page.content ? QStringLiteral("not blank")
                                 : page.untyped ? QStringLiteral("no type")
                                                : QStringLiteral("%1 @%2").arg(page.type).arg(page.rotation);
        std::printf("%-4s %-8s %-62s want %-40s got %s %s @%d skew %.2f  %.0f ms\n",
                    outcomes[i].right ? "ok" : "FAIL", qPrintable(page.group), qPrintable(page.description),
                    qPrintable(expected), got.blank ? "blank" : "page",
                    got.type.isEmpty() ? "-" : qPrintable(got.type), got.rotation, got.skew,
                    outcomes[i].cpuMs);
        if (!perGroup.contains(page.group))
            order << page.group;
        Tally& tally = perGroup[page.group];
        tally.right += outcomes[i].right ? 1 : 0;
        ++tally.total;
        if (!page.blank && !page.content) {
            ++tally.known;
            tally.wayUp += !got.blank && got.rotation == page.rotation ? 1 : 0;
        }
        cpu += outcomes[i].cpuMs;
    }
    std::printf("\n%-10s %-7s %s\n", "case", "right", "way up");
    Tally all;
    const auto print = [](const char* name, const Tally& tally) {
        const QString wayUp = tally.known == 0 ? QStringLiteral("-")
                                               : QStringLiteral("%1/%2").arg(tally.wayUp).arg(tally.known);
        std::printf("%-10s %-7s %s", name,
                    qPrintable(QStringLiteral("%1/%2").arg(tally.right).arg(tally.total)), qPrintable(wayUp));
    };
    for (const QString& name : order) {
        const Tally& tally = perGroup[name];
        all.right += tally.right;
        all.total += tally.total;
        all.wayUp += tally.wayUp;
        all.known += tally.known;
        print(qPrintable(name), tally);
        std::printf("\n");
    }
    print("all", all);
    std::printf("   analysis cpu %.0f ms\n", cpu);
    return 0;
}
