/*
 * Checks page analysis step by step: ranking rotations by score, scoring readability, picking the
 * title and reading lines from bitmaps. The first tests feed hand-made scores and lines; the later
 * ones draw a French letter with QPainter, or pass a made-up scan through a PDF, and run real
 * recognition on the result. Those need the French model to be installed. Engines belong to the
 * thread that uses them, so the test of a missing model does its work on new threads while
 * TESSDATA_PREFIX points to an empty folder.
 */
#include "FolvanCore/internal/pdf/PageRenderer.h"
#include <FolvanCore/Analyzer.h>
#include <FolvanCore/Dossier.h>
#include <FolvanCore/RecognitionError.h>
#include <FolvanCore/internal/analysis/OcrEngine.h>

#include "support/ScanGenerator.h"
#include "support/TestPdf.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QTransform>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <thread>

using namespace folvan;

namespace {

// Text is drawn with QPainter, which needs a GUI application (offscreen in the tests).
void ensureGuiApplication() {
    // QGuiApplication keeps references to argc and argv for as long as it lives, so they are
    // static and not locals of this call.
    static int argc = 1;
    static char name[] = "Analyzer_test";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object per process, so a second call must leave the first in
    // place.
    if (!QCoreApplication::instance())
        new QGuiApplication(argc, argv); // lives for the whole test program
}

// An A4 page at 1400 pixels on its long edge: a centred heading and a few paragraphs of French text.
QImage letterPage() {
    ensureGuiApplication();
    QImage page(990, 1400, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont heading(QStringLiteral("Liberation Sans"));
    heading.setBold(true);
    // Sizes are in pixels, not points, so the text keeps its height whatever the screen resolution
    // is.
    heading.setPixelSize(28);
    painter.setFont(heading);
    painter.drawText(QRectF(0, 60, 990, 50), Qt::AlignHCenter, QStringLiteral("ATTESTATION DE VENTE"));
    QFont body(QStringLiteral("Liberation Serif"));
    body.setPixelSize(19);
    painter.setFont(body);
    const QStringList text = {
        QStringLiteral("Le vendeur certifie que le véhicule désigné ci-dessous n'a subi aucune"),
        QStringLiteral("transformation notable et qu'il est cédé libre de tout gage. L'acheteur"),
        QStringLiteral("reconnaît avoir reçu le certificat barré, daté et signé par le vendeur."),
        QStringLiteral("Fait à Lyon, le douze mars, en deux exemplaires dont un pour chacun."),
    };
    // y is the baseline of a line. The first paragraph has baselines 220, 250, 280 and 310; the
    // loop leaves y at 340, and the extra 40 starts the next paragraph at 380.
    int y = 220;
    for (int paragraph = 0; paragraph < 3; ++paragraph) {
        for (const QString& line : text) {
            painter.drawText(QPointF(90, y), line);
            y += 30;
        }
        y += 40;
    }
    return page;
}

// Positive angles turn clockwise, as y grows downwards in a QImage. A quarter turn of the letter
// gives a bitmap 1400 wide and 990 high.
QImage turned(const QImage& image, int rotation) {
    return image.transformed(QTransform().rotate(rotation));
}

// The box is in fractions of the page from its lower left corner: y is the bottom edge of the line
// and y + height its top edge. The confidence is full.
TextObservation line(double x, double y, double width, double height, const QString& text) {
    return {QRectF(x, y, width, height), text, 1.0};
}

// Points TESSDATA_PREFIX somewhere else while it lives.
class TessdataPrefix {
  public:
    // The old value is copied into a string before setenv runs, because setenv may invalidate the
    // pointer getenv returned. The change holds for the whole process, so no other thread should
    // be reading the environment at this moment.
    explicit TessdataPrefix(const QString& path) {
        if (const char* old = std::getenv("TESSDATA_PREFIX"))
            m_old = old;
        setenv("TESSDATA_PREFIX", QFile::encodeName(path).constData(), 1);
    }
    ~TessdataPrefix() {
        if (m_old)
            setenv("TESSDATA_PREFIX", m_old->c_str(), 1);
        else
            unsetenv("TESSDATA_PREFIX");
    }

  private:
    // Empty when the variable was not set at all, which the destructor restores by unsetting it,
    // not by setting it to an empty string.
    std::optional<std::string> m_old;
};

// Runs f on a thread of its own, which has no recognition engine yet.
template <typename F> void onNewThread(F f) {
    // The join comes before the return, so f may capture the caller's locals by reference. An
    // exception leaving f would end the program, so f has to catch what it expects.
    std::thread thread(f);
    thread.join();
}

} // namespace

// The position of a score times 90 is its rotation. For {1, 0, 12, 2} the limit is 0.35 * 12 =
// 4.2, so 180 stays alone. With all scores at 0 each would reach 35 % of the best, hence the
// separate case that keeps rotation 0 only.
TEST(Analyzer, RankOrientationsKeepsTheBestAndThoseWithinItsShare) {
    struct Case {
        const char* name;
        std::array<double, 4> scores;
        std::vector<int> candidates;
    };
    const Case cases[] = {
        {"ties keep the order 0, 90; 180 and 270 fall below 35 %", {10, 10, 3, 0}, {0, 90}},
        {"every score 0: rotation 0 alone", {0, 0, 0, 0}, {0}},
        {"best first", {1, 0, 12, 2}, {180}},
        {"exactly 35 % stays", {0.35, 0, 0, 1}, {270, 0}},
        {"equal scores stay in rotation order", {4, 4, 4, 4}, {0, 90, 180, 270}},
        {"only one above 0", {0, 0, 0.1, 0}, {180}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Analyzer::rankOrientations(c.scores), c.candidates) << c.name;
}

TEST(Analyzer, ReadabilityCountsLettersWeightedByConfidence) {
    const std::vector<TextObservation> lines = {
        {QRectF(0, 0.9, 0.5, 0.02), QStringLiteral("Été 2024, n° 12 !"), 0.5}, // É t é n: 4 letters
        {QRectF(0, 0.8, 0.5, 0.02), QStringLiteral("Œuvre"), 1.0},
    };
    // The digits, spaces and punctuation of the first line add nothing, and Œ counts as one
    // letter: 4 * 0.5 + 5 * 1.0 = 7.
    EXPECT_DOUBLE_EQ(Analyzer::readability(lines), 4 * 0.5 + 5);
    EXPECT_EQ(Analyzer::readability(std::vector<TextObservation>{}), 0);
}

// A line belongs to the title when its centre is at 0.75 or above: 0.74 + 0.02 / 2 is just in,
// 0.70 + 0.02 / 2 is out. The order follows the top edges, 0.98, 0.92 twice, 0.82 and 0.76, and
// then x between equals.
TEST(Analyzer, TitleReadsTheTopQuarterTopDownThenLeftToRight) {
    const std::vector<TextObservation> lines = {
        line(0.6, 0.90, 0.2, 0.02, QStringLiteral("droite")),
        line(0.1, 0.80, 0.2, 0.02, QStringLiteral("dessous")),
        line(0.1, 0.90, 0.2, 0.02, QStringLiteral("gauche")), // same top edge as "droite": left first
        line(0.1, 0.95, 0.8, 0.03, QStringLiteral("EN-TÊTE")),
        line(0.1, 0.70, 0.2, 0.02, QStringLiteral("corps")),  // centre below 0.75
        line(0.1, 0.74, 0.2, 0.02, QStringLiteral("limite")), // centre at 0.75 exactly
    };
    EXPECT_EQ(Analyzer::titleOf(lines), QStringLiteral("EN-TÊTE gauche droite dessous limite"));
    EXPECT_EQ(Analyzer::titleOf({}), QString());
}

TEST(Analyzer, TitleIsCutAtFourHundredCharactersNotCodeUnits) {
    // "é" written as e + combining acute: two code units, one character.
    const QString decomposed = QStringLiteral("e\u0301");
    QString text;
    for (int i = 0; i < 450; ++i)
        text += decomposed;
    // 450 characters take 900 code units; the cut after 400 characters leaves 800. Counting code
    // units would keep only 200 characters, and an odd limit could part a letter from its accent.
    const QString title = Analyzer::titleOf({line(0, 0.9, 1, 0.02, text)});
    EXPECT_EQ(title.size(), 800);
    EXPECT_EQ(title, text.left(800));

    const QString shortTitle = Analyzer::titleOf({line(0, 0.9, 1, 0.02, QStringLiteral("Facture"))});
    EXPECT_EQ(shortTitle, QStringLiteral("Facture"));
}

TEST(Analyzer, ObservationsReadUprightLinesWithBoxesFromTheLowerLeft) {
    const auto lines = Analyzer::observations(letterPage(), false);
    // The letter has 13 lines, the heading and three paragraphs of four.
    ASSERT_GE(lines.size(), 12u);
    // The heading comes first, centred near the top; y grows upwards.
    EXPECT_EQ(lines.front().text, QStringLiteral("ATTESTATION DE VENTE"));
    const QRectF heading = lines.front().box;
    EXPECT_NEAR(heading.center().x(), 0.5, 0.02);
    // The heading is drawn from 60 pixels below the top edge, which is 1 - 60 / 1400 = 0.957 from
    // the bottom, so its box must lie between 0.9 and 0.97.
    EXPECT_GT(heading.y(), 0.9);
    EXPECT_LT(heading.y() + heading.height(), 0.97);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_GE(lines[i].confidence, 0.0);
        EXPECT_LE(lines[i].confidence, 1.0);
        EXPECT_GE(lines[i].box.x(), 0.0);
        EXPECT_LE(lines[i].box.x() + lines[i].box.width(), 1.0);
        if (i > 0) { // one column: reading order is top to bottom
            EXPECT_LT(lines[i].box.center().y(), lines[i - 1].box.center().y())
                << lines[i].text.toStdString();
        }
    }
    const auto accurate = Analyzer::observations(letterPage(), true);
    // Both levels must split the page into the same lines, so that index 1 is the first line of
    // the body below.
    ASSERT_EQ(accurate.size(), lines.size());
    EXPECT_EQ(accurate[1].text,
              QStringLiteral("Le vendeur certifie que le véhicule désigné ci-dessous n'a subi aucune"));
}

TEST(Analyzer, TurnedTextReadsFarBelowUprightText) {
    const QImage page = letterPage();
    const double upright = Analyzer::readability(Analyzer::observations(page, false));
    EXPECT_GT(upright, 500);
    for (int rotation : {90, 180, 270}) {
        const double score = Analyzer::readability(Analyzer::observations(turned(page, rotation), false));
        // A quarter is under the 35 % share that rankOrientations keeps, so on such a page the
        // wrong rotations drop out of the candidates.
        EXPECT_LT(score, 0.25 * upright) << rotation;
    }
}

// A null image and a white page both give an empty result and no exception; errors are kept for a
// recognition that cannot run.
TEST(Analyzer, EmptyAndBlankBitmapsGiveNoObservations) {
    EXPECT_TRUE(Analyzer::observations(QImage(), false).empty());
    QImage white(990, 1400, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_TRUE(Analyzer::observations(white, true).empty());
    EXPECT_EQ(Analyzer::identify(white), QString());
}

// The upper band of a faint show-through verso read upside down (its text lies in the upper third of
// the sheet) is bare paper with its grain: read alone, it gives no lines, not hundreds of specks.
TEST(Analyzer, BandOfBarePaperReadsNoLines) {
    ensureGuiApplication();
    const QImage recto = folvan::testing::typesetPage(folvan::testing::sampleDocuments()[2].text, 150);
    const QImage verso =
        folvan::testing::scanned(folvan::testing::showThroughVerso(recto, 0.2, 31), 0, 0, 32);
    QTemporaryDir dir;
    const Dossier dossier(folvan::testing::writeFile(dir.path(), QStringLiteral("verso.pdf"),
                                                     folvan::testing::imagePdf({verso}, 150)));
    const std::optional<PdfPage> page = dossier.page(0);
    ASSERT_TRUE(page);
    // The page is rendered from the PDF as a scan would be, so the grain reaches the engine after
    // JPEG storage and scaling.
    const QImage upsideDown = internal::PageRenderer::image(*page, 180, 0, Analyzer::scanEdge);
    const auto lines =
        internal::OcrEngine::forThisThread(internal::OcrLevel::accurate).recognise(upsideDown, 0.6);
    // Two lines are tolerated, as a speck may still pass for a character.
    EXPECT_LE(lines.size(), 2u);
}

TEST(Analyzer, ThreadsRecogniseAtOnceWithTheirOwnEngines) {
    const QImage page = letterPage();
    const auto expected = Analyzer::observations(page, false);
    // Each thread fills its own slot and the slots are read after both joins, so no lock is
    // needed.
    std::vector<TextObservation> results[2];
    std::thread first([&] { results[0] = Analyzer::observations(page, false); });
    std::thread second([&] { results[1] = Analyzer::observations(page, false); });
    first.join();
    second.join();
    for (const auto& result : results) {
        ASSERT_EQ(result.size(), expected.size());
        for (std::size_t i = 0; i < result.size(); ++i) {
            EXPECT_EQ(result[i].text, expected[i].text);
            EXPECT_EQ(result[i].box, expected[i].box);
        }
    }
}

TEST(Analyzer, MissingFrenchModelIsAnErrorNotAnEmptyPage) {
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    const QImage page = letterPage();
    {
        // The prefix must be in place before the new thread creates its engine: an engine already
        // loaded on this thread would not notice the change.
        TessdataPrefix prefix(empty.path());
        onNewThread([&] {
            try {
                Analyzer::checkEngine();
                ADD_FAILURE() << "checkEngine accepted a folder without the French model";
            } catch (const RecognitionError& error) {
                EXPECT_EQ(error.message(),
                          QStringLiteral("Le modèle de reconnaissance du français est introuvable."));
            }
            // Reading must throw here, since an empty result would look just like a blank page.
            EXPECT_THROW(Analyzer::observations(page, true), RecognitionError);
            EXPECT_THROW(Analyzer::identify(page), RecognitionError);
        });
    }
    // Nothing of the failure is kept: with the model back, the same thread kind of call works.
    onNewThread([&] {
        // The prefix went out of scope with the block above, so this thread finds the model again.
        EXPECT_NO_THROW(Analyzer::checkEngine());
        EXPECT_FALSE(Analyzer::observations(page, false).empty());
    });
}
