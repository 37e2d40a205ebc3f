// analyse_bench [--verdicts OUT.tsv] FILE.pdf   runs the page analysis on every page of FILE.pdf
// analyse_bench [--verdicts OUT.tsv] --sample DIR
//     writes the tests' generated scans (150 and 200 dpi), a set of harder pages (little text, one
//     large title, landscape, each upright, turned and upside down) and the dense full pages (invoices
//     with tables, filled forms, a Kbis full of text, 150 and 200 dpi, upright, turned and upside down,
//     and a show-through verso) into DIR and runs it on them
// analyse_bench [--verdicts OUT.tsv] --dense DIR   the dense full pages alone
// analyse_bench [--verdicts OUT.tsv] --photos DIR   phone photos on a table: each of the eleven sample
//     documents tilted by 5, 10 and 15 degrees either way and held each way up, and the registration
//     certificate folded open, tilted by 8 (descriptions "photo TYPE tilt T turn N": the right rotation
//     is 360 - N)
//
// Prints per page the verdict, the show-through test where a scan runs it (pages neither blank nor
// typed, unless they follow a certificate's front), the milliseconds of processor time spent rendering, in
// fast recognition (the readability readings), in the skew search and in accurate recognition
// (identification), the page's wall and CPU time (the show-through test excluded) and the CPU time of the
// show-through test, then the totals, the mean processor time per kind of page (analysis and show-through
// test together) and the peak memory of the process.
// --verdicts writes the verdicts alone, one tab-separated line per page, to compare two builds.
// --scores adds the four readability scores (0, 90, 180, 270) of each page, read apart from the timing.

#include "FolvanCore/Analyzer.h"
#include "FolvanCore/Dossier.h"
#include "FolvanCore/DossierError.h"
#include "FolvanCore/RecognitionError.h"
#include "FolvanCore/internal/analysis/AnalysisTimings.h"
#include "FolvanCore/internal/analysis/ScanRules.h"

#include "support/ScanCorpus.h"
#include "support/TestPdf.h"

#include "support/PhonePhotos.h"
#include "support/ScanGenerator.h"
#include "support/Sheet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QTextStream>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>

using namespace folvan;

