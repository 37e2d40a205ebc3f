// render_bench FILE.pdf — renders every page of FILE grey at 2300 pixels and in colour at 1400 and 240,
// prints the time per page and the peak memory, then times `mutool draw` on the same file at the same
// sizes and prints the ratios.
// render_bench --sample OUT.pdf [PAGES] — writes a scan-like PDF to measure with: A4 pages at 300 dpi,
// each one JPEG of typeset text on slightly noisy paper.

#include "FolvanCore/internal/pdf/PageRenderer.h"
#include <FolvanCore/Dossier.h>
#include <FolvanCore/DossierError.h>

#include "support/TestPdf.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <optional>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

using namespace folvan;

namespace {

struct Run {
    const char* name;
    bool colour;
    double longEdge;
};

const Run runs[] = {{"grey 2300", false, 2300}, {"colour 1400", true, 1400}, {"colour 240", true, 240}};

// Time per page, in milliseconds: processor time, which the machine's other work does not inflate, and
// wall-clock time.
struct Timing {
    double cpu;
    double wall;
};

double cpuMilliseconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto ms = [](timeval t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double peakMegabytes(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_maxrss) / 1024; // kilobytes on Linux
}

Timing& timingOf(Timing& timing) {
    return timing;
}

// Renders every page once, the document opened anew (as each run of mutool does); opening is not timed.
Timing folvanTime(const NativePath& path, const Run& run) {
    const Dossier dossier(path);
    const double cpuStart = cpuMilliseconds(RUSAGE_SELF);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < dossier.count(); ++i) {
        const PdfPage page = *dossier.page(i);
        if (run.colour)
            internal::PageRenderer::image(page, 0, 0, run.longEdge);
        else
            internal::PageRenderer::gray(page, 0, 0, run.longEdge);
    }
    const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
    return {(cpuMilliseconds(RUSAGE_SELF) - cpuStart) / dossier.count(), wall.count() / dossier.count()};
}

// The same renderings by `mutool draw` (no output file), with its peak resident memory in megabytes when
// GNU time can measure it (0 otherwise). Its processor time includes starting and opening the file; its
// wall-clock time is its own timing of the pages. Nothing when it cannot run.
struct MutoolRun {
    Timing timing;
    double peak;
};

Timing& timingOf(MutoolRun& run) {
    return run.timing;
}

std::optional<MutoolRun> mutoolRun(const QString& path, const Run& run, int pages) {
    const QString edge = QString::number(run.longEdge);
    QStringList arguments = {"draw", "-s", "t", "-w", edge, "-h", edge, "-c", run.colour ? "rgb" : "gray",
                             path};
    QString program = "mutool";
    // Measured through a small parent: a child forked from this process counts this one's memory as its own.
    if (QFile::exists("/usr/bin/time")) {
        arguments = QStringList{"-f", "peak %M kB", "mutool"} + arguments;
        program = "/usr/bin/time";
    }
    const double cpuStart = cpuMilliseconds(RUSAGE_CHILDREN);
    QProcess mutool;
    mutool.start(program, arguments);
    if (!mutool.waitForFinished(-1) || mutool.exitCode() != 0)
        return std::nullopt;
    const double cpu = cpuMilliseconds(RUSAGE_CHILDREN) - cpuStart;
    const QString output =
        QString::fromLocal8Bit(mutool.readAllStandardOutput() + mutool.readAllStandardError());
    const QRegularExpressionMatch total = QRegularExpression(R"(total (\d+)ms)").match(output);
    if (!total.hasMatch())
        return std::nullopt;
    const QRegularExpressionMatch peak = QRegularExpression(R"(peak (\d+) kB)").match(output);
    return MutoolRun{{cpu / pages, total.captured(1).toDouble() / pages},
                     peak.hasMatch() ? peak.captured(1).toDouble() / 1024 : 0};
}

// The best of a few runs, each figure on its own: the machine's other work only ever adds time.
template <class Measure> auto fastest(Measure measure) {
    constexpr int runs = 3;
    auto best = measure();
    for (int i = 1; i < runs && best; ++i) {
        auto next = measure();
        if (!next)
            return next;
        timingOf(*best).cpu = std::min(timingOf(*best).cpu, timingOf(*next).cpu);
        timingOf(*best).wall = std::min(timingOf(*best).wall, timingOf(*next).wall);
    }
    return best;
}

