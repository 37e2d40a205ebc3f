// Hostile and damaged files: every one ends in a verdict or a clear error, in bounded time and memory.
#include "FolvanCore/internal/output/PageExport.h"
#include "FolvanCore/internal/pdf/PageRenderer.h"
#include <FolvanCore/Dossier.h>
#include <FolvanCore/DossierError.h>
#include <FolvanCore/FileWriteError.h>

#include "support/OpeningError.h"
#include "support/SampleScan.h"
#include "support/TestPdf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>

using namespace folvan;
using namespace folvan::testing;

namespace {

class HostilePdfTest : public ::testing::Test {
  protected:
    QString write(const QString& name, const QByteArray& bytes) { return writeFile(dir.path(), name, bytes); }
    QTemporaryDir dir;
};

// The one-page scan's verdict: a damaged page, kept for the user, neither blank nor typed.
void expectKeptAsDamaged(const Dossier& dossier) {
    const std::vector<PageState> states = dossier.scan([](int, int) {}, 1);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_TRUE(states[0].damaged);
    EXPECT_FALSE(states[0].excluded);
    EXPECT_FALSE(states[0].blank);
    EXPECT_TRUE(states[0].type.isEmpty());
}

} // namespace

TEST_F(HostilePdfTest, PagesAreCountedFromThePageTree) {
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<DossierError::Code> error;
        int count;
    };
    const std::vector<Case> cases = {
        {"compte-2.pdf", claimedCountPdf(2), std::nullopt, 1},
        {"compte-0.pdf", claimedCountPdf(0), std::nullopt, 1},
        {"compte-30m.pdf", claimedCountPdf(30'000'000), DossierError::Code::unreadable, 0},
        {"compte-max.pdf", claimedCountPdf(2'147'483'647), DossierError::Code::unreadable, 0},
        {"boucle.pdf", pageTreeLoopPdf(), DossierError::Code::unreadable, 0},
        {"sans-page.pdf", noPagePdf(), DossierError::Code::empty, 0},
    };
    for (const Case& c : cases) {
        const QString path = write(c.name, c.bytes);
        EXPECT_EQ(openingError(path), c.error) << c.name;
        if (!c.error) {
            EXPECT_EQ(Dossier(path).count(), c.count) << c.name;
        }
    }
}

TEST_F(HostilePdfTest, FiftyThousandPagesOpenAndEveryPageIsFound) {
    const Dossier dossier(write("long.pdf", manyPagesPdf(50'000)));
    ASSERT_EQ(dossier.count(), 50'000);
    for (int index = 0; index < dossier.count(); ++index) {
        const std::optional<PdfPage> page = dossier.page(index);
        ASSERT_TRUE(page) << index;
        ASSERT_EQ(page->cropBox(), QRectF(0, 0, 100, 100)) << index;
    }
    bool whole = false;
    const internal::GrayImage last = internal::PageRenderer::gray(*dossier.page(49'999), 0, 0, 50, &whole);
    EXPECT_TRUE(whole);
    EXPECT_EQ(last.pixels[size_t(last.width * (last.height / 2) + last.width / 2)], 0); // the black square
}

TEST_F(HostilePdfTest, DrawingThatWouldNeverEndStopsAndIsReported) {
    struct Case {
        const char* name;
        QByteArray bytes;
        double grayEdge, imageEdge;
    };
    const std::vector<Case> cases = {
        {"formes.pdf", nestedFormsPdf(7, 10), 1000, 300},
        {"motif.pdf", tinyTilingPdf(), 1000, 300},
        // A rectangle of no height still gets a pixel's height of repeats: tens of thousands of rows of
        // cells in a thumbnail.
        {"motif-vide.pdf", tinyTilingPdf("0 0 2 0"), 48, 48},
        // A fill of no shape at all: the draw device repeats the cells over the whole page.
        {"motif-sans-forme.pdf", tinyTilingPdf(""), 48, 48},
        {"etats.pdf", nestedSavesPdf(5'000'000), 1000, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(c.bytes.size(), 64 * 1024);
        const Dossier dossier(write(c.name, c.bytes));
        ASSERT_EQ(dossier.count(), 1);
        bool whole = true;
        internal::PageRenderer::gray(*dossier.page(0), 0, 0, c.grayEdge, &whole);
        EXPECT_FALSE(whole);
        whole = true;
        internal::PageRenderer::image(*dossier.page(0), 0, 0, c.imageEdge,
                                      &whole); // left as drawn so far, or null
        EXPECT_FALSE(whole);
        // Writing keeps the page as PDF: nothing is drawn, so the page is written.
        const QString out = dir.filePath(QStringLiteral("sortie-%1").arg(QString::fromLatin1(c.name)));
        internal::exportPages({{*dossier.page(0), 0, 0}}, out);
        EXPECT_EQ(Dossier(out).count(), 1);
    }
}

TEST_F(HostilePdfTest, OrdinaryPagesDrawWhole) {
    VectorPage page;
    page.lines = {QStringLiteral("Facture")};
    const Dossier dossier(write("normal.pdf", vectorPdf({page})));
    bool whole = false;
    internal::PageRenderer::image(*dossier.page(0), 0, 0, 800, &whole);
    EXPECT_TRUE(whole);
    whole = false;
    internal::PageRenderer::gray(*dossier.page(0), 90, 2, 800, &whole);
    EXPECT_TRUE(whole);
}

TEST_F(HostilePdfTest, PageThatCannotBeDrawnIsKeptForTheUserNeverTakenForBlank) {
    const QString path = write("abime.pdf", undrawablePagePdf());
    const Dossier dossier(path);
    bool whole = true;
    internal::PageRenderer::gray(*dossier.page(0), 0, 0, 400, &whole);
    EXPECT_FALSE(whole);
    expectKeptAsDamaged(dossier);
}

// A page whose image or form MuPDF leaves out with a warning is drawn white: it must come out
// damaged, kept for the user, never judged blank. Each fixture is a good page with one byte changed.
TEST_F(HostilePdfTest, PageWhoseContentIsLeftOutIsDamagedNeverBlank) {
    const QImage sheet = sampleScan(3, 100)[2].image; // an invoice
    const QByteArray image = imagePdf({sheet}, 100);
    const QString scan = write("image.pdf", image);
    const QString formPath = dir.filePath("form.pdf");
    internal::exportPages({{*Dossier(scan).page(0), 0, 0}},
                          formPath); // the page as a form XObject
    QFile formFile(formPath);
    ASSERT_TRUE(formFile.open(QIODevice::ReadOnly));
    const QByteArray form = formFile.readAll();

    struct Case {
        const char* name;
        QByteArray pdf;
        QByteArray from;
        QByteArray to;
    };
    const Case cases[] = {
        {"image of an unknown subtype", image, "/Subtype/Image", "/Subtype/Imagf"},
        {"form of an unknown subtype", form, "/Subtype/Form", "/Subtype/Forn"},
        {"image missing from the resources", image, "/XObject<</Im0 ", "/XObject<</Im1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray damaged = QByteArray(c.pdf).replace(c.from, c.to);
        ASSERT_NE(damaged, c.pdf) << "the fixture lacks " << c.from.constData();
        const Dossier good(write(QStringLiteral("bon-%1.pdf").arg(c.name), c.pdf));
        bool whole = false;
        internal::PageRenderer::gray(*good.page(0), 0, 0, 400, &whole);
        EXPECT_TRUE(whole) << "the page as written draws whole";

        const Dossier dossier(write(QStringLiteral("%1.pdf").arg(c.name), damaged));
        whole = true;
        internal::PageRenderer::gray(*dossier.page(0), 0, 0, 400, &whole);
        EXPECT_FALSE(whole);
        whole = true;
        internal::PageRenderer::image(*dossier.page(0), 0, 0, 400, &whole);
        EXPECT_FALSE(whole);
        expectKeptAsDamaged(dossier);
    }
}

TEST_F(HostilePdfTest, GenerationWritesEveryPageItAnnounces) {
    // The tree claims two pages and holds one: only the page that exists is counted and written.
    const Dossier dossier(write("compte-2.pdf", claimedCountPdf(2)));
    ASSERT_EQ(dossier.count(), 1);
    std::vector<PageState> states = {PageState(0, QStringLiteral("Facture"), false, false, 0, 0)};
    const std::vector<OutputPdf> outputs = dossier.generate(states, QStringLiteral("AB-123-CD"), dir.path());
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].pages, QStringLiteral("Page 1"));
    EXPECT_EQ(Dossier(outputs[0].url).count(), 1);
    // A page the document does not have is never announced as written.
    states.emplace_back(1, QStringLiteral("Facture"), false, false, 0, 0);
    EXPECT_THROW(dossier.generate(states, QStringLiteral("AB-123-CE"), dir.path()), FileWriteError);
}

TEST_F(HostilePdfTest, FileNameThatIsNotUtf8Opens) {
    const QByteArray name = QFile::encodeName(dir.path()) + "/carte-grise-\xE9t\xE9-AB-123-CD.pdf"; // Latin-1
    const QByteArray bytes = vectorPdf({VectorPage{}});
    FILE* raw = std::fopen(name.constData(), "wb");
    ASSERT_NE(raw, nullptr);
    ASSERT_EQ(std::fwrite(bytes.constData(), 1, size_t(bytes.size()), raw), size_t(bytes.size()));
    std::fclose(raw);
    const Dossier dossier(NativePath{name});
    EXPECT_EQ(dossier.count(), 1);
    EXPECT_TRUE(dossier.url().endsWith(QStringLiteral("-AB-123-CD.pdf")));
}

TEST_F(HostilePdfTest, WritingThatWouldNeverEndStopsAndNamesThePage) {
    // The second page lists one small stream two million times: copying it whole takes most of a
    // minute.
    const Dossier dossier(write("contenus.pdf", repeatedContentsPdf(2'000'000)));
    ASSERT_EQ(dossier.count(), 2);
    const QString out = dir.filePath(QStringLiteral("sortie.pdf"));
    try {
        internal::exportPages({{*dossier.page(0), 0, 0}, {*dossier.page(1), 0, 0}}, out);
        ADD_FAILURE() << "written";
    } catch (const FileWriteError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("Impossible d’enregistrer le fichier « sortie.pdf » : la page 2 "
                                 "est endommagée ou trop lourde pour être écrite."));
    }
    EXPECT_FALSE(QFile::exists(out));
    // The other page is written as ever.
    internal::exportPages({{*dossier.page(0), 0, 0}}, out);
    EXPECT_EQ(Dossier(out).count(), 1);
}
