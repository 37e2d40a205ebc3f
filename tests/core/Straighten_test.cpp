/*
 * Checks the skew estimate and the blank-page test on grey images built in memory. Ruled lines and
 * seeded synthetic scans with a known tilt go into estimateSkew and the answer is compared with
 * that tilt, while looksBlank is pinned to its limits by pages that differ by one grey level or
 * one pixel. A slow reference estimator stands beside the tests, and the fast one must return
 * exactly the same number, so a threshold, grid or rounding rule changed in one has to change in
 * the other.
 */
#include "FolvanCore/internal/analysis/Straighten.h"
#include "support/ScanGenerator.h"

#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace folvan;
using namespace folvan::testing;

namespace {

// A negative side counts as 0 for the buffer, since its conversion to size_t would ask for a huge
// allocation; the width and height themselves are stored as passed.
internal::GrayImage filled(int width, int height, uint8_t value) {
    return internal::GrayImage{
        std::vector<uint8_t>(size_t(std::max(0, width)) * size_t(std::max(0, height)), value), width, height};
}

// Dark lines of thickness 2 across the whole width, every spacing rows, tilted so that the row grows by
// slope per column (positive: falling to the right).
internal::GrayImage ruledPage(int width, int height, double slope, int spacing = 30) {
    internal::GrayImage image = filled(width, height, 255);
    // Starts run a full width beyond the top and bottom, so lines that enter the page further
    // along still fill its corners for slopes between -1 and 1. At 8 degrees and 700 columns a
    // line drifts by about 98 rows.
    for (int start = -width; start < height + width; start += spacing) {
        for (int x = 0; x < width; ++x) {
            const int y = int(std::lround(start + slope * x));
            // Each of the two rows is clipped on its own, so a line half off the page keeps its
            // visible row.
            for (int t = 0; t < 2; ++t)
                if (y + t >= 0 && y + t < height)
                    image.pixels[size_t(y + t) * size_t(width) + size_t(x)] = 0;
        }
    }
    return image;
}

// Rows grow downwards, so a positive angle gives a line falling to the right, the same sign
// estimateSkew reports.
double slopeOf(double degrees) {
    return std::tan(degrees * std::numbers::pi / 180);
}

// The estimator as its steps read, one sample and one angle at a time, to hold the fast one to.
double plainEstimateSkew(const internal::GrayImage& image) {
    // Integer division: a long edge of 2199 gives 1, 2200 gives 2 and 3400 gives 3. Below 1100 it
    // gives 0, which must become 1 before it is used as a divisor.
    int step = std::max(image.width, image.height) / 1100;
    if (step < 2)
        step = 1;
    // Rounding down keeps the last sample, at (cols - 1) * step, inside the image.
    const int cols = image.width / step;
    const int rows = image.height / step;
    const long total = long(cols) * rows;
    std::vector<int> xs;
    std::vector<int> ys;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (image.pixels[size_t(r) * size_t(step) * size_t(image.width) + size_t(c) * size_t(step)] <=
                139) {
                xs.push_back(c);
                ys.push_back(r);
            }
    const long n = long(xs.size());
    // Too little ink gives no dependable direction, and more than a quarter dark is not treated as
    // lines on paper. For 800 x 1100 at step 1 the accepted range is 400 to 220000 samples.
    if (n < 400 || n > total / 4)
        return 0;
    // A projected coordinate is never further from 0 than cols + rows, so adding h makes negative
    // ones valid indices below 2 * h.
    const long h = cols + rows + 2;
    // Scores how well the dark samples gather into lines at this angle. Squaring the counts
    // rewards concentration: 100 samples in one bin give 10000, the same 100 spread over ten bins
    // only 1000.
    const auto score = [&](double theta) {
        std::vector<int> histogram(size_t(2 * h), 0);
        const double radians = theta * std::numbers::pi / 180;
        const double s = std::sin(radians);
        const double c = std::cos(radians);
        for (size_t i = 0; i < xs.size(); ++i) {
            // Along a line y = y0 + x * tan(theta) this value stays y0 * cos(theta), so at the
            // right angle a whole line falls into one bin.
            const long bin = std::lround(ys[i] * c - xs[i] * s) + h;
            if (bin >= 0 && bin < 2 * h)
                ++histogram[size_t(bin)];
        }
        double sum = 0;
        for (const int count : histogram)
            sum += double(count) * count;
        return sum;
    };
    // The level score is both the first maximum and the baseline of the final check, so an angle
    // has to beat level strictly to be chosen.
    const double b = score(0);
    double a = 0;
    double m = b;
    // Coarse pass over 33 angles, half a degree apart. The 1e-9 keeps rounding from dropping the
    // last one, and on a tie the earlier angle stays.
    for (int k = 0; - 8.0 + k * 0.5 <= 8.0 + 1e-9; ++k) {
        const double v = score(-8.0 + k * 0.5);
        if (v > m)
            a = -8.0 + k * 0.5;
        m = std::max(m, v);
    }
    // The centre is frozen because a moves during the fine pass. From a coarse 2.5 that pass
    // covers 2.05 to 2.95 in steps of 0.05, and m carries over, so a fine angle must also beat the
    // coarse winner.
    const double a0 = a;
    for (int k = 0; a0 - 0.45 + k * 0.05 <= a0 + 0.45 + 1e-9; ++k) {
        const double v = score(a0 - 0.45 + k * 0.05);
        if (v > m)
            a = a0 - 0.45 + k * 0.05;
        m = std::max(m, v);
    }
    // A tilt under 0.4 degrees, or a gain of less than 5 % over the level score, counts as no
    // skew.
    if (std::fabs(a) < 0.4 || m < 1.05 * b)
        return 0;
    // Sums of 0.05 steps carry floating-point residue; rounding to hundredths removes it, which
    // makes exact comparison possible.
    return std::round(a * 100) / 100;
}

PageText fullPage() {
    PageText text = sampleDocuments().front().text;
    // Copied before the loop so that three rounds give four times the body. Appending the growing
    // list to itself would give eight times.
    const QStringList body = text.bodyLines;
    for (int i = 0; i < 3; ++i)
        text.bodyLines += body;
    return text;
}

} // namespace

