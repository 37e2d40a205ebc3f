/*
 * Turns sets of page records into PDF files with Dossier::generate and checks what lands on disk:
 * file names, page order, rendering, stored image bytes, and what remains after a failure. A test
 * writes a source PDF into the fixture's temporary folder, describes its pages with record(),
 * generates into a subfolder, then reopens the results as Dossier objects or reads their raw JPEG
 * streams. Failures differ by exception: DossierError for bad input before writing, FileWriteError
 * for a file that cannot be created, Stopped for a stop request. A failed write keeps the
 * documents finished before it, while a stop removes them.
 */
#include "FolvanCore/internal/pdf/PageRenderer.h"
#include <FolvanCore/Dossier.h>
#include <FolvanCore/DossierError.h>
#include <FolvanCore/FileWriteError.h>
#include <FolvanCore/Stopped.h>

#include "support/ScanGenerator.h"
#include "support/TestPdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <stop_token>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

using namespace folvan;
using namespace folvan::testing;

namespace {

// Output names start with this text, and the expected names below spell it out, so both must
// change together.
const QString vehicle = QStringLiteral("12 DUPONT AB-123-CD");

// The parameters are not in field order: excluded comes last here but third in PageState. The
// fixed false is the blank flag, so these records never describe a page detected as blank.
PageState record(int index, const QString& type, int rotation = 0, double skew = 0, bool recto = false,
                 bool excluded = false) {
    return {index, type, excluded, false, rotation, skew, recto};
}

// Mean absolute difference of the grey levels of two images of the same size, 0 to 255.
double difference(const QImage& a, const QImage& b) {
    // Images of different sizes count as wholly different, so an upper bound on the result fails.
    // The null test also avoids a division by zero, since two null images have equal sizes.
    if (a.size() != b.size() || a.isNull())
        return 255;
    // One byte per pixel lets the loop compare raw scan lines whatever format the renderer or the
    // test used. Rows are fetched one at a time because QImage may pad them.
    const QImage ga = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage gb = b.convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int y = 0; y < ga.height(); ++y) {
        const uchar* la = ga.constScanLine(y);
        const uchar* lb = gb.constScanLine(y);
        for (int x = 0; x < ga.width(); ++x)
            sum += std::abs(int(la[x]) - int(lb[x]));
    }
    // For example, a quarter of the pixels off by 10 levels and the rest equal gives 2.5.
    return sum / (double(ga.width()) * ga.height());
}

// Sorts a copy, so two lists compare equal whatever their order, while a missing or repeated
// stream still shows.
QList<QByteArray> sorted(QList<QByteArray> list) {
    std::sort(list.begin(), list.end());
    return list;
}

// Four pages that look nothing alike: a scanned certificate, invoice, Kbis and mandate.
std::vector<QImage> scannedPages() {
    std::vector<QImage> pages;
    const auto& samples = sampleDocuments();
    int seed = 1;
    // Indices into sampleDocuments(), in the order named above; reordering the samples changes
    // these pages. The resolution of 40 is also what callers pass to imagePdf, and the seed runs
    // from 1 to 4, one per page.
    for (int sample : {5, 8, 9, 4})
        pages.push_back(scanned(typesetPage(samples[size_t(sample)].text, 40), 0, 0, quint32(seed++)));
    return pages;
}