namespace {

struct KindTotal {
    int pages = 0;
    double cpu = 0;
    double max = 0;
};

struct Totals {
    internal::AnalysisTimings timings;
    double wall = 0;
    double cpu = 0;
    int pages = 0;
    std::map<QString, KindTotal> kinds; // processor time per kind of page
};

// The pages of one sample file: what each one is, and its kind for the means.
struct SampleFile {
    NativePath path; // the name's bytes: a file given on the command line need not be UTF-8
    QStringList descriptions;
    QStringList kinds;
};

// The kind of a page of the tests' corpus, for the per-kind means.
QString kindOf(const folvan::testing::CorpusPage& page, const QString& group) {
    if (page.blank)
        return group + QStringLiteral(" blank");
    return group + (page.showThrough ? QStringLiteral(" show-through") : QStringLiteral(" typed"));
}

SampleFile corpusFile(const QString& dir, const QString& name,
                      const std::vector<folvan::testing::CorpusPage>& pages, const QString& group,
                      double dpi) {
    SampleFile file;
    std::vector<QImage> images;
    for (const auto& page : pages) {
        images.push_back(page.image);
        file.descriptions << page.description;
        file.kinds << kindOf(page, group);
    }
    file.path = {
        QFile::encodeName(folvan::testing::writeFile(dir, name, folvan::testing::imagePdf(images, dpi)))};
    return file;
}

// A page laid out on paper of any size: a centred heading of headingPoints in the top eighth, then
// body lines from the left margin. Upright, on white.
QImage typeset(QSizeF paperMm, const QString& heading, double headingPoints, const QStringList& body,
               double dpi) {
    const double mm = dpi / folvan::testing::mmPerInch;
    QImage image = folvan::testing::sheetAt(paperMm, Qt::white, dpi);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(int(std::lround(headingPoints * dpi / 72)));
    painter.setFont(font);
    const double headingTop = image.height() / 8.0 - painter.fontMetrics().height();
    painter.drawText(QRectF(20 * mm, headingTop, image.width() - 40 * mm, image.height() / 4.0),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, heading);
    font.setBold(false);
    font.setPixelSize(int(std::lround(10.5 * dpi / 72)));
    painter.setFont(font);
    double y = image.height() / 8.0 + 20 * mm;
    for (const QString& line : body) {
        painter.drawText(QPointF(20 * mm, y), line);
        y += 7 * mm;
    }
    return image;
}

struct SamplePage {
    QString description;
    QImage image;
};

// Pages that test the orientation and identification on little ink: a title and a line, a single
// large title, landscape documents, a page of text with no title; upright, sideways and upside down.
std::vector<SamplePage> harderPages(double dpi) {
    const QSizeF portrait(210, 297);
    const QSizeF landscape(297, 210);
    const QStringList oneLine{QStringLiteral("Fait à Lyon, le 2 mai 2024.")};
    const QStringList invoice{
        QStringLiteral("Client : LOGISTIQUE MARTIN SAS, 4 avenue du Port, 13002 Marseille"),
        QStringLiteral("Date : 10/05/2024    Échéance : 09/06/2024"),
        QStringLiteral("Désignation : semi-remorque KRONE SD, immatriculée FG-789-HJ"),
        QStringLiteral("Prix hors taxes : 21 000,00 €    TVA 20 % : 4 200,00 €"),
        QStringLiteral("Total toutes taxes comprises : 25 200,00 €")};
    const QStringList untitled{
        QStringLiteral("Le véhicule a été remis au transporteur le 12 mai au matin."),
        QStringLiteral("Les clés et les deux cartes de démarrage sont jointes au colis."),
        QStringLiteral("Merci de confirmer la réception par retour de courrier."),
        QStringLiteral("Nous restons à votre disposition pour tout renseignement."),
        QStringLiteral("Veuillez agréer nos salutations distinguées.")};
    struct Made {
        QString what;
        QImage upright;
        int turn;
        double tilt;
    };
    const std::vector<Made> made{
        {QStringLiteral("little text Mandat"), typeset(portrait, QStringLiteral("MANDAT"), 17, oneLine, dpi),
         0, 0},
        {QStringLiteral("little text Facture"),
         typeset(portrait, QStringLiteral("FACTURE N° 2024-118"), 17, oneLine, dpi), 180, 1.2},
        {QStringLiteral("little text Kbis"),
         typeset(portrait, QStringLiteral("Extrait Kbis"), 17, oneLine, dpi), 90, 0},
        {QStringLiteral("large title Facture"), typeset(portrait, QStringLiteral("FACTURE"), 48, {}, dpi), 0,
         0},
        {QStringLiteral("large title Mandat"), typeset(portrait, QStringLiteral("MANDAT"), 48, {}, dpi), 180,
         -1.2},
        {QStringLiteral("large title Carte grise"),
         typeset(portrait, QStringLiteral("CERTIFICAT D'IMMATRICULATION"), 30, {}, dpi), 270, 0},
        {QStringLiteral("landscape Facture"),
         typeset(landscape, QStringLiteral("FACTURE N° 2024-119"), 17, invoice, dpi), 0, 0.8},
        {QStringLiteral("landscape Facture"),
         typeset(landscape, QStringLiteral("FACTURE N° 2024-120"), 17, invoice, dpi), 180, 0},
        {QStringLiteral("landscape Kbis"),
         typeset(landscape, QStringLiteral("Extrait Kbis"), 17, invoice, dpi), 90, -1.5},
        {QStringLiteral("landscape Mandat"), typeset(landscape, QStringLiteral("MANDAT"), 17, invoice, dpi),
         270, 2.0},
        {QStringLiteral("untitled letter"), typeset(portrait, QString(), 17, untitled, dpi), 0, 0},
        {QStringLiteral("untitled letter"), typeset(portrait, QString(), 17, untitled, dpi), 180, -0.9},
    };
    std::vector<SamplePage> pages;
    quint32 seed = 900;
    for (const Made& m : made)
        pages.push_back(
            {QStringLiteral("%1 %2 dpi turned %3 tilted %4").arg(m.what).arg(dpi).arg(m.turn).arg(m.tilt),
             folvan::testing::scanned(m.upright, m.turn, m.tilt, seed++)});
    return pages;
}

// The phone photos of --photos, written into dir as one PDF at 150 dots per inch.
SampleFile photoFile(const QString& dir) {
    SampleFile file;
    std::vector<QImage> images;
    const auto add = [&](const QString& type, const QImage& sheet, double tilt, int turn) {
        folvan::testing::TablePhoto conditions;
        conditions.tiltDegrees = tilt;
        conditions.turn = turn;
        images.push_back(
            folvan::testing::photographedOnTable(sheet, conditions, quint32(images.size())).image);
        file.descriptions << QStringLiteral("photo %1 tilt %2 turn %3").arg(type).arg(tilt).arg(turn);
        file.kinds << QStringLiteral("photo");
    };
    int n = 0;
    for (const auto& document : folvan::testing::sampleDocuments()) {
        const QImage page = folvan::testing::typesetPage(document.text, 200);
        for (const double tilt : {5.0, -10.0, 15.0})
            add(document.type, page, tilt, 90 * (n++ % 4));
    }
    const QImage folded = folvan::testing::foldedCertificate(200);
    add(QStringLiteral("folded Carte grise"), folded, 8, 0);
    add(QStringLiteral("folded Carte grise"), folded, -8, 180);
    file.path = {QFile::encodeName(folvan::testing::writeFile(dir, QStringLiteral("photos.pdf"),
                                                              folvan::testing::imagePdf(images, 150)))};
    return file;
}

void analyseFile(const SampleFile& file, Totals& totals, QTextStream* verdicts, bool scores) {
    const Dossier dossier(file.path);
    const QString path = dossier.url();
    const QStringList& descriptions = file.descriptions;
    std::printf("%s: %d pages\n", qPrintable(path), dossier.count());
    std::printf("%5s  %-5s %4s %6s  %-34s %-3s %8s %8s %8s %8s %8s %8s %8s  %s\n", "page", "blank", "rot",
                "skew", "type", "st", "render", "fast", "skew", "accurate", "wall", "cpu", "st cpu", "page");
    std::optional<Analysis> previous;
    for (int index = 0; index < dossier.count(); ++index) {
        const std::optional<PdfPage> page = dossier.page(index);
        if (!page)
            continue;
        internal::AnalysisTimings timings;
        internal::setAnalysisTimings(&timings);
        QElapsedTimer wall;
        wall.start();
        const double cpu = internal::threadCpuMs();
        std::optional<bool> tested;
        const Analysis verdict = Analyzer::analyse(*page, &tested);
        const double cpuMs = internal::threadCpuMs() - cpu;
        const double wallMs = double(wall.nsecsElapsed()) / 1e6;
        internal::setAnalysisTimings(nullptr);
        // Only where the scan's rules ask for it.
        const bool testShowThrough = internal::ScanRules::needsShowThrough(previous, verdict);
        previous = verdict;
        const double showThroughStart = internal::threadCpuMs();
        // As the scan does: the test the analysis made is not made again.
        const char* showThrough =
            testShowThrough ? ((tested ? *tested : Analyzer::showThrough(*page)) ? "yes" : "no") : "-";
        const double showThroughMs = internal::threadCpuMs() - showThroughStart;
        QString description = descriptions.value(index);
        if (scores && !verdict.blank) {
            QStringList values;
            for (int rotation : {0, 90, 180, 270})
                values << QString::number(Analyzer::readability(*page, rotation), 'f', 0);
            description += QStringLiteral(" [%1]").arg(values.join(QLatin1Char(' ')));
        }
        std::printf("%5d  %-5s %4d %6.2f  %-34s %-3s %8.0f %8.0f %8.0f %8.0f %8.0f %8.0f %8.0f  %s\n",
                    index + 1, verdict.blank ? "yes" : "no", verdict.rotation, verdict.skew,
                    verdict.type.isEmpty() ? "-" : qPrintable(verdict.type), showThrough, timings.rendering,
                    timings.fastRecognition, timings.skew, timings.accurateRecognition, wallMs, cpuMs,
                    showThroughMs, qPrintable(description));
        KindTotal& kind = totals.kinds[file.kinds.value(index, QStringLiteral("file"))];
        ++kind.pages;
        kind.cpu += cpuMs + showThroughMs;
        kind.max = std::max(kind.max, cpuMs + showThroughMs);
        if (verdicts)
            *verdicts << QFileInfo(path).fileName() << '\t' << index + 1 << '\t'
                      << (verdict.blank ? "blank" : "-") << '\t' << verdict.rotation << '\t'
                      << QString::number(verdict.skew, 'f', 2) << '\t'
                      << (verdict.type.isEmpty() ? QStringLiteral("-") : verdict.type) << '\t' << showThrough
                      << '\t' << description << '\n';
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
    QGuiApplication application(argc, argv);  // the sample scans are typeset with Qt's fonts
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each page as soon as it is read
    QStringList args = application.arguments().mid(1);
    std::unique_ptr<QFile> verdictFile;
    std::unique_ptr<QTextStream> verdicts;
    if (args.size() >= 2 && args[0] == QStringLiteral("--verdicts")) {
        verdictFile = std::make_unique<QFile>(args[1]);
        if (!verdictFile->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(args[1]), qPrintable(verdictFile->errorString()));
            return 1;
        }
        verdicts = std::make_unique<QTextStream>(verdictFile.get());
        args = args.mid(2);
    }
    const bool scores = !args.isEmpty() && args[0] == QStringLiteral("--scores");
    if (scores)
        args = args.mid(1);
    std::vector<SampleFile> files;
    const bool sample = args.size() == 2 && args[0] == QStringLiteral("--sample");
    const bool dense = args.size() == 2 && args[0] == QStringLiteral("--dense");
    if (args.size() == 2 && args[0] == QStringLiteral("--photos")) {
        QDir().mkpath(args[1]);
        files.push_back(photoFile(args[1]));
    } else if (sample || dense) {
        QDir().mkpath(args[1]);
        if (sample) {
            for (double dpi : {150.0, 200.0})
                files.push_back(corpusFile(args[1], QStringLiteral("sample-%1.pdf").arg(dpi),
                                           folvan::testing::analysisCorpus(dpi), QStringLiteral("sample"),
                                           dpi));
            SampleFile harder;
            std::vector<QImage> images;
            for (const auto& page : harderPages(150)) {
                images.push_back(page.image);
                harder.descriptions << page.description;
                harder.kinds << QStringLiteral("harder");
            }
            harder.path = {QFile::encodeName(folvan::testing::writeFile(
                args[1], QStringLiteral("harder-150.pdf"), folvan::testing::imagePdf(images, 150)))};
            files.push_back(harder);
        }
        for (double dpi : {150.0, 200.0})
            files.push_back(corpusFile(args[1], QStringLiteral("dense-%1.pdf").arg(dpi),
                                       folvan::testing::denseCorpus(dpi), QStringLiteral("dense"), dpi));
    } else if (args.size() == 1) {
        files.push_back({NativePath{argv[argc - 1]}, {}, {}});
    } else {
        std::fprintf(stderr, "usage: analyse_bench [--verdicts OUT.tsv] [--scores] FILE.pdf | --sample DIR | "
                             "--dense DIR | --photos DIR\n");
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
        for (const SampleFile& file : files)
            analyseFile(file, totals, verdicts.get(), scores);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const auto& t = totals.timings;
        std::printf(
            "total: %d pages, render %.0f ms, fast %.0f ms, skew %.0f ms, accurate %.0f ms, wall %.0f ms, "
            "cpu %.0f ms (%.0f ms wall per page)\n",
            totals.pages, t.rendering, t.fastRecognition, t.skew, t.accurateRecognition, totals.wall,
            totals.cpu, totals.pages ? totals.wall / totals.pages : 0.0);
        std::printf("processor time per kind of page (analysis and show-through test):\n");
        for (const auto& [kind, figures] : totals.kinds)
            std::printf("  %-22s %3d pages  mean %6.0f ms  max %6.0f ms\n", qPrintable(kind), figures.pages,
                        figures.cpu / figures.pages, figures.max);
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
