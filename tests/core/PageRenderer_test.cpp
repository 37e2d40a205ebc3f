/*
 * Generates small PDFs with coloured marks, renders them through internal::PageRenderer and checks
 * the size of the bitmaps and where the marks end up. The fixture writes each PDF to a temporary
 * directory and keeps its Dossier open until the test ends. Expected positions are worked out
 * separately by expectedPosition, while blob measures the rendered ones as the centre and the
 * number of matching pixels. Most long edges are chosen to make the scale one pixel per point, so
 * page coordinates can be compared with pixels directly. Tolerances leave room for edge pixels
 * that are partly covered.
 */
#include "FolvanCore/internal/pdf/PageRenderer.h"
#include <FolvanCore/Dossier.h>

#include "support/QtPrinters.h"
#include "support/TestPdf.h"

#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

using namespace folvan;
using namespace folvan::testing;

namespace {

const QSizeF pageSize{400, 600};
const QRectF redSquare{60, 480, 60, 60}; // PDF space: centred 90 points from the left and from the top

// White has full green and blue, so an edge pixel half red and half white (green about 128) does
// not count. This is why counts are compared with a tolerance.
bool isRed(QRgb pixel) {
    return qRed(pixel) > 180 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

// The centre of the pixels that match and how many there are.
std::pair<QPointF, int> blob(const QImage& image, const std::function<bool(QRgb)>& match) {
    QPointF sum;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (match(image.pixel(x, y))) {
                // Adding 0.5 takes the middle of the pixel: a square covering pixels 60 to 119
                // then averages exactly 90, the same as its centre in page coordinates.
                sum += QPointF(x + 0.5, y + 0.5);
                ++count;
            }
        }
    }
    // Without a match there is nothing to divide by; (-1, -1) lies outside the image, so the
    // position checks that follow fail as well.
    return {count ? sum / count : QPointF(-1, -1), count};
}

// Where the point p of the upright page, in pixels from the top left of a size-sized image, lands when
// the page is turned clockwise by angle, then by skew counter-clockwise about the image's centre.
QPointF expectedPosition(QPointF p, QSizeF size, int angle, double skew) {
    const double w = size.width(), h = size.height();
    QPointF q = p;
    QSizeF turned = size;
    // For the 400 × 600 page, a quarter turn takes (90, 90) to (600 - 90, 90) = (510, 90) in an
    // image of 600 × 400. An angle other than 90, 180 or 270 leaves the point where it is, so
    // callers must reduce it first.
    if (angle == 90)
        q = {h - p.y(), p.x()}, turned = {h, w};
    else if (angle == 180)
        q = {w - p.x(), h - p.y()};
    else if (angle == 270)
        q = {p.y(), w - p.x()}, turned = {h, w};
    // The skew is applied after the turn, so its centre is that of the turned image, with the
    // sides already swapped.
    const QPointF centre(turned.width() / 2, turned.height() / 2);
    const QPointF d = q - centre;
    const double c = std::cos(skew * M_PI / 180), s = std::sin(skew * M_PI / 180);
    // The y axis points down, so a positive skew moves a point on the right of the centre upwards:
    // (1, 0) becomes (c, -s).
    return centre + QPointF(d.x() * c + d.y() * s, -d.x() * s + d.y() * c);
}

class PageRendererTest : public ::testing::Test {
  protected:
    // The file name comes from the number of dossiers so far (p0.pdf, p1.pdf and so on), so a test
    // can ask for several pages without overwriting one still in use. The index must exist in the
    // document, since the result is dereferenced unchecked.
    PdfPage page(const std::vector<VectorPage>& pages, int index = 0) {
        dossiers.push_back(std::make_unique<Dossier>(
            writeFile(dir.path(), QStringLiteral("p%1.pdf").arg(dossiers.size()), vectorPdf(pages))));
        return *dossiers.back()->page(index);
    }
    PdfPage markedPage(int ownRotation = 0) {
        VectorPage p{pageSize, ownRotation};
        p.marks = {{redSquare, Qt::red}};
        return page({p});
    }

    // Declared before the dossiers and therefore destroyed after them: the files stay in place as
    // long as a Dossier is open.
    QTemporaryDir dir;
    std::vector<std::unique_ptr<Dossier>> dossiers;
};

} // namespace

TEST_F(PageRendererTest, PixelSizeFollowsTheLongEdgeAndTheTurn) {
    struct Case {
        QSizeF size;
        int own, rotation;
        double longEdge;
        QSize expected;
    };
    // The page's own rotation and the requested one add up: 90 + 270 and 270 + 450 are full turns
    // and keep A4 upright, while -90 swaps its sides. The short side is rounded (1000 × 1 at 2300
    // gives 2.3, so 2), and neither side goes below one pixel, even for a long edge of zero or
    // NaN.
    const std::vector<Case> cases = {
        {a4, 0, 0, 2300, {1626, 2300}},
        {a4, 0, 90, 2300, {2300, 1626}},
        {a4, 0, -90, 2300, {2300, 1626}},
        {a4, 90, 270, 2300, {1626, 2300}},
        {a4, 270, 450, 2300, {1626, 2300}},
        {a4, 0, 0, 240, {170, 240}},
        {a4, 0, 0, 0.4, {1, 1}},
        {a4, 0, 0, 0, {1, 1}},
        {a4, 0, 0, std::numeric_limits<double>::quiet_NaN(), {1, 1}},
        {{14400, 14400}, 0, 0, 2300, {2300, 2300}},
        {{1000, 1}, 0, 0, 2300, {2300, 2}},
    };
    for (const Case& c : cases) {
        const PdfPage p = page({VectorPage{c.size, c.own}});
        EXPECT_EQ(internal::PageRenderer::pixelSize(p, c.rotation, c.longEdge), c.expected)
            << c.size.width() << 'x' << c.size.height() << " own " << c.own << " rotation " << c.rotation
            << " at " << c.longEdge;
    }
}