TEST(Straighten, SkewOfRuledLines) {
    struct Case {
        const char* name;
        double tilt;
        double expected;
    };
    const Case cases[] = {
        {"level lines", 0.0, 0.0},
        {"falling to the right", 2.3, 2.3},
        {"rising to the right", -2.3, -2.3},
        {"below the smallest reported tilt", 0.3, 0.0},
        {"at the end of the range", 8.0, 8.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double skew = internal::Straighten::estimateSkew(ruledPage(700, 1000, slopeOf(c.tilt)));
        // The finest search step is 0.05, so the tolerance allows one step plus a little rounding.
        EXPECT_NEAR(skew, c.expected, 0.051);
        EXPECT_EQ(skew, std::round(skew * 100) / 100);
    }
}

TEST(Straighten, NoSkewWithoutReliableLines) {
    EXPECT_EQ(internal::Straighten::estimateSkew(filled(800, 1100, 255)), 0) << "white page";
    EXPECT_EQ(internal::Straighten::estimateSkew(filled(800, 1100, 0)), 0)
        << "black page: more than a quarter dark";
    // Dark dots scattered at random score about the same at every angle: no gain over the level baseline.
    internal::GrayImage speckled = filled(800, 1100, 255);
    // A fixed start value makes the specks the same on every run; the unsigned arithmetic wraps at
    // 32 bits by design. About 20 of 256 pixels turn dark, roughly 69000 here, so the page passes
    // the ink limits and is rejected by its score.
    quint32 state = 12345;
    for (uint8_t& pixel : speckled.pixels) {
        state = state * 1664525u + 1013904223u;
        if ((state >> 24) < 20)
            pixel = 0;
    }
    EXPECT_EQ(internal::Straighten::estimateSkew(speckled), 0) << "speckle";
    // 399 dark samples are too few, whatever their arrangement.
    internal::GrayImage few = filled(800, 1100, 255);
    // Four rows of dots, five columns apart and dropping one row every ten dots, so they do form
    // tilted lines. No two dots coincide and the step is 1, so exactly 399 samples are counted,
    // one short of the minimum.
    for (int x = 0; x < 399; ++x)
        few.pixels[size_t(100 + x / 100 * 40 + x % 100 / 10) * 800 + size_t(100 + x % 100 * 5)] = 0;
    EXPECT_EQ(internal::Straighten::estimateSkew(few), 0) << "too few";
}

TEST(Straighten, SamplingStepFollowsTheLongEdge) {
    // Ink on odd rows and columns only is invisible to a grid that samples every second pixel.
    const auto oddOnly = [](internal::GrayImage image) {
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (y % 2 == 0 || x % 2 == 0)
                    image.pixels[size_t(y) * size_t(image.width) + size_t(x)] = 255;
        return image;
    };
    // Lines two pixels thick keep one odd row in each odd column, so ink remains in the image
    // although the grid of step 2 meets none of it.
    const internal::GrayImage hidden = oddOnly(ruledPage(1400, 2200, slopeOf(3), 20));
    EXPECT_EQ(internal::Straighten::estimateSkew(hidden), 0) << "2200 pixels: step 2";
    internal::GrayImage seen = oddOnly(ruledPage(1400, 2199, slopeOf(3), 20));
    EXPECT_NEAR(internal::Straighten::estimateSkew(seen), 3, 0.051) << "2199 pixels: step 1";
    EXPECT_NEAR(internal::Straighten::estimateSkew(ruledPage(2300, 3400, slopeOf(-4), 40)), -4, 0.051)
        << "step 3";
}

TEST(Straighten, SkewOfScannedTextWithin0Point1Degree) {
    // At this resolution the A4 page is 1100 pixels high, as the analysis renders it for the skew.
    const QImage upright = typesetPage(fullPage(), 1100 / (297 / 25.4));
    struct Case {
        double tilt;
        int turn;
    };
    const Case cases[] = {{-6, 0},  {-4.25, 0}, {-2.3, 0}, {-1, 0}, {-0.5, 0},   {0, 0},     {0.45, 0},
                          {0.8, 0}, {1.7, 0},   {3.35, 0}, {6, 0},  {-2.3, 180}, {0.3, 180}, {5.1, 180}};
    // Each scan gets its own seed, and the sequence is the same on every run, so a failing case
    // can be repeated.
    quint32 seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("tilt %1, turn %2").arg(c.tilt).arg(c.turn).toStdString());
        const double skew =
            internal::Straighten::estimateSkew(toGray(scanned(upright, c.turn, c.tilt, seed++)));
        // Tilts below 0.4 are expected as exactly level: 0.3 must give about 0, while 0.45 must
        // still be reported.
        EXPECT_NEAR(skew, std::fabs(c.tilt) < 0.4 ? 0.0 : c.tilt, 0.1);
    }
}