QImage samplePage(int number) {
    QImage page(2480, 3508, QImage::Format_RGB32);
    page.fill(qRgb(246, 244, 238));
    QRandomGenerator random{quint32(number)};
    for (int i = 0; i < 40000; ++i)
        page.setPixel(random.bounded(page.width()), random.bounded(page.height()), qRgb(200, 198, 190));
    QPainter painter(&page);
    QFont font("DejaVu Sans");
    font.setPixelSize(42);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 40));
    painter.drawText(250, 300, QStringLiteral("CERTIFICAT D’IMMATRICULATION — page %1").arg(number + 1));
    for (int line = 0; line < 60; ++line)
        painter.drawText(
            250, 420 + line * 50,
            QStringLiteral("Ligne %1 : véhicule, propriétaire, adresse, numéro de série.").arg(line));
    painter.fillRect(1700, 3000, 500, 250, QColor(40, 60, 160));
    return page;
}

int writeSample(const QString& path, int pages) {
    std::vector<QImage> images;
    for (int i = 0; i < pages; ++i)
        images.push_back(samplePage(i));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        file.write(testing::imagePdf(images, 300)) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("wrote %s: %d pages\n", qPrintable(path), pages);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == "--sample")
        return writeSample(args[2], args.size() > 3 ? args[3].toInt() : 10);
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: render_bench FILE.pdf | render_bench --sample OUT.pdf [PAGES]\n");
        return 2;
    }
    const NativePath file{argv[argc - 1]}; // the name's bytes: it need not be UTF-8
    // mutool gets a name that survives being passed as text: a link to the file when it is not UTF-8.
    QString path = QFile::decodeName(file.bytes);
    const QTemporaryDir links;
    if (QFile::encodeName(path) != file.bytes) {
        path = links.filePath(QStringLiteral("scan.pdf"));
        const QByteArray target = file.bytes.startsWith('/')
                                      ? file.bytes
                                      : QFile::encodeName(QDir::currentPath()) + '/' + file.bytes;
        if (::symlink(target.constData(), QFile::encodeName(path).constData()) != 0) {
            std::fprintf(stderr, "cannot link %s\n", qPrintable(path));
            return 1;
        }
    }
    int pages = 0;
    try {
        pages = Dossier(file).count();
    } catch (const DossierError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::printf("%s: %d pages\n", qPrintable(path), pages);
    std::printf("%-12s | %-28s | %-28s\n", "ms per page", "processor time", "wall-clock time");
    std::printf("%-12s | %8s %8s %10s | %8s %8s %10s\n", "", "Folvan", "mutool", "ratio", "Folvan", "mutool",
                "ratio");
    std::vector<Timing> ours;
    for (const Run& run : runs)
        ours.push_back(*fastest([&] { return std::optional(folvanTime(file, run)); }));
    const double ourPeak = peakMegabytes(RUSAGE_SELF);
    double theirPeak = 0;
    for (size_t i = 0; i < std::size(runs); ++i) {
        const Timing us = ours[i];
        if (const std::optional<MutoolRun> them = fastest([&] { return mutoolRun(path, runs[i], pages); })) {
            const Timing& t = them->timing;
            std::printf("%-12s | %8.1f %8.1f %9.2fx | %8.1f %8.1f %9.2fx\n", runs[i].name, us.cpu, t.cpu,
                        us.cpu / t.cpu, us.wall, t.wall, us.wall / t.wall);
            theirPeak = std::max(theirPeak, them->peak);
        } else {
            std::printf("%-12s | %8.1f %8s %10s | %8.1f\n", runs[i].name, us.cpu, "-", "(no mutool)",
                        us.wall);
        }
    }
    std::printf("peak resident memory: Folvan %.0f MB", ourPeak);
    if (theirPeak > 0)
        std::printf(", mutool %.0f MB", theirPeak);
    std::printf("\n");
    return 0;
}
