// textlayer_bench [--dpi D] [--pages N]
// Writes generated scanned pages (the eleven sample documents, turned and tilted as scanners leave
// them) three ways and prints what the invisible text costs and how much of it pdftotext finds:
//   words typeset, words pdftotext finds in the written PDF (each typeset word matched once)
//   output size without and with the text
//   generation time without text, with the text read during generation, with it read beforehand
//   (as the window does in the background during the review), and the reading alone
// Times are CPU seconds of this process (user + system) and wall seconds.
#include <FolvanCore/Dossier.h>
#include <FolvanCore/TextLayer.h>

#include "support/ScanGenerator.h"
#include "support/TestPdf.h"
#include "support/Words.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

using namespace folvan;
using namespace folvan::testing;

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Timed {
    double cpu;
    double wall;
};

template <class Body> Timed timed(Body&& body) {
    QElapsedTimer timer;
    timer.start();
    const double cpu = cpuSeconds();
    body();
    return {cpuSeconds() - cpu, double(timer.elapsed()) / 1000.0};
}

qint64 folderSize(const QString& path) {
    qint64 size = 0;
    for (const QFileInfo& file : QDir(path).entryInfoList(QDir::Files))
        size += file.size();
    return size;
}

} // namespace

int main(int argc, char** argv) {
    double dpi = 150;
    int count = 11;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QStringLiteral("--dpi"))
            dpi = QString::fromLocal8Bit(argv[i + 1]).toDouble();
        else if (arg == QStringLiteral("--pages"))
            count = QString::fromLocal8Bit(argv[i + 1]).toInt();
    }
    const std::vector<SampleDocument>& samples = sampleDocuments();
    const int turns[] = {0, 90, 180, 270};
    const double tilts[] = {0.0, 0.8, -1.2, 1.5, -0.5};
    std::vector<QImage> images;
    std::vector<PageState> states;
    QStringList typeset;
    for (int i = 0; i < count; ++i) {
        const SampleDocument& sample = samples[size_t(i) % samples.size()];
        const int turn = turns[i % 4];
        const double tilt = tilts[i % 5];
        images.push_back(scanned(typesetPage(sample.text, dpi), turn, tilt, quint32(i + 1)));
        // The page as the analysis leaves it: turned back upright, the tilt measured as skew.
        states.emplace_back(i, QStringLiteral("Page %1").arg(i + 1), false, false, (360 - turn) % 360, tilt);
        for (const QString& line : sample.text.titleLines + sample.text.bodyLines)
            typeset += wordsOf(line);
    }

    QTemporaryDir dir;
    const QString source = writeFile(dir.path(), "scan.pdf", imagePdf(images, dpi));
    const Dossier dossier(source);
    const QString vehicle = QStringLiteral("12 DUPONT AB-123-CD");
    const auto generate = [&](const QString& name, const SearchableText& text) {
        const QString folder = dir.filePath(name);
        QDir().mkpath(folder);
        return timed([&] { dossier.generate(states, vehicle, folder, text); });
    };

    SearchableText none;
    none.enabled = false;
    const Timed plain = generate(QStringLiteral("plain"), none);
    const Timed reading = generate(QStringLiteral("reading"), {});
    SearchableText read;
    const Timed reading_only = timed([&] {
        for (const PageState& state : states)
            read.read.insert(state.index, PageWords{state.rotation, state.skew,
                                                    TextLayer::read(*dossier.page(state.index),
                                                                    state.rotation, state.skew)});
    });
    const Timed cached = generate(QStringLiteral("cached"), read);

    // What pdftotext finds in the written files, each typeset word matched once.
    QHash<QString, int> found;
    for (const QFileInfo& file : QDir(dir.filePath(QStringLiteral("reading"))).entryInfoList(QDir::Files)) {
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {file.absoluteFilePath(), QStringLiteral("-")});
        pdftotext.waitForFinished(60000);
        for (const QString& word : wordsOf(QString::fromUtf8(pdftotext.readAllStandardOutput())))
            ++found[word];
    }
    int matched = 0;
    for (const QString& word : typeset) {
        if (found.value(word) > 0) {
            --found[word];
            ++matched;
        }
    }

    int extra = 0; // words pdftotext finds that were never typeset: noise read as text
    for (const int left : found)
        extra += left;

    const qint64 plainSize = folderSize(dir.filePath(QStringLiteral("plain")));
    const qint64 textSize = folderSize(dir.filePath(QStringLiteral("reading")));
    std::printf("pages: %d  dpi: %.0f\n", count, dpi);
    std::printf("words typeset: %lld  found by pdftotext: %d (%.1f %%)\n",
                static_cast<long long>(typeset.size()), matched,
                100.0 * matched / double(std::max<qsizetype>(1, typeset.size())));
    std::printf("words found that were not typeset: %d\n", extra);
    std::printf("size without text: %lld bytes  with text: %lld bytes (+%.2f %%)\n",
                static_cast<long long>(plainSize), static_cast<long long>(textSize),
                100.0 * double(textSize - plainSize) / double(plainSize));
    std::printf("generation, cpu s / wall s:  without text %.2f / %.2f  read during generation %.2f / %.2f  "
                "read beforehand %.2f / %.2f  (the reading alone %.2f / %.2f)\n",
                plain.cpu, plain.wall, reading.cpu, reading.wall, cached.cpu, cached.wall, reading_only.cpu,
                reading_only.wall);
    return 0;
}
