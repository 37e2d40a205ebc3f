/*
 * Exports pages of small generated PDFs to a new file and checks the result by opening it again:
 * page sizes, look, embedded images and background, then the ways an export can fail. Each item
 * gives a page, a rotation in quarter turns and a skew in degrees, and one export may mix pages of
 * several dossiers. The fixture keeps the source files and opened dossiers alive for the length of
 * a test. The failure tests also check the disk, since a failed export must neither leave a new
 * file nor change an existing one.
 */
#include "FolvanCore/internal/output/PageExport.h"
#include "FolvanCore/internal/pdf/PageRenderer.h"
#include <FolvanCore/Dossier.h>
#include <FolvanCore/DossierError.h>
#include <FolvanCore/FileWriteError.h>

#include "support/QtPrinters.h"
#include "support/TestPdf.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

using namespace folvan;
using namespace folvan::testing;

namespace {

// Gives the error as a value, or nothing when the export succeeds. Only FileWriteError is caught,
// so an exception of another type still fails the test.
std::optional<FileWriteError> exportError(const std::vector<internal::ExportItem>& items,
                                          const QString& path) {
    try {
        internal::exportPages(items, path);
        return std::nullopt;
    } catch (const FileWriteError& error) {
        return error;
    }
}

// The mean difference of two images of the same size, per channel, 0 to 255.
double difference(const QImage& a, const QImage& b) {
    // The greatest possible difference, so images of different sizes can't pass as alike.
    if (a.size() != b.size())
        return 255;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

// Red rises from left to right and green from top to bottom, so a turned or mirrored copy differs
// clearly from the original. Blue changes from pixel to pixel, which keeps the JPEG from
// compressing to almost nothing.
QImage photo(int width, int height, QImage::Format format) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x * y) % 256));
    return image.convertToFormat(format);
}

// Members are destroyed in reverse order, so the dossiers go before the directory that holds their
// files.
class PageExportTest : public ::testing::Test {
  protected:
    // Each dossier sits behind its own pointer, so references returned earlier stay valid when the
    // vector grows.
    const Dossier& open(const QString& name, const QByteArray& bytes) {
        dossiers.push_back(std::make_unique<Dossier>(writeFile(dir.path(), name, bytes)));
        return *dossiers.back();
    }
    // Gives a path only and creates nothing, as an export refuses a file that already exists.
    QString target(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    std::vector<std::unique_ptr<Dossier>> dossiers;
};

} // namespace

TEST_F(PageExportTest, EachPageHasItsBoxTurned) {
    VectorPage cropped(letter);
    cropped.cropBox = QRectF(50, 100, 300, 400);
    // The second page carries a rotation of its own, 90, which adds to the one asked for: with 0
    // it comes out as A5 transposed, with 90 more it makes a half turn and has the size of A5
    // again. The cropped page, 300 by 400, turned by 270 gives 400 by 300. The skew changes no
    // size.
    const Dossier& source = open("source.pdf", vectorPdf({VectorPage(a4), VectorPage(a5, 90), cropped}));
    const std::vector<internal::ExportItem> items = {{*source.page(0), 0, 0},
                                                     {*source.page(0), 90, 0},
                                                     {*source.page(1), 0, 0},
                                                     {*source.page(1), 90, 1.5},
                                                     {*source.page(2), 270, -2}};
    internal::exportPages(items, target("sortie.pdf"));

    const Dossier& exported = open("sortie-lue.pdf", fileContents(target("sortie.pdf")));
    const std::vector<QSizeF> expected = {a4, a4.transposed(), a5.transposed(), a5, {400, 300}};
    ASSERT_EQ(exported.count(), int(expected.size()));
    for (int i = 0; i < exported.count(); ++i) {
        const PdfPage page = *exported.page(i);
        EXPECT_NEAR(page.cropBox().width(), expected[size_t(i)].width(), 0.01) << i;
        EXPECT_NEAR(page.cropBox().height(), expected[size_t(i)].height(), 0.01) << i;
        // The turn must be built into the page's content and box; left as a page rotation, it
        // would be applied again by code that adds its own.
        EXPECT_EQ(page.ownRotation(), 0) << i;
    }
}

