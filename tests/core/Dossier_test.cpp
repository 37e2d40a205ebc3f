/*
 * Opens PDFs built in memory through Dossier and checks what comes back: an error code, page
 * counts and geometry, or rendered images. Each test writes its bytes into the fixture's own
 * temporary directory and opens the resulting path. Solid gray pages stand in for scans, so a mean
 * pixel value tells which page was drawn. The last tests cover lifetime and threads: a page
 * outlives its dossier, and one dossier serves several threads at once.
 */
#include "FolvanCore/internal/pdf/PageRenderer.h"
#include <FolvanCore/Dossier.h>
#include <FolvanCore/DossierError.h>
#include <FolvanCore/internal/pdf/PdfDocument.h>

#include "support/OpeningError.h"
#include "support/TestPdf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <numeric>
#include <optional>
#include <sys/stat.h>
#include <thread>

using namespace folvan;
using namespace folvan::testing;

namespace {

// Starting the sum at 0.0 keeps it in double. An image without pixels gives 0/0, a NaN, which
// fails both the less-than and the near checks below.
double mean(const internal::GrayImage& image) {
    return std::accumulate(image.pixels.begin(), image.pixels.end(), 0.0) / double(image.pixels.size());
}

std::vector<QImage> grayPages(int count) {
    std::vector<QImage> pages;
    for (int i = 0; i < count; ++i) {
        QImage page(170, 240, QImage::Format_Grayscale8);
        // Page i gets gray 60 + 40 × i: 60, 100, 140, 180 for four pages. Five pages still fit in
        // 8 bits; a sixth would ask for 260.
        page.fill(60 + 40 * i);
        pages.push_back(page);
    }
    return pages;
}

class DossierTest : public ::testing::Test {
  protected:
    QString write(const QString& name, const QByteArray& bytes) { return writeFile(dir.path(), name, bytes); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(DossierTest, OpeningRefusesWhatItCannotRead) {
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<DossierError::Code> error;
    };
    // The explicit length of 11 keeps the bytes past the embedded zero, where a plain literal
    // would stop. Blanks before the PDF header, or encryption that asks for no password, must not
    // keep a file from opening.
    const std::vector<Case> cases = {
        {"texte.pdf", "Ceci n’est pas un PDF, seulement du texte.\n", DossierError::Code::notPdf},
        {"photo.pdf", QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11) + QByteArray(2000, '\x7f'),
         DossierError::Code::notPdf},
        {"en-tete-decale.pdf", QByteArray(300, ' ') + vectorPdf({VectorPage{}}), std::nullopt},
        {"vide.pdf", "", DossierError::Code::unreadable},
        {"coupe.pdf", truncatedPdf(), DossierError::Code::unreadable},
        {"verrouille.pdf", passwordPdf(), DossierError::Code::locked},
        {"sans-page.pdf", noPagePdf(), DossierError::Code::empty},
        {"permissions.pdf", permissionsOnlyEncryptedPdf(), std::nullopt},
        {"normal.pdf", vectorPdf({VectorPage{}}), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(openingError(write(c.name, c.bytes)), c.error) << c.name;
    EXPECT_EQ(openingError(dir.filePath("absent.pdf")), DossierError::Code::unreadable);
    EXPECT_EQ(openingError(dir.path()), DossierError::Code::unreadable);
    const QString pipe = dir.filePath("tube.pdf");
    // Must succeed before the next check: without the pipe the path would be absent and give the
    // same unreadable code, proving nothing.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(openingError(pipe),
              DossierError::Code::unreadable); // refused at once, without waiting for a writer
}

// A PDF locked by a user password opens with it, in every view a worker borrows; a wrong one is told.
TEST_F(DossierTest, LockedPdfOpensWithItsPassword) {
    const QString path = write("verrouille.pdf", passwordPdf());
    const NativePath native{QFile::encodeName(path)};
    const auto codeOf = [&](const QString& password) -> std::optional<DossierError::Code> {
        try {
            Dossier dossier(native, password);
        } catch (const DossierError& error) {
            return error.code();
        }
        return std::nullopt;
    };
    // A missing password and a bad one have different codes. The refused and accepted spellings
    // differ only in the case of the first letter.
    EXPECT_EQ(codeOf(QString()), DossierError::Code::locked);
    EXPECT_EQ(codeOf("Secret"), DossierError::Code::wrongPassword);
    EXPECT_EQ(codeOf("secret"), std::nullopt);

    const Dossier dossier(native, QStringLiteral("secret"));
    EXPECT_EQ(dossier.count(), 1);
    EXPECT_FALSE(dossier.image(PageState(0, {}, false, false, 0, 0), 100).isNull());
    // Two views at once, as two workers hold them: the second is unlocked too.
    const auto document = internal::PdfDocument::open(native.bytes, "secret");
    const internal::PdfDocument::Lease first = document->lease();
    const internal::PdfDocument::Lease second = document->lease();
    EXPECT_FALSE(first.locked());
    EXPECT_FALSE(second.locked());
    EXPECT_EQ(second.count(), 1);
}

TEST_F(DossierTest, CutFileOpensOnlyWithAllItsPages) {
    // Wherever the copy stopped, the dossier either refuses the file or has every page's image.
    const QByteArray whole = imagePdf(grayPages(3), 72);
    // The body runs only when the file is longer than 64 bytes, so size / 29 is at least 2 and the
    // loop ends.
    for (qsizetype cut = 64; cut < whole.size(); cut += whole.size() / 29) {
        const QString path = write(QStringLiteral("coupe-%1.pdf").arg(cut), whole.left(cut));
        try {
            const Dossier dossier(path);
            ASSERT_EQ(dossier.count(), 3) << cut;
            // The sources are gray 60, 100 and 140, while a page whose image was lost would come
            // out white, near 255. A mean under 200 shows the image is there.
            for (int i = 0; i < 3; ++i)
                EXPECT_LT(mean(internal::PageRenderer::gray(*dossier.page(i), 0, 0, 100)), 200)
                    << cut << " page " << i;
        } catch (const DossierError& error) {
            EXPECT_EQ(error.code(), DossierError::Code::unreadable) << cut;
        }
    }
}

TEST_F(DossierTest, PagesAndImages) {
    VectorPage turned;
    turned.ownRotation = 90;
    const Dossier dossier(write("dossier.pdf", vectorPdf({VectorPage{}, turned})));
    EXPECT_EQ(dossier.count(), 2);
    EXPECT_FALSE(dossier.page(-1));
    EXPECT_FALSE(dossier.page(2));
    ASSERT_TRUE(dossier.page(0));
    EXPECT_EQ(dossier.page(0)->number(), 0);
    EXPECT_NEAR(dossier.page(0)->cropBox().width(), a4.width(), 0.01);
    EXPECT_NEAR(dossier.page(0)->cropBox().height(), a4.height(), 0.01);
    EXPECT_EQ(dossier.page(0)->ownRotation(), 0);
    EXPECT_EQ(dossier.page(1)->ownRotation(), 90);

    // The longer side takes the requested 240 and the other follows the A4 ratio: 240 × 210 / 297
    // ≈ 169.7, so 170. A quarter turn swaps the sides, whether it comes from the PageState or from
    // the page itself.
    EXPECT_EQ(dossier.image(PageState(0, "", false, false, 0, 0), 240).size(), QSize(170, 240));
    EXPECT_EQ(dossier.image(PageState(0, "", false, false, 90, 0), 240).size(), QSize(240, 170));
    EXPECT_EQ(dossier.image(PageState(1, "", false, false, 0, 0), 240).size(), QSize(240, 170));
    EXPECT_EQ(dossier.image(PageState(0, "", false, false, 0, 0), 240).format(), QImage::Format_RGB32);
    EXPECT_TRUE(dossier.image(PageState(2, "", false, false, 0, 0), 240).isNull());
}

TEST_F(DossierTest, PagesOutliveTheDossierAndTheFile) {
    const QString path = write("scan.pdf", imagePdf(grayPages(2), 72));
    std::optional<PdfPage> page;
    {
        const Dossier dossier(path);
        page = dossier.page(1);
    }
    ASSERT_TRUE(QFile::remove(path));
    internal::GrayImage image;
    std::thread([&] {
        image = internal::PageRenderer::gray(*page, 0, 0, 240);
    }).join(); // a thread new to the document
    // Page 1 was filled with 60 + 40 = 100; the margin of 3 allows for small rendering
    // differences.
    EXPECT_NEAR(mean(image), 100, 3);
}

TEST_F(DossierTest, ConcurrentRenderingGivesTheSameImages) {
    const std::vector<QImage> sources = grayPages(4);
    const Dossier dossier(write("scan.pdf", imagePdf(sources, 72)));
    std::vector<QImage> alone;
    for (int i = 0; i < 4; ++i)
        alone.push_back(dossier.image(PageState(i, "", false, false, 90, 1.5), 300));

    std::vector<std::vector<QImage>> together(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it. Each thread appends only to
        // its own inner vector and the outer one keeps its size, so no lock is needed. Thread 3
        // draws pages 3, 0, 1, 2, 3, coming back to its first.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round)
                together[size_t(t)].push_back(
                    dossier.image(PageState((t + round) % 4, "", false, false, 90, 1.5), 300));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t) {
        for (int round = 0; round < 5; ++round)
            EXPECT_EQ(together[size_t(t)][size_t(round)], alone[size_t((t + round) % 4)])
                << t << ' ' << round;
    }
}
