#include "FolvanCore/internal/analysis/StrayMarks.h"

#include "FolvanCore/internal/analysis/Straighten.h"

#include "FolvanCore/internal/analysis/Leptonica.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace folvan::internal {

namespace {

// Sizes are in millimetres of an A4 sheet, whose short side is 210 mm, whatever way up the page is.
constexpr double shortSideMm = 210;
// A pixel at or below this grey belongs to a mark; a little lighter than the lightest grey the blank
// test counts, so that a shadow's soft border stays joined to the shadow.
constexpr int markGrey = 220;
// The lightest grey the blank test counts.
constexpr int countedGrey = 209;
// A mark reaching this close to the edge of the bitmap runs off the sheet.
constexpr double edgeMm = 1;
// Binder holes (centred up to 15 mm in, 8 mm across) and staples lie within this band along the edges.
constexpr double outerBandMm = 25;
// A binder hole: a filled, roughly round blob 4 to 10 mm across.
constexpr double holeMinMm = 4;
constexpr double holeMaxMm = 10;
constexpr double holeMaxAspect = 1.4;
constexpr double holeMinFill = 0.45;
// The shadow of a binder hole on a light scanner lid: a grey crescent or part of a disc, its long side 4
// to 10 mm (the hole's width), every pixel but a few within the hole's disc (a little loose for the
// ragged edge of a scan).
constexpr double crescentInside = 0.97;
constexpr double crescentLooseness = 1.1;
// A staple: a straight stroke 5 to 20 mm long and at most 1.5 mm thick. Straight: its pixels spread
// across its length no more than a slightly bent 1.5 mm stroke's do (a standard deviation of 0.43 mm
// when straight); handwritten initials, as thin but winding, spread over the height of their letters.
constexpr double stapleMinMm = 5;
constexpr double stapleMaxMm = 20;
constexpr double stapleMaxThicknessMm = 1.5;
constexpr double stapleMaxSpreadMm = 0.75;
// Inside the outer band, a page with more than this share of counted pixels carries content.
constexpr double centreInkLimit = 0.01;
// A mark this long or wide inside the blank test's margins that is not stray is something written (a
// page number, initials): larger than dust.
constexpr double legibleMm = 1.5;
// The blank test's margin, a share of the width and of the height.
constexpr double blankMargin = 0.025;

using Pix = LeptPix;

// The 1-bit mask of the page's mark pixels (1 = mark), as Leptonica stores it.
Pix markMask(const GrayImage& page) {
    Pix mask(pixCreate(page.width, page.height, 1));
    if (!mask)
        return mask;
    l_uint32* data = pixGetData(mask.get());
    const int wordsPerLine = pixGetWpl(mask.get());
    for (int y = 0; y < page.height; ++y) {
        const std::uint8_t* row = page.pixels.data() + std::size_t(y) * std::size_t(page.width);
        l_uint32* line = data + std::size_t(y) * std::size_t(wordsPerLine);
        for (int x = 0; x < page.width; ++x)
            if (row[x] <= markGrey)
                line[x >> 5] |= 0x80000000u >> (x & 31);
    }
    return mask;
}

struct Geometry {
    int width;
    int height;
    double mm; // pixels per millimetre
};

// Share of the component's pixels (1 in its own bitmap, placed at its box) within radius of centre.
double shareWithin(PIX* component, double cx, double cy, double radius) {
    const int w = pixGetWidth(component);
    const int h = pixGetHeight(component);
    const l_uint32* data = pixGetData(component);
    const int wordsPerLine = pixGetWpl(component);
    std::int64_t all = 0, within = 0;
    for (int y = 0; y < h; ++y) {
        const l_uint32* line = data + std::size_t(y) * std::size_t(wordsPerLine);
        for (int x = 0; x < w; ++x) {
            if (!GET_DATA_BIT(line, x))
                continue;
            ++all;
            within += std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius ? 1 : 0;
        }
    }
    return all == 0 ? 0 : double(within) / double(all);
}

// The standard deviation of the component's pixels across their main direction, in pixels.
double spreadAcross(PIX* component) {
    const int w = pixGetWidth(component);
    const int h = pixGetHeight(component);
    const l_uint32* data = pixGetData(component);
    const int wordsPerLine = pixGetWpl(component);
    double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (int y = 0; y < h; ++y) {
        const l_uint32* line = data + std::size_t(y) * std::size_t(wordsPerLine);
        for (int x = 0; x < w; ++x) {
            if (!GET_DATA_BIT(line, x))
                continue;
            n += 1;
            sx += x;
            sy += y;
            sxx += double(x) * x;
            syy += double(y) * y;
            sxy += double(x) * y;
        }
    }
    if (n == 0)
        return 0;
    const double vx = sxx / n - (sx / n) * (sx / n);
    const double vy = syy / n - (sy / n) * (sy / n);
    const double cxy = sxy / n - (sx / n) * (sy / n);
    // The smaller eigenvalue of the covariance: the variance across the main axis.
    const double across = (vx + vy) / 2 - std::sqrt((vx - vy) * (vx - vy) / 4 + cxy * cxy);
    return std::sqrt(std::max(0.0, across));
}

// A crescent or part of a disc whose long side is a hole's width: its pixels lie in the disc that has
// the long side as a diameter and runs along its box's outer or inner side, or in the one centred on
// the box (a part cut off by a chord).
bool isHoleShadow(const Geometry& page, PIX* component, int w, int h) {
    const double longSide = std::max(w, h);
    if (longSide < holeMinMm * page.mm || longSide > holeMaxMm * page.mm)
        return false;
    const double radius = crescentLooseness * longSide / 2 + 1;
    const bool wide = w >= h;
    const double across = wide ? h : w; // the short side, across which the disc's centre is sought
    for (const double offset : {longSide / 2, across / 2, across - longSide / 2}) {
        const double cx = wide ? w / 2.0 : offset;
        const double cy = wide ? offset : h / 2.0;
        if (shareWithin(component, cx, cy, radius) >= crescentInside)
            return true;
    }
    return false;
}

bool isStray(const Geometry& page, PIX* component, int x, int y, int w, int h, l_int32 area) {
    const double edge = std::max(1.0, edgeMm * page.mm);
    if (x <= edge || y <= edge || x + w >= page.width - edge || y + h >= page.height - edge)
        return true;
    const double band = outerBandMm * page.mm;
    const bool inBand = x + w <= band || y + h <= band || x >= page.width - band || y >= page.height - band;
    if (!inBand)
        return false;
    const double shortSide = std::min(w, h);
    const double longSide = std::max(w, h);
    const bool hole = shortSide >= holeMinMm * page.mm && longSide <= holeMaxMm * page.mm &&
                      longSide <= holeMaxAspect * shortSide && area >= holeMinFill * double(w) * double(h);
    if (hole)
        return true;
    const double length = std::hypot(w, h);
    const bool staple = length >= stapleMinMm * page.mm && length <= stapleMaxMm * page.mm &&
                        double(area) <= stapleMaxThicknessMm * page.mm * length &&
                        spreadAcross(component) <= stapleMaxSpreadMm * page.mm;
    return staple || isHoleShadow(page, component, w, h);
}

// Share of the counted pixels in the page's centre, inside the outer band.
double centreInk(const GrayImage& page, double mm) {
    const int band = int(outerBandMm * mm);
    const int left = band, right = page.width - band, top = band, bottom = page.height - band;
    if (left >= right || top >= bottom)
        return 0;
    std::int64_t counted = 0;
    for (int y = top; y < bottom; ++y) {
        const std::uint8_t* row = page.pixels.data() + std::size_t(y) * std::size_t(page.width);
        counted += std::count_if(row + left, row + right, [](std::uint8_t v) { return v <= countedGrey; });
    }
    return double(counted) / (double(right - left) * double(bottom - top));
}

// The page's marks sorted: the stray ones erased from a copy, and whether any mark left inside the
// blank test's margins is large enough to be something written.
struct SortedMarks {
    GrayImage cleaned;
    bool writing = false;
};

SortedMarks sortMarks(const GrayImage& page) {
    SortedMarks sorted{page, false};
    GrayImage& cleaned = sorted.cleaned;
    if (page.width < 1 || page.height < 1 ||
        page.pixels.size() < std::size_t(page.width) * std::size_t(page.height))
        return sorted;
    const Pix mask = markMask(page);
    if (!mask)
        return sorted;
    PIXA* rawComponents = nullptr;
    const LeptBoxa boxes(pixConnComp(mask.get(), &rawComponents, 8));
    const LeptPixa components(rawComponents);
    if (!boxes || !components)
        return sorted;

    const Geometry geometry{page.width, page.height, std::min(page.width, page.height) / shortSideMm};
    const int count = pixaGetCount(components.get());
    for (int i = 0; i < count; ++i) {
        l_int32 x = 0, y = 0, w = 0, h = 0;
        if (boxaGetBoxGeometry(boxes.get(), i, &x, &y, &w, &h) != 0)
            continue;
        const Pix component(pixaGetPix(components.get(), i, L_CLONE));
        l_int32 area = 0;
        if (!component || pixCountPixels(component.get(), &area, nullptr) != 0)
            continue;
        if (!isStray(geometry, component.get(), x, y, w, h, area)) {
            const int marginX = int(page.width * blankMargin);
            const int marginY = int(page.height * blankMargin);
            const bool inside =
                x + w > marginX && x < page.width - marginX && y + h > marginY && y < page.height - marginY;
            if (inside && std::max(w, h) >= legibleMm * geometry.mm)
                sorted.writing = true;
            continue;
        }
        const l_uint32* data = pixGetData(component.get());
        const int wordsPerLine = pixGetWpl(component.get());
        for (int dy = 0; dy < h; ++dy) {
            const l_uint32* line = data + std::size_t(dy) * std::size_t(wordsPerLine);
            std::uint8_t* row = cleaned.pixels.data() + std::size_t(y + dy) * std::size_t(page.width) + x;
            for (int dx = 0; dx < w; ++dx)
                if (GET_DATA_BIT(line, dx))
                    row[dx] = 255;
        }
    }
    return sorted;
}

} // namespace

GrayImage withoutStrayMarks(const GrayImage& page) {
    return sortMarks(page).cleaned;
}

bool blankOnceStrayMarksErased(const GrayImage& page) {
    const double mm = std::min(page.width, page.height) / shortSideMm;
    if (page.width < 1 || page.height < 1 || centreInk(page, mm) > centreInkLimit)
        return false;
    const SortedMarks sorted = sortMarks(page);
    return !sorted.writing && Straighten::looksBlank(sorted.cleaned);
}

} // namespace folvan::internal
