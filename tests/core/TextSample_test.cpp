#include "FolvanCore/internal/analysis/TextSample.h"

#include "support/ScanGenerator.h"

#include <QPainter>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace folvan;
using namespace folvan::testing;

namespace {

// A 1000 x 1400 page of bars 12 pixels high, 40 apart, from y = 100 to 1300, with a denser block of
// bars 20 apart from y = denseFrom to denseFrom + 200; white when there are no bars.
QImage barPage(bool bars, int denseFrom) {
    QImage page(1000, 1400, QImage::Format_RGB32);
    page.fill(Qt::white);
    if (!bars)
        return page;
    QPainter painter(&page);
    for (int y = 100; y < 1300; y += 40)
        if (y < denseFrom || y >= denseFrom + 200)
            painter.fillRect(100, y, 800, 12, Qt::black);
    for (int y = denseFrom; y < denseFrom + 200; y += 20)
        painter.fillRect(100, y, 800, 12, Qt::black);
    return page;
}

} // namespace

// The band goes where the lines are densest and holds them whole: its edges fall between lines,
// whichever way the lines run. A page without ink, or a band as large as the page, gives none.
TEST(TextSample, DensestBandHoldsWholeLinesWhereTheInkIs) {
    const struct {
        const char* name;
        bool bars;
        int denseFrom;
        bool turned; // a quarter turn counter-clockwise: the lines run down, the top row is the left column
        double share;
        bool found;
    } cases[] = {
        {"dense block near the top", true, 300, false, 0.15, true},
        {"dense block near the bottom", true, 900, false, 0.15, true},
        {"lines running down the page", true, 600, true, 0.15, true},
        {"paper alone", false, 0, false, 0.15, false},
        {"the whole page", true, 300, false, 1.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage upright = barPage(c.bars, c.denseFrom);
        const QImage page = c.turned ? upright.transformed(QTransform().rotate(-90)) : upright;
        const std::optional<internal::TextBand> band =
            internal::densestBand(toGray(page), !c.turned, c.share);
        ASSERT_EQ(band.has_value(), c.found);
        if (!band)
            continue;
        EXPECT_EQ(band->rows, !c.turned);
        const int from = int(std::lround(band->from * upright.height()));
        const int to = int(std::lround(band->to * upright.height()));
        EXPECT_LE(from, c.denseFrom);
        EXPECT_GE(to, c.denseFrom + 192) << "the last bar of the block";
        EXPECT_LE(to - from, 0.2 * upright.height()) << "moved out by a line at most on each side";
        EXPECT_EQ(upright.pixel(500, from), qRgb(255, 255, 255)) << "the first row cuts a bar";
        EXPECT_EQ(upright.pixel(500, to - 1), qRgb(255, 255, 255)) << "the last row cuts a bar";
    }
}

// The band, turned, stands at the top of a white page of the turned page's size, and nothing else
// of the page comes with it.
TEST(TextSample, BandAtTopIsTheBandTurnedOnAWhitePage) {
    const QImage page = barPage(true, 300); // 1000 x 1400
    const struct {
        const char* name;
        internal::TextBand band;
        int quarterTurns;
        QSize size;
        double rows;
        QPoint inkAt;   // a bar of the band, where it lands
        QPoint paperAt; // below the band: white
    } cases[] = {
        {"rows upright", {true, 0.25, 0.5}, 0, {1000, 1400}, 0.25, {500, 365 - 350}, {500, 400}},
        {"rows upside down", {true, 0.25, 0.5}, 2, {1000, 1400}, 0.25, {499, 349 - 15}, {500, 400}},
        {"columns turned right", {false, 0.5, 1.0}, 1, {1400, 1000}, 0.5, {1399 - 105, 200}, {700, 700}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double rows = 0;
        const QImage sample = internal::bandAtTop(page, c.band, c.quarterTurns, rows);
        ASSERT_EQ(sample.size(), c.size);
        EXPECT_NEAR(rows, c.rows, 1e-9);
        EXPECT_EQ(sample.pixel(c.inkAt), qRgb(0, 0, 0));
        EXPECT_EQ(sample.pixel(c.paperAt), qRgb(255, 255, 255));
    }
    double rows = 1;
    EXPECT_TRUE(internal::bandAtTop(QImage(), {true, 0, 1}, 0, rows).isNull());
    EXPECT_EQ(rows, 0);
}