TEST_F(PageExportTest, ExportedPageLooksLikeTheRendering) {
    VectorPage text(a5, 90);
    text.lines = {QStringLiteral("Certificat d’immatriculation"), QStringLiteral("Véhicule : camion benne"),
                  QStringLiteral("Propriétaire : SARL Dupré & fils")};
    text.marks = {{{40, 40, 80, 30}, Qt::red}, {{300, 500, 60, 60}, Qt::blue}};
    // The box starts away from the page's corner, so an export that forgot to shift the content
    // would show it displaced.
    text.cropBox = QRectF(10, 20, 400, 560);
    const Dossier& source = open("source.pdf", vectorPdf({text}));
    const Dossier& encrypted = open("chiffre.pdf", permissionsOnlyEncryptedPdf());
    const Dossier& scanned = open("scan.pdf", imagePdf({photo(300, 420, QImage::Format_RGB32)}, 50));

    struct Case {
        const Dossier* dossier;
        int rotation;
        double skew;
    };
    const std::vector<Case> cases = {{&source, 0, 0},      {&source, 90, 0},    {&source, 180, 3},
                                     {&source, 270, -1.5}, {&encrypted, 0, 0},  {&encrypted, 90, 2},
                                     {&scanned, 0, 0},     {&scanned, 270, 4.5}};
    std::vector<internal::ExportItem> items;
    for (const Case& c : cases)
        items.push_back({*c.dossier->page(0), c.rotation, c.skew});
    internal::exportPages(items, target("sortie.pdf"));

    const Dossier& exported = open("sortie-lue.pdf", fileContents(target("sortie.pdf")));
    ASSERT_EQ(exported.count(), int(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        // The source is rendered with the rotation and skew, the exported page with none. They
        // match only if the export has applied both in the same direction and about the same point
        // as the renderer.
        const QImage expected =
            internal::PageRenderer::image(*cases[i].dossier->page(0), cases[i].rotation, cases[i].skew, 700);
        const QImage actual = internal::PageRenderer::image(*exported.page(int(i)), 0, 0, 700);
        ASSERT_EQ(actual.size(), expected.size()) << i;
        EXPECT_LT(difference(actual, expected), 0.25) << "page " << i;
    }
}

TEST_F(PageExportTest, ScannedImagesAreCopiedByteForByteOnce) {
    const std::vector<QImage> images = {photo(240, 330, QImage::Format_RGB32),
                                        photo(330, 240, QImage::Format_Grayscale8)};
    const QString sourcePath = writeFile(dir.path(), "scan.pdf", imagePdf(images, 100, 60));
    const Dossier source(sourcePath);
    // The first page goes out twice, once turned and skewed, yet its image must be stored once and
    // not encoded again: three pages, two image streams.
    internal::exportPages({{*source.page(0), 90, 1.25}, {*source.page(1), 0, 0}, {*source.page(0), 0, 0}},
                          target("sortie.pdf"));

    QList<QByteArray> copied = rawImageStreams(target("sortie.pdf"));
    QList<QByteArray> original = {jpegBytes(images[0], 60), jpegBytes(images[1], 60)};
    // Compared before the sorting, this shows that the source itself holds exactly these JPEG
    // bytes, without which the last comparison would prove nothing.
    EXPECT_EQ(rawImageStreams(sourcePath), original);
    // The order of the images in the exported file doesn't matter, only their bytes and number.
    std::sort(copied.begin(), copied.end());
    std::sort(original.begin(), original.end());
    EXPECT_EQ(copied, original);
}

TEST_F(PageExportTest, OnlySkewedPagesGetABackground) {
    VectorPage marked(a4);
    // The mark covers 2,500 of about 501,000 square points, or 0.5 %, well under the 2 % allowed
    // for pages without a background. A skewed page must be painted almost entirely, since tilting
    // the content uncovers its corners.
    marked.marks = {{{100, 100, 50, 50}, Qt::black}};
    const Dossier& source = open("source.pdf", vectorPdf({marked}));
    internal::exportPages({{*source.page(0), 0, 0}, {*source.page(0), 90, 0}, {*source.page(0), 0, 0.5}},
                          target("sortie.pdf"));
    EXPECT_LT(paintedFraction(target("sortie.pdf"), 0), 0.02);
    EXPECT_LT(paintedFraction(target("sortie.pdf"), 1), 0.02);
    EXPECT_GT(paintedFraction(target("sortie.pdf"), 2), 0.99);
}

TEST_F(PageExportTest, NeverOverwrites) {
    const Dossier& source = open("source.pdf", vectorPdf({VectorPage()}));
    const QString path = writeFile(dir.path(), "existant.pdf", "déjà là");
    const std::optional<FileWriteError> error = exportError({{*source.page(0), 0, 0}}, path);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), FileWriteError::Code::fileExists);
    EXPECT_EQ(error->path(), path);
    EXPECT_EQ(fileContents(path), QByteArray("déjà là"));
}