// Gives each test its own temporary folder, removed with the fixture. Sources are written at its
// top and outputs go to subfolders, so files() on a subfolder sees nothing but what generation
// left there.
class GenerateTest : public ::testing::Test {
  protected:
    QString folder(const QString& name) {
        QDir(dir.path()).mkpath(name);
        return dir.filePath(name);
    }
    QStringList files(const QString& path) const {
        // Directories are listed too, so a stray subfolder would be noticed. The list is sorted by
        // name, and a folder that does not exist gives an empty list.
        return QDir(path).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(GenerateTest, OneFilePerDocumentWithTheSourceImagesUntouched) {
    const QString source = writeFile(dir.path(), "scan.pdf", imagePdf(scannedPages(), 40));
    const QList<QByteArray> jpegs = rawImageStreams(source);
    // One stream per page is what lets jpegs[i] stand for page i + 1 below.
    ASSERT_EQ(jpegs.size(), 4);
    const Dossier dossier(source);
    const QString out = folder("out");

    // The third record has the same type as the fourth but is excluded, so the invoice must hold
    // the fourth page alone.
    const auto outputs = dossier.generate({record(0, "Carte grise", 0, 0, true), record(1, "Carte grise"),
                                           record(2, "Facture", 0, 0, false, true), record(3, "Facture")},
                                          vehicle, out);

    const QString certificate = QDir(out).absoluteFilePath("12 DUPONT AB-123-CD - Carte grise.pdf");
    const QString invoice = QDir(out).absoluteFilePath("12 DUPONT AB-123-CD - Facture.pdf");
    // Page labels count from 1 in the source, not in the output: index 3 becomes "Page 4", in the
    // singular because it is alone.
    EXPECT_EQ(outputs, (std::vector<OutputPdf>{{certificate, "Pages 1, 2"}, {invoice, "Page 4"}}));
    EXPECT_EQ(files(out).size(), 2);
    EXPECT_EQ(Dossier(certificate).count(), 2);
    EXPECT_EQ(Dossier(invoice).count(), 1);
    // The JPEG streams come out as they were stored, each once, and page 3's in no file.
    EXPECT_EQ(sorted(rawImageStreams(certificate)), sorted({jpegs[0], jpegs[1]}));
    EXPECT_EQ(rawImageStreams(invoice), QList<QByteArray>{jpegs[3]});
    // No re-encoding and nothing duplicated: a file weighs its images plus a little structure and the
    // pages' invisible text.
    const qint64 images = jpegs[0].size() + jpegs[1].size();
    EXPECT_GE(QFileInfo(certificate).size(), images);
    EXPECT_LE(QFileInfo(certificate).size(), images + 4000);
}

TEST_F(GenerateTest, PagesKeepSizeRotationSkewAndOrder) {
    // Pages of different sizes and own rotations, each with marks that tell it apart.
    std::vector<VectorPage> pages(4);
    pages[0].lines = {"Page un"};
    pages[0].marks = {{{60, 60, 200, 80}, Qt::red}};
    pages[1].size = a5;
    pages[1].ownRotation = 90;
    pages[1].lines = {"Page deux"};
    pages[1].marks = {{{300, 400, 60, 150}, Qt::blue}};
    pages[2].size = letter;
    pages[2].cropBox = QRectF(36, 36, 500, 700);
    pages[2].lines = {"Page trois"};
    pages[2].marks = {{{100, 500, 300, 40}, Qt::darkGreen}, {{0, 0, 30, 30}}};
    pages[3].ownRotation = 270;
    pages[3].lines = {"Page quatre"};
    pages[3].marks = {{{400, 100, 80, 300}}};
    const Dossier dossier(writeFile(dir.path(), "vector.pdf", vectorPdf(pages)));

    // The certificate's front was scanned last: it comes first.
    const std::vector<PageState> records{record(0, "Carte grise", 90, 0), record(1, "Carte grise", 0, 2.5),
                                         record(2, "carte grise", -90, -1.75),
                                         record(3, "CARTE GRISE", 180, 0, true)};
    const auto outputs = dossier.generate(records, vehicle, folder("out"));
    // The four types differ only in letter case, so they make one document.
    ASSERT_EQ(outputs.size(), 1u);
    // The name takes the spelling of the page that comes first in the output, which is the fourth
    // source page, not the first record.
    EXPECT_EQ(QFileInfo(outputs[0].url).fileName(), "12 DUPONT AB-123-CD - CARTE GRISE.pdf");
    EXPECT_EQ(outputs[0].pages, "Pages 4, 1, 2, 3");

    const Dossier written(outputs[0].url);
    ASSERT_EQ(written.count(), 4);
    // Gives the records in output order, here indices 3, 0, 1, 2, so that output page i can be
    // compared with source page order[i].
    const std::vector<PageState> order = Dossier::ordered(records);
    for (int i = 0; i < 4; ++i) {
        const PageState& s = order[size_t(i)];
        const PdfPage in = *dossier.page(s.index);
        const PdfPage out = *written.page(i);
        // A quarter turn swaps width and height, so the expected size depends on the record's
        // rotation. The written page is measured at rotation 0 because the turn must already be
        // part of it.
        const QSizeF expected = internal::PageRenderer::size(in, s.rotation);
        EXPECT_NEAR(internal::PageRenderer::size(out, 0).width(), expected.width(), 0.01) << "page " << i;
        EXPECT_NEAR(internal::PageRenderer::size(out, 0).height(), expected.height(), 0.01) << "page " << i;
        // Drawn without rotation or skew, while the source is drawn with the record's values: the
        // two match only if generation applied both to the page.
        const QImage drawn = internal::PageRenderer::image(out, 0, 0, 400);
        EXPECT_LT(difference(drawn, internal::PageRenderer::image(in, s.rotation, s.skew, 400)), 1.5)
            << "page " << i;
        // Another page's rendering would not match.
        const PageState& other = order[size_t((i + 1) % 4)];
        // The next page in the output, with the last compared to the first. It must differ by at
        // least twice the 1.5 allowed above, which shows that the limit can tell pages apart.
        EXPECT_GT(difference(drawn, internal::PageRenderer::image(*dossier.page(other.index), other.rotation,
                                                                  other.skew, 400)),
                  3.0)
            << "page " << i;
    }
}

TEST_F(GenerateTest, ScannedPageTurnedAndStraightenedRendersLikeItsSource) {
    const std::vector<QImage> images = scannedPages();
    const QString source = writeFile(dir.path(), "scan.pdf", imagePdf({images[1]}, 40));
    const Dossier dossier(source);
    const auto outputs = dossier.generate({record(0, "Facture", 270, 1.2)}, vehicle, folder("out"));
    ASSERT_EQ(outputs.size(), 1u);
    const Dossier written(outputs[0].url);
    EXPECT_LT(difference(internal::PageRenderer::image(*written.page(0), 0, 0, 500),
                         internal::PageRenderer::image(*dossier.page(0), 270, 1.2, 500)),
              1.5);
    // Turning and straightening must leave the JPEG bytes alone: the image is placed differently
    // on the page, not resampled.
    EXPECT_EQ(rawImageStreams(outputs[0].url), rawImageStreams(source));
}

TEST_F(GenerateTest, TypeWithPathSeparatorStaysInTheFolder) {
    const Dossier dossier(writeFile(dir.path(), "vector.pdf", vectorPdf({VectorPage{}})));
    const QString out = folder("out");
    const auto outputs = dossier.generate({record(0, "Facture 01/2024")}, vehicle, out);
    ASSERT_EQ(outputs.size(), 1u);
    // Left as it is, the slash would name a file "2024.pdf" in a subfolder. It becomes an
    // underscore, and the file sits directly in the output folder.
    EXPECT_EQ(QFileInfo(outputs[0].url).absolutePath(), QFileInfo(out).absoluteFilePath());
    EXPECT_EQ(files(out), QStringList{"12 DUPONT AB-123-CD - Facture 01_2024.pdf"});
}

TEST_F(GenerateTest, ChecksFailBeforeAnythingIsWritten) {
    const Dossier dossier(writeFile(dir.path(), "vector.pdf", vectorPdf({VectorPage{}, VectorPage{}})));
    const QString out = folder("out");
    // Returns the code of the DossierError that generate throws. Another exception type is not
    // caught here and fails the test.
    const auto code = [&](const std::vector<PageState>& records, const QString& name) {
        try {
            dossier.generate(records, name, out);
        } catch (const DossierError& error) {
            return error.code();
        }
        ADD_FAILURE() << "generated";
        // Reached only when nothing was thrown. The lambda has to return a code, and this one
        // matches none of the expectations below.
        return DossierError::Code::unreadable;
    };
    // Both the name and the second page are wrong here; the name is the one reported, so it is
    // checked first.
    EXPECT_EQ(code({record(0, "Facture"), record(1, "")}, "  "), DossierError::Code::invalidName);
    EXPECT_EQ(code({record(0, "Facture"), record(1, "")}, vehicle), DossierError::Code::unassigned);
    // Each page has a type but none is kept, which leaves no document to write and counts as
    // unassigned.
    EXPECT_EQ(code({record(0, "Facture", 0, 0, false, true), record(1, "Kbis", 0, 0, false, true)}, vehicle),
              DossierError::Code::unassigned);
    EXPECT_TRUE(files(out).isEmpty());
}

TEST_F(GenerateTest, ExistingFileStopsGenerationAndEarlierFilesStay) {
    const Dossier dossier(writeFile(dir.path(), "vector.pdf", vectorPdf(std::vector<VectorPage>(3))));
    const std::vector<PageState> records{record(0, "Facture"), record(1, "Kbis"), record(2, "Mandat")};
    const QString out = folder("out");
    const QString kbis = QDir(out).absoluteFilePath("12 DUPONT AB-123-CD - Kbis.pdf");
    // Occupies the name of the second document, so that the first is written before generation
    // meets the conflict.
    writeFile(out, QFileInfo(kbis).fileName(), "déjà là");

    try {
        dossier.generate(records, vehicle, out);
        FAIL() << "generated over an existing file";
    } catch (const FileWriteError& error) {
        EXPECT_EQ(error.code(), FileWriteError::Code::fileExists);
        EXPECT_EQ(QFileInfo(error.path()).absoluteFilePath(), kbis);
        EXPECT_TRUE(error.message().contains("12 DUPONT AB-123-CD - Kbis.pdf")) << error.what();
    }
    // The invoice was finished before the conflict and stays; the mandate, third in line, was
    // never written.
    EXPECT_EQ(files(out),
              (QStringList{"12 DUPONT AB-123-CD - Facture.pdf", "12 DUPONT AB-123-CD - Kbis.pdf"}));
    EXPECT_EQ(Dossier(QDir(out).filePath("12 DUPONT AB-123-CD - Facture.pdf")).count(), 1);
    QFile existing(kbis);
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    // The file in the way must keep its content, not merely its name.
    EXPECT_EQ(existing.readAll(), QByteArray("déjà là"));

    // Generating again into the same folder fails on the first document.
    try {
        // The invoice left by the first run is now itself the file in the way.
        dossier.generate({records[0]}, vehicle, out);
        FAIL() << "generated twice";
    } catch (const FileWriteError& error) {
        EXPECT_EQ(error.code(), FileWriteError::Code::fileExists);
        EXPECT_TRUE(error.message().contains("12 DUPONT AB-123-CD - Facture.pdf")) << error.what();
    }
}

TEST_F(GenerateTest, UnwritableFolderIsAWriteError) {
    const Dossier dossier(writeFile(dir.path(), "vector.pdf", vectorPdf({VectorPage{}})));
    std::vector<QString> folders{dir.filePath("absent")};
    if (geteuid() != 0) { // permissions do not stop the superuser
        const QString locked = folder("locked");
        // Read and execute permissions let the folder be listed and entered, but no file can be
        // created in it.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        folders.push_back(locked);
    }
    for (const QString& out : folders) {
        try {
            dossier.generate({record(0, "Facture")}, vehicle, out);
            ADD_FAILURE() << "wrote into " << out.toStdString();
        } catch (const FileWriteError& error) {
            EXPECT_EQ(error.code(), FileWriteError::Code::fileNotWritten);
            EXPECT_TRUE(
                error.message().startsWith(QStringLiteral("Impossible d’enregistrer le fichier « 12 DUPONT "
                                                          "AB-123-CD - Facture.pdf »")))
                << error.what();
        }
        // Holds for the absent folder as well: its listing is empty.
        EXPECT_TRUE(files(out).isEmpty());
    }
}

TEST_F(GenerateTest, FullDiskKeepsTheDocumentsAlreadyWritten) {
    // A small page, then a large one; a file size limit between the two makes the disk full for the second.
    QImage tiny(40, 56, QImage::Format_RGB32);
    tiny.fill(Qt::white);
    const QString source = writeFile(dir.path(), "scan.pdf", imagePdf({tiny, scannedPages()[0]}, 40));
    const QList<QByteArray> jpegs = rawImageStreams(source);
    ASSERT_EQ(jpegs.size(), 2);
    // Half the second JPEG is too little for the second document, while the check below leaves the
    // first at least 3000 bytes beyond its own image for the PDF structure. The source is written
    // before the limit applies, as it would not fit either.
    const qint64 limit = jpegs[1].size() / 2;
    ASSERT_GT(limit, jpegs[0].size() + 3000);
    const Dossier dossier(source);
    const QString out = folder("out");

    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    // Going past the limit raises SIGXFSZ, which by default ends the process. Once ignored, the
    // write fails with an error that generate can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    // Only the soft limit is lowered. The hard limit stays, so an ordinary user can raise the soft
    // one again afterwards.
    limited.rlim_cur = rlim_t(limit);
    setrlimit(RLIMIT_FSIZE, &limited);
    // The error is kept and examined later, because the limit covers the whole process and a
    // failed ASSERT would leave the test before it was restored.
    std::optional<FileWriteError> failure;
    try {
        dossier.generate({record(0, "Facture"), record(1, "Kbis")}, vehicle, out);
    } catch (const FileWriteError& error) {
        failure = error;
    }
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code(), FileWriteError::Code::fileNotWritten);
    EXPECT_TRUE(failure->message().contains("12 DUPONT AB-123-CD - Kbis.pdf")) << failure->what();
    // The second document must leave no partial file behind.
    EXPECT_EQ(files(out), QStringList{"12 DUPONT AB-123-CD - Facture.pdf"});
    EXPECT_EQ(Dossier(QDir(out).filePath("12 DUPONT AB-123-CD - Facture.pdf")).count(), 1);
}

TEST_F(GenerateTest, StoppedGenerationLeavesNoFile) {
    std::vector<VectorPage> pages(3);
    for (VectorPage& page : pages)
        page.lines = {QStringLiteral("FACTURE"), QStringLiteral("Total à payer : 1 200,00 EUR")};
    const Dossier dossier(writeFile(dir.path(), "vector.pdf", vectorPdf(pages)));
    const std::vector<PageState> records{record(0, "Facture"), record(1, "Kbis"), record(2, "Mandat")};

    const QString before = folder("avant");
    std::stop_source stopped;
    stopped.request_stop();
    // The token is already stopped when generate is called, so it must throw before creating a
    // file.
    EXPECT_THROW(dossier.generate(records, vehicle, before, {}, stopped.get_token()), Stopped);
    EXPECT_TRUE(files(before).isEmpty());

    // Stopped once the first file is written, while the next page's words are read.
    const QString during = folder("pendant");
    std::stop_source stop;
    // Two stop signals are in play: done belongs to the watcher thread and ends its polling, while
    // stop is the one generate listens to. Without done, the loop would never end if no file
    // appeared.
    std::jthread watcher([&](std::stop_token done) {
        while (!done.stop_requested() && files(during).isEmpty())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stop.request_stop();
    });
    EXPECT_THROW(dossier.generate(records, vehicle, during, {}, stop.get_token()), Stopped);
    watcher.request_stop();
    watcher.join();
    // The first document was complete when the stop came, yet it is removed too, unlike after a
    // failed write.
    EXPECT_TRUE(files(during).isEmpty()) << files(during).join(", ").toStdString();
}