TEST(Straighten, FastSearchMatchesThePlainSteps) {
    // Large pages (step 2 and 3), a sparse page, and lines at odd angles.
    const internal::GrayImage images[] = {
        toGray(scanned(typesetPage(fullPage(), 1100 / (297 / 25.4)), 0, 1.23, 3)),
        toGray(scaledToLongEdge(scanned(typesetPage(sampleDocuments().at(5).text, 150), 0, -3.17, 4), 2300)),
        toGray(scaledToLongEdge(scanned(typesetPage(fullPage(), 150), 180, 7.3, 5), 3400)),
        ruledPage(900, 700, slopeOf(-7.77), 55),
        ruledPage(500, 1100, slopeOf(0.62), 12),
    };
    // Exact equality is intended: both results end on hundredths, so any difference means that
    // another angle was picked.
    for (const internal::GrayImage& image : images)
        EXPECT_EQ(internal::Straighten::estimateSkew(image), plainEstimateSkew(image))
            << image.width << "x" << image.height;
}

TEST(Straighten, BlankPages) {
    EXPECT_TRUE(internal::Straighten::looksBlank(filled(800, 1100, 255)));
    EXPECT_TRUE(internal::Straighten::looksBlank(filled(800, 1100, 210)));
    EXPECT_FALSE(internal::Straighten::looksBlank(filled(800, 1100, 209)));

    // A black frame confined to the 2.5 % border leaves the page blank; one pixel further in does not.
    internal::GrayImage framed = filled(800, 1000, 255); // margins: 20 columns, 25 rows
    for (int y = 0; y < 1000; ++y)
        for (int x = 0; x < 800; ++x)
            if (x < 20 || x >= 780 || y < 25 || y >= 975)
                framed.pixels[size_t(y) * 800 + size_t(x)] = 0;
    EXPECT_TRUE(internal::Straighten::looksBlank(framed));
    // The inner area has 760 x 950 = 722000 pixels: 43 dark ones stay below 6e-05 of it, 44 do not.
    for (int i = 0; i < 44; ++i)
        framed.pixels[size_t(100 + i) * 800 + 400] = 0;
    EXPECT_FALSE(internal::Straighten::looksBlank(framed));
    // Row 143 holds the last of the 44 marks. The 43 left are below the limit of 722000 * 6e-05 =
    // 43.32.
    framed.pixels[size_t(143) * 800 + 400] = 255;
    EXPECT_TRUE(internal::Straighten::looksBlank(framed));
}