TEST_F(PageExportTest, UnwritableDestinationsFailAndLeaveNothing) {
    const Dossier& source = open("source.pdf", vectorPdf({VectorPage()}));
    const QString file = writeFile(dir.path(), "fichier.txt", "texte");
    QDir(dir.path()).mkdir("lecture-seule");
    // The folder can be entered but not written to. It stays empty, so it can still be removed
    // with the temporary directory, which only needs write access to the parent.
    QFile::setPermissions(dir.filePath("lecture-seule"), QFile::ReadOwner | QFile::ExeOwner);
    struct Case {
        QString path;
        QString reason;
    };
    // In the second path a regular file stands where the folder should be, and it is reported like
    // a missing folder.
    std::vector<Case> cases = {{dir.filePath("absent/sortie.pdf"), QStringLiteral("le dossier n’existe pas")},
                               {file + "/sortie.pdf", QStringLiteral("le dossier n’existe pas")}};
    if (geteuid() != 0) // the superuser writes anywhere
        cases.push_back({dir.filePath("lecture-seule/sortie.pdf"),
                         QStringLiteral("le dossier n’est pas accessible en écriture")});
    for (const Case& c : cases) {
        const std::optional<FileWriteError> error = exportError({{*source.page(0), 0, 0}}, c.path);
        ASSERT_TRUE(error) << c.path.toStdString();
        EXPECT_EQ(error->code(), FileWriteError::Code::fileNotWritten);
        EXPECT_TRUE(error->message().endsWith(c.reason)) << error->message().toStdString();
        EXPECT_FALSE(QFile::exists(c.path));
    }
}

TEST_F(PageExportTest, WriteCutShortRemovesThePartialFile) {
    // Written and opened before the limit is lowered, as this file too would be cut short. Quality
    // 95 keeps the image well above 4 KB.
    const Dossier& source = open("scan.pdf", imagePdf({photo(400, 560, QImage::Format_RGB32)}, 100, 95));
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process. Once ignored, the write returns an error instead, so
    // this must come before the limit.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. A process without privileges could not raise the hard one
    // again.
    small.rlim_cur = 4096; // files may not grow beyond 4 KB: the write fails midway, as on a full disk
    setrlimit(RLIMIT_FSIZE, &small);
    const std::optional<FileWriteError> error = exportError({{*source.page(0), 0, 0}}, target("sortie.pdf"));
    // Limit and signal are restored before the first assertion, because a failing ASSERT leaves
    // the function at once and later tests would run under the 4 KB limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), FileWriteError::Code::fileNotWritten);
    EXPECT_FALSE(QFile::exists(target("sortie.pdf")));
}

// Exporting no pages is not an error: a file is written, and it is Dossier that refuses it on
// opening, with the code empty.
TEST_F(PageExportTest, NoPageGivesAnEmptyDocument) {
    internal::exportPages({}, target("vide.pdf"));
    try {
        Dossier dossier(target("vide.pdf"));
        FAIL() << "an export without pages opens with pages";
    } catch (const DossierError& error) {
        EXPECT_EQ(error.code(), DossierError::Code::empty);
    }
}
