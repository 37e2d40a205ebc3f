// render_bench FILE.pdf — renders every page of FILE grey at 2300 pixels and in colour at 1400 and 240,
// prints the time per page and the peak memory, then times `mutool draw` on the same file at the same
// sizes and prints the ratios.
// render_bench --sample OUT.pdf [PAGES] — writes a scan-like PDF to measure with: A4 pages at 300 dpi,
// each one JPEG of typeset text on slightly noisy paper.

#include <FolvanCore/Dossier.h>
#include <FolvanCore/DossierError.h>
#include <FolvanCore/PageRenderer.h>

#include "support/TestPdf.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <optional>
#include <sys/resource.h>
#include <sys/time.h>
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

// Renders every page once, the document opened anew (as each run of mutool does); opening is not timed.
Timing folvanTime(const QString& path, const Run& run) {
    const Dossier dossier(path);
    const double cpuStart = cpuMilliseconds(RUSAGE_SELF);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < dossier.count(); ++i) {
        const PdfPage page = *dossier.page(i);
        if (run.colour)
            PageRenderer::image(page, 0, 0, run.longEdge);
        else
            PageRenderer::gray(page, 0, 0, run.longEdge);
    }
    const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
    return {(cpuMilliseconds(RUSAGE_SELF) - cpuStart) / dossier.count(), wall.count() / dossier.count()};
}

// The same renderings by `mutool draw` (no output file). Its processor time includes starting and
// opening the file; its wall-clock time is its own timing of the pages. Nothing when it cannot run.
std::optional<Timing> mutoolTime(const QString& path, const Run& run, int pages) {
    const QString edge = QString::number(run.longEdge);
    const double cpuStart = cpuMilliseconds(RUSAGE_CHILDREN);
    QProcess mutool;
    mutool.start("mutool",
                 {"draw", "-s", "t", "-w", edge, "-h", edge, "-c", run.colour ? "rgb" : "gray", path});
    if (!mutool.waitForFinished(-1) || mutool.exitCode() != 0)
        return std::nullopt;
    const double cpu = cpuMilliseconds(RUSAGE_CHILDREN) - cpuStart;
    const QString output =
        QString::fromLocal8Bit(mutool.readAllStandardOutput() + mutool.readAllStandardError());
    const QRegularExpressionMatch total = QRegularExpression(R"(total (\d+)ms)").match(output);
    if (!total.hasMatch())
        return std::nullopt;
    return Timing{cpu / pages, total.captured(1).toDouble() / pages};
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
    const QString path = args[1];
    int pages = 0;
    try {
        pages = Dossier(path).count();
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
        ours.push_back(folvanTime(path, run));
    const double ourPeak = peakMegabytes(RUSAGE_SELF);
    for (size_t i = 0; i < std::size(runs); ++i) {
        const Timing us = ours[i];
        if (const std::optional<Timing> them = mutoolTime(path, runs[i], pages))
            std::printf("%-12s | %8.1f %8.1f %9.2fx | %8.1f %8.1f %9.2fx\n", runs[i].name, us.cpu, them->cpu,
                        us.cpu / them->cpu, us.wall, them->wall, us.wall / them->wall);
        else
            std::printf("%-12s | %8.1f %8s %10s | %8.1f\n", runs[i].name, us.cpu, "-", "(no mutool)",
                        us.wall);
    }
    std::printf("peak memory: Folvan %.0f MB, mutool %.0f MB\n", ourPeak, peakMegabytes(RUSAGE_CHILDREN));
    return 0;
}
