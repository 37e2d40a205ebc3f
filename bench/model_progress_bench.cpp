// model_progress_bench FILE.pdf | --sample PAGES | --dense DPI | --dossier
// Reads a scan through the application model, as the window does, and prints each change of the
// reading's line ("Analyse de la page n sur N" and the time left) with the moment it was shown, the
// time the reading really had left then, and the error of the time shown (0 within the range its
// rounding covers); then when the first page's line appeared, the longest time the line stayed the same
// while pages were read, when the time left first appeared, and the largest and mean error from the
// third page on. Wall time: the time left is about the
// wall clock. --dossier reads the ten full pages of sampleDossier().
#include "NoDesktop.h"
#include "model/AppModel.h"
#include "model/ReviewSession.h"
#include "model/ScanOpener.h"
#include "platform/PlatformServices.h"

#include "support/SampleScan.h"
#include "support/ScanCorpus.h"
#include "support/TestPdf.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

using namespace folvan;

namespace {

struct Shown {
    double seconds; // since the reading began
    QString progress;
    QString timeLeft;
};

// The seconds a time-left line stands for, as the range its rounding covers ("Environ 40 s": 37.5 to
// 42.5 s; "Environ 2 min": 1.5 to 2.5 min; "Moins de 5 s": 0 to 5 s); nothing for an empty line.
struct Range {
    double low;
    double high;
};
std::optional<Range> secondsOf(const QString& line) {
    if (line.isEmpty())
        return std::nullopt;
    if (line.startsWith(QStringLiteral("Moins de 5 s")))
        return Range{0, 5};
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Environ (\\d+) (s|min)")).match(line);
    if (!match.hasMatch())
        return std::nullopt;
    const double value = match.captured(1).toDouble();
    return match.captured(2) == QStringLiteral("min") ? Range{(value - 0.5) * 60, (value + 0.5) * 60}
                                                      : Range{value - 2.5, value + 2.5};
}

// The error of a line against the time really left: 0 inside the range it stands for, else the gap
// to its nearer end, as a share of the time left.
double errorOf(const Range& range, double left) {
    if (left <= 0)
        return 0;
    if (left < range.low)
        return (range.low - left) / left;
    if (left > range.high)
        return (range.high - left) / left;
    return 0;
}

int pageOf(const QString& progress) {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("page (\\d+) sur")).match(progress);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTemporaryDir folder;
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    QString path;
    if (args.size() == 2 && args[0] == QStringLiteral("--sample")) {
        path = folvan::testing::writeFile(folder.path(), "12 DUPONT_TRACTEUR AB-123-CD.pdf",
                                          folvan::testing::sampleScanPdf(std::max(1, args[1].toInt())));
    } else if (args.size() == 2 && args[0] == QStringLiteral("--dense")) {
        const double dpi = args[1].toDouble();
        std::vector<QImage> images;
        for (const auto& page : folvan::testing::denseCorpus(dpi))
            images.push_back(page.image);
        path = folvan::testing::writeFile(folder.path(), "7 MARTIN EF-456-GH.pdf",
                                          folvan::testing::imagePdf(images, dpi));
    } else if (args.size() == 1 && args[0] == QStringLiteral("--dossier")) {
        path = folvan::testing::writeFile(folder.path(), "12 DUPONT_TRACTEUR AB-123-CD.pdf",
                                          folvan::testing::sampleScanPdf(folvan::testing::sampleDossier()));
    } else if (args.size() == 1) {
        path = args[0];
    } else {
        std::fprintf(stderr,
                     "usage: model_progress_bench FILE.pdf | --sample PAGES | --dense DPI | --dossier\n");
        return 2;
    }

    bench::NoDesktop desktop;
    AppModel model(&desktop);
    QElapsedTimer wall;
    std::vector<Shown> shown;
    const auto record = [&] {
        if (model.stage() != AppModel::Stage::Reading)
            return;
        const Shown now{wall.nsecsElapsed() / 1e9, model.opener()->progressText(),
                        model.opener()->timeLeft()};
        if (shown.empty() || shown.back().progress != now.progress || shown.back().timeLeft != now.timeLeft)
            shown.push_back(now);
    };
    QObject::connect(model.opener(), &ScanOpener::progressTextChanged, record);
    QObject::connect(model.opener(), &ScanOpener::timeLeftChanged, record);
    wall.start();
    model.opener()->open(path);
    while (model.busy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double end = wall.nsecsElapsed() / 1e9;
    if (!model.error().isEmpty()) {
        std::printf("error: %s\n", qPrintable(model.error()));
        return 1;
    }

    std::printf("%s: %d pages, read in %.1f s\n", qPrintable(path), int(model.review()->pages().size()), end);
    std::printf("%8s  %-30s %-26s %8s %7s\n", "at (s)", "line", "time left", "true (s)", "error");
    double longest = 0;
    double firstPage = -1;
    double firstTimeLeft = -1;
    double worstFromThird = 0;
    double sumFromThird = 0;
    int countFromThird = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Shown& s = shown[i];
        const double next = i + 1 < shown.size() ? shown[i + 1].seconds : end;
        longest = std::max(longest, next - s.seconds);
        const double left = end - s.seconds;
        const std::optional<Range> estimate = secondsOf(s.timeLeft);
        if (pageOf(s.progress) == 1 && firstPage < 0)
            firstPage = s.seconds;
        if (estimate && firstTimeLeft < 0)
            firstTimeLeft = s.seconds;
        const double error = estimate ? errorOf(*estimate, left) : 0;
        if (estimate && pageOf(s.progress) >= 3) {
            worstFromThird = std::max(worstFromThird, std::abs(error));
            sumFromThird += std::abs(error);
            ++countFromThird;
        }
        std::printf("%8.1f  %-30s %-26s %8.1f %6.0f%%\n", s.seconds, qPrintable(s.progress),
                    qPrintable(s.timeLeft), left, estimate ? 100 * error : 0.0);
    }
    std::printf("first page's line shown at %.0f ms\n", 1000 * firstPage);
    std::printf(
        "longest unchanged line: %.1f s; time left first shown at %.1f s; from the third page on, largest "
        "error %.0f %%, mean %.0f %%\n",
        longest, firstTimeLeft, 100 * worstFromThird,
        countFromThird ? 100 * sumFromThird / countFromThird : 0.0);
    return 0;
}