TEST(Straighten, BlankScansAndFaintMarks) {
    const internal::GrayImage holes = toGray(scaledToLongEdge(blankVerso(150, 3, true), 2300));
    EXPECT_TRUE(internal::Straighten::looksBlank(holes)) << "noise and punch holes in the border";
    EXPECT_EQ(internal::Straighten::estimateSkew(holes), 0);

    // A rubber stamp in light grey: no pixel at or below 184, yet more than 0.13 % at or below 209.
    QImage stamped = blankVerso(150, 4, true);
    {
        // The inner block ends the painter before the image is scaled and read.
        QPainter painter(&stamped);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(205, 205, 205), 10));
        painter.drawEllipse(QPointF(600, 900), 90, 90);
    }
    const double scale = 2300.0 / stamped.height();
    const internal::GrayImage stamp = toGray(scaledToLongEdge(stamped, 2300));
    int darkest = 255;
    // The ring with its pen spans 505 to 695 across and 805 to 995 down, so this window, scaled
    // like the page, holds all of it.
    for (int y = int(800 * scale); y < int(1000 * scale); ++y)
        for (int x = int(500 * scale); x < int(700 * scale); ++x)
            darkest = std::min<int>(darkest, stamp.pixels[size_t(y) * size_t(stamp.width) + size_t(x)]);
    // Guards the premise: a darker stamp could be caught by the stricter grey limit and would
    // prove nothing about faint marks.
    EXPECT_GT(darkest, 184);
    EXPECT_FALSE(internal::Straighten::looksBlank(stamp)) << "faint stamp";

    EXPECT_FALSE(internal::Straighten::looksBlank(toGray(
        scaledToLongEdge(showThroughVerso(typesetPage(sampleDocuments().front().text, 150), 0.2, 6), 2300))))
        << "show-through";
    EXPECT_FALSE(internal::Straighten::looksBlank(toGray(typesetPage(sampleDocuments().front().text, 100))))
        << "text";
}

TEST(Straighten, OddImagesNeverFail) {
    struct Case {
        const char* name;
        internal::GrayImage image;
        bool blank;
    };
    // An image without usable pixels is not called blank, though it holds no ink either; only
    // pixels actually examined can make a page blank.
    const Case cases[] = {
        {"no pixel", internal::GrayImage{}, false},
        {"zero width", filled(0, 50, 255), false},
        {"negative size", internal::GrayImage{{}, -3, -4}, false},
        {"buffer shorter than its rows", internal::GrayImage{std::vector<uint8_t>(10, 255), 100, 100}, false},
        {"one white pixel", filled(1, 1, 255), true},
        {"one black pixel", filled(1, 1, 0), false},
        {"one white column", filled(1, 500, 255), true},
        {"all black", filled(1100, 800, 0), false},
        {"all white", filled(1100, 800, 255), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(internal::Straighten::estimateSkew(c.image), 0);
        EXPECT_EQ(internal::Straighten::looksBlank(c.image), c.blank);
    }
    // One column: margins are 0 and the single column is examined.
    internal::GrayImage column = filled(1, 500, 255);
    // One dark pixel among 500 is 0.2 %, far above the share a blank page may have.
    column.pixels[250] = 0;
    EXPECT_FALSE(internal::Straighten::looksBlank(column));
}