TEST_F(PageRendererTest, MarksLandWhereTheGeometrySays) {
    struct Case {
        int own, rotation;
        double skew;
    };
    const std::vector<Case> cases = {{0, 0, 0},  {0, 90, 0},   {0, 180, 0},  {0, 270, 0},
                                     {90, 0, 0}, {90, 270, 0}, {0, -90, 0},  {270, 180, 0},
                                     {0, 0, 6},  {0, 90, -4},  {180, 0, 2.5}};
    for (const Case& c : cases) {
        const PdfPage p = markedPage(c.own);
        // The remainder keeps the sign of a negative number, hence the second step: -90 % 360 is
        // -90, and adding 360 gives 270.
        const int angle = ((c.own + c.rotation) % 360 + 360) % 360;
        const QImage image = internal::PageRenderer::image(p, c.rotation, c.skew, 600);
        ASSERT_EQ(image.format(), QImage::Format_RGB32);
        const auto [centre, count] = blob(image, isRed);
        const QPointF expected = expectedPosition({90, 90}, pageSize, angle, c.skew);
        EXPECT_NEAR(centre.x(), expected.x(), 1.0)
            << "own " << c.own << " rotation " << c.rotation << " skew " << c.skew;
        EXPECT_NEAR(centre.y(), expected.y(), 1.0)
            << "own " << c.own << " rotation " << c.rotation << " skew " << c.skew;
        // The square covers 60 × 60 = 3600 pixels at this scale; a skew only blurs its edges.
        EXPECT_NEAR(count, 3600, 150);
    }
}

TEST_F(PageRendererTest, ScaleComesFromTheWidthAndThePageIsCentred) {
    const PdfPage p = markedPage();
    const QImage image = internal::PageRenderer::image(p, 0, 0, 300); // 200 × 300: half scale
    EXPECT_EQ(image.size(), QSize(200, 300));
    const auto [centre, count] = blob(image, isRed);
    EXPECT_NEAR(centre.x(), 45, 1);
    EXPECT_NEAR(centre.y(), 45, 1);
    EXPECT_NEAR(count, 900, 60);
}

TEST_F(PageRendererTest, ContentOutsideTheCropBoxIsClipped) {
    VectorPage cropped{pageSize};
    cropped.cropBox = QRectF(100, 100, 200, 300);
    // The box spans x 100 to 300 and y 100 to 400 in PDF space, so positions count from x = 100
    // and down from y = 400. The first square is centred at (130 - 100, 400 - 360) = (30, 40). Of
    // the second only x 100 to 110 remains, centred at (5, 150), and of the third only y 390 to
    // 400, centred at (100, 5).
    cropped.marks = {
        {{120, 350, 20, 20}, Qt::red}, {{90, 240, 20, 20}, Qt::red}, {{190, 390, 20, 40}, Qt::red}};
    const PdfPage p = page({cropped});
    EXPECT_EQ(internal::PageRenderer::size(p, 90), QSizeF(300, 200));
    for (const double skew : {0.0, 2.0}) {
        const QImage image = internal::PageRenderer::image(p, 0, skew, 300);
        ASSERT_EQ(image.size(), QSize(200, 300));
        const auto [centre, count] = blob(image, isRed);
        // the inner square, and the halves inside the box of the squares across its left and top edges
        EXPECT_NEAR(count, 400 + 200 + 200, 40) << skew;
        const QPointF inner = expectedPosition({30, 40}, {200, 300}, 0, skew);
        const QPointF left = expectedPosition({5, 150}, {200, 300}, 0, skew);
        const QPointF top = expectedPosition({100, 5}, {200, 300}, 0, skew);
        // Each part weighs as much as its area. Without skew the mean is (41.25, 58.75).
        const QPointF mean = (inner * 400 + left * 200 + top * 200) / 800;
        EXPECT_NEAR(centre.x(), mean.x(), 1.5) << skew;
        EXPECT_NEAR(centre.y(), mean.y(), 1.5) << skew;
    }
}

