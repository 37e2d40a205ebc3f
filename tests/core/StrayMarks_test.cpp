#include "FolvanCore/internal/analysis/Straighten.h"
#include "FolvanCore/internal/analysis/StrayMarks.h"

#include "support/PenStroke.h"
#include "support/RealScanCorpus.h"
#include "support/ScanGenerator.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace folvan;
using namespace folvan::testing;

// Versos marked by punches (2 or 4 holes, 5 to 8 mm, 8 to 15 mm in), a scanner's edge shadow up to 4 %
// of the width, staples and folds: blank once the stray marks are gone, though the plain test says no.
TEST(StrayMarks, MarkedVersosAreBlank) {
    int plainTestFailures = 0;
    for (const QString group : {"holes", "shadow", "staple", "crease"}) {
        for (const RealScanPage& page : realScanGroup(group)) {
            SCOPED_TRACE(page.description.toStdString());
            const internal::GrayImage gray = asRendered(page.image);
            plainTestFailures += internal::Straighten::looksBlank(gray) ? 0 : 1;
            EXPECT_TRUE(internal::blankOnceStrayMarksErased(gray));
        }
    }
    EXPECT_GT(plainTestFailures, 0) << "the cases should be beyond the plain blank test";
}

// A page with anything written on it keeps it, punched or not: one line, a signature, a stamp, a page
// number; a faint grey stamp; every sample document; a show-through verso.
TEST(StrayMarks, ContentIsNeverErased) {
    for (const RealScanPage& page : realScanGroup(QStringLiteral("sparse"))) {
        SCOPED_TRACE(page.description.toStdString());
        const internal::GrayImage gray = asRendered(page.image);
        EXPECT_FALSE(internal::Straighten::looksBlank(gray));
        EXPECT_FALSE(internal::blankOnceStrayMarksErased(gray));
    }

    QImage stamped = blankVerso(150, 4, true);
    {
        QPainter painter(&stamped);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(205, 205, 205), 10));
        painter.drawEllipse(QPointF(600, 900), 90, 90);
    }
    EXPECT_FALSE(internal::blankOnceStrayMarksErased(asRendered(stamped))) << "faint stamp";

    // Initials in a corner: one thin winding stroke, as thin and as long as a staple.
    QImage initialled = blankVerso(150, 5, false);
    {
        const double mm = 150 / 25.4;
        QPainter painter(&initialled);
        painter.setRenderHint(QPainter::Antialiasing);
        drawPenStroke(painter, QPen(QColor(30, 40, 90), 0.4 * mm), QPointF(170, 283),
                      {QPointF(171, 274), QPointF(175, 274), QPointF(174, 282), QPointF(173, 285),
                       QPointF(177, 284), QPointF(178, 278), QPointF(179, 274), QPointF(183, 275),
                       QPointF(181, 282)},
                      mm);
    }
    EXPECT_FALSE(internal::blankOnceStrayMarksErased(asRendered(initialled))) << "initials";

    for (const SampleDocument& document : sampleDocuments()) {
        QImage page = scanned(typesetPage(document.text, 150), 0, 0, 9);
        PaperMarks marks;
        marks.punchHoles = 2;
        marks.edgeShadow = 0.04;
        addPaperMarks(page, marks, 3);
        EXPECT_FALSE(internal::blankOnceStrayMarksErased(asRendered(page))) << document.type.toStdString();
    }
    EXPECT_FALSE(internal::blankOnceStrayMarksErased(
        asRendered(showThroughVerso(typesetPage(sampleDocuments().front().text, 150), 0.2, 6))));
}

// Only the stray marks go: a hole, a shadow and a staple are erased, a line of text beside them stays.
TEST(StrayMarks, ErasesOnlyTheMarks) {
    QImage page = scanned(typesetPage(PageText{}, 150), 0, 0, 8); // typesetting sets up the fonts
    {
        QPainter painter(&page);
        painter.setPen(Qt::black);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(22);
        painter.setFont(font);
        painter.drawText(QPointF(300, 600), QStringLiteral("Lu et approuvé"));
    }
    PaperMarks marks;
    marks.punchHoles = 2;
    marks.edgeShadow = 0.04;
    marks.staple = true;
    addPaperMarks(page, marks, 8);
    const internal::GrayImage gray = asRendered(page);
    const internal::GrayImage cleaned = internal::withoutStrayMarks(gray);
    ASSERT_EQ(cleaned.width, gray.width);
    ASSERT_EQ(cleaned.height, gray.height);
    const auto darkIn = [](const internal::GrayImage& image, double left, double top, double right,
                           double bottom) {
        int dark = 0;
        for (int y = int(top * image.height); y < int(bottom * image.height); ++y)
            for (int x = int(left * image.width); x < int(right * image.width); ++x)
                dark += image.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)] <= 124;
        return dark;
    };
    EXPECT_GT(darkIn(gray, 0, 0.3, 0.1, 0.7), 0);
    EXPECT_EQ(darkIn(cleaned, 0, 0.3, 0.1, 0.7), 0) << "holes";
    EXPECT_EQ(darkIn(cleaned, 0.97, 0, 1, 1), 0) << "shadow";
    EXPECT_EQ(darkIn(cleaned, 0.03, 0.02, 0.1, 0.07), 0) << "staple";
    EXPECT_EQ(darkIn(cleaned, 0.2, 0.3, 0.8, 0.4), darkIn(gray, 0.2, 0.3, 0.8, 0.4)) << "text";
    EXPECT_GT(darkIn(cleaned, 0.2, 0.3, 0.8, 0.4), 100);
}