TEST_F(PageRendererTest, SkewLeavesWhiteCorners) {
    VectorPage black{pageSize};
    black.marks = {{QRectF(QPointF(0, 0), pageSize), Qt::black}};
    const PdfPage p = page({black});
    const QImage straight = internal::PageRenderer::image(p, 0, 0, 600);
    const QImage skewed = internal::PageRenderer::image(p, 0, 5, 600);
    EXPECT_EQ(straight.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(skewed.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(skewed.pixel(399, 599), qRgb(255, 255, 255));
    EXPECT_EQ(skewed.pixel(200, 300), qRgb(0, 0, 0));

    const internal::GrayImage gray = internal::PageRenderer::gray(p, 90, 5, 600);
    EXPECT_EQ(gray.pixels.front(), 255);
    // Rows follow each other without padding. The quarter turn makes the image 600 × 400, so the
    // centre is at 600 × 200 + 300 = 120300.
    EXPECT_EQ(gray.pixels[size_t(gray.width) * size_t(gray.height / 2) + size_t(gray.width / 2)], 0);
}

TEST_F(PageRendererTest, GrayIsDrawnLikeTheColourImage) {
    const PdfPage p = markedPage(90);
    for (const int rotation : {0, 90, 180}) {
        const QImage colour = internal::PageRenderer::image(p, rotation, 1.5, 500);
        const internal::GrayImage gray = internal::PageRenderer::gray(p, rotation, 1.5, 500);
        ASSERT_EQ(QSize(gray.width, gray.height), colour.size());
        ASSERT_EQ(gray.pixels.size(), size_t(gray.width) * size_t(gray.height));
        // QImage uses the vector's memory without copying it, so gray must outlive it. The row
        // length has to be given: a width of 333 would otherwise be read as rows padded to 336
        // bytes.
        const QImage grayImage(gray.pixels.data(), gray.width, gray.height, gray.width,
                               QImage::Format_Grayscale8);
        const auto [grayCentre, grayCount] = blob(grayImage, [](QRgb pixel) { return qGray(pixel) < 128; });
        const auto [colourCentre, colourCount] = blob(colour, isRed);
        EXPECT_NEAR(grayCentre.x(), colourCentre.x(), 0.5) << rotation;
        EXPECT_NEAR(grayCentre.y(), colourCentre.y(), 0.5) << rotation;
        EXPECT_NEAR(grayCount, colourCount, 40) << rotation;
        EXPECT_EQ(gray.pixels.front(), 255);
        EXPECT_EQ(gray.pixels.back(), 255);
    }
}

TEST_F(PageRendererTest, Mirror) {
    QImage image(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y, qRgb(x * 100, y * 100, 7));
    const QImage mirror = internal::PageRenderer::mirrored(image);
    ASSERT_EQ(mirror.size(), image.size());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(mirror.pixel(x, y), image.pixel(2 - x, y));
    EXPECT_TRUE(internal::PageRenderer::mirrored(QImage()).isNull());
}

TEST_F(PageRendererTest, DegeneratePagesGiveNeutralResults) {
    // No size at all, no width, an absurd long edge: no bitmap, or a white one.
    const PdfPage empty = page({VectorPage{{0, 0}}});
    EXPECT_TRUE(internal::PageRenderer::image(empty, 0, 0, 240).isNull());
    EXPECT_EQ(internal::PageRenderer::pixelSize(empty, 0, 240), QSize(1, 1));
    const internal::GrayImage white = internal::PageRenderer::gray(empty, 0, 0, 240);
    EXPECT_EQ(white.pixels, std::vector<uint8_t>{255});

    VectorPage thin{{0, 100}};
    thin.marks = {{{0, 0, 10, 10}, Qt::black}};
    const PdfPage line = page({thin});
    EXPECT_TRUE(internal::PageRenderer::image(line, 0, 0, 240).isNull());
    const internal::GrayImage column = internal::PageRenderer::gray(line, 0, 0, 240);
    EXPECT_EQ(QSize(column.width, column.height), QSize(1, 240));
    // Parentheses make 240 elements of 255; braces would make a list of two values.
    EXPECT_EQ(column.pixels, std::vector<uint8_t>(240, 255));

    const PdfPage a4Page = page({VectorPage{}});
    EXPECT_TRUE(internal::PageRenderer::image(a4Page, 0, 0, 1e12).isNull());
    const internal::GrayImage tiny = internal::PageRenderer::gray(a4Page, 0, 0, 1e12);
    EXPECT_EQ(tiny.pixels.size(), size_t(tiny.width) * size_t(tiny.height));
}

TEST_F(PageRendererTest, HugeImagesAndHugePagesRender) {
    const Dossier huge(writeFile(dir.path(), "huge.pdf", hugeImagePdf()));
    const internal::GrayImage gray = internal::PageRenderer::gray(*huge.page(0), 0, 0, 1100);
    EXPECT_EQ(QSize(gray.width, gray.height), QSize(778, 1100));

    VectorPage big{{14400, 14400}}; // 200 × 200 inches
    // The mark is centred at 7200, the middle of the page, so it must appear at 2300 / 2 = 1150.
    big.marks = {{{7000, 7000, 400, 400}, Qt::red}};
    const QImage image = internal::PageRenderer::image(page({big}), 0, 0, 2300);
    EXPECT_EQ(image.size(), QSize(2300, 2300));
    EXPECT_NEAR(blob(image, isRed).first.x(), 1150, 1);
}
