#include "FolvanCore/internal/analysis/CardRegions.h"

#include "FolvanCore/internal/analysis/Leptonica.h"

#include <QSizeF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace folvan::internal {

namespace {

constexpr double a4LongMm = 297;
constexpr double a4Ratio = 297.0 / 210.0;
constexpr double ratioTolerance = 0.05;

// The cards looked for, in millimetres.
constexpr QSizeF cardSizesMm[] = {{85.6, 54}, {105, 74}};
// A region's box may fall short of its card's edges (a card printed with a white margin) or pass them a
// little (its shadow on the copy).
constexpr double smallestShare = 0.8;
constexpr double largestShare = 1.1;
constexpr int mostCards = 2;

// The page is looked at in cells of this many pixels square: a cell is marked when markPixels of its
// pixels or more are darker than markLevel (print, a card's guilloche; not paper, nor the single grey
// specks of its grain). Marked cells closer than joinMm are joined into one region.
constexpr int cellPixels = 4;
constexpr int markLevel = 225;
constexpr int markPixels = 3;
constexpr double joinMm = 3;
// Ink is what is darker than inkLevel; the cards must hold all but this share of it. The page's outer
// band (a scanner's edge, binder holes) is left out.
constexpr int inkLevel = 160;
constexpr double strayInkShare = 0.1;
constexpr double borderShare = 0.04;

bool isA4(const GrayImage& page) {
    const double ratio = double(std::max(page.width, page.height)) / std::min(page.width, page.height);
    return std::abs(ratio - a4Ratio) <= ratioTolerance;
}

bool cardSized(QSizeF sizeMm) {
    const QSizeF box(std::max(sizeMm.width(), sizeMm.height()), std::min(sizeMm.width(), sizeMm.height()));
    return std::any_of(std::begin(cardSizesMm), std::end(cardSizesMm), [&](QSizeF card) {
        return box.width() >= smallestShare * card.width() && box.width() <= largestShare * card.width() &&
               box.height() >= smallestShare * card.height() && box.height() <= largestShare * card.height();
    });
}

// The marked cells of the page, one bit each.
LeptPix markedCells(const GrayImage& page) {
    const int width = (page.width + cellPixels - 1) / cellPixels;
    const int height = (page.height + cellPixels - 1) / cellPixels;
    LeptPix cells(pixCreate(width, height, 1));
    if (!cells)
        return cells;
    std::vector<uint8_t> dark(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < page.height; ++y) {
        const uint8_t* row = page.pixels.data() + std::size_t(y) * std::size_t(page.width);
        uint8_t* counts = dark.data() + std::size_t(y / cellPixels) * std::size_t(width);
        for (int x = 0; x < page.width; ++x)
            if (row[x] < markLevel)
                ++counts[x / cellPixels];
    }
    l_uint32* data = pixGetData(cells.get());
    const int wordsPerLine = pixGetWpl(cells.get());
    for (int y = 0; y < height; ++y) {
        l_uint32* line = data + std::size_t(y) * std::size_t(wordsPerLine);
        for (int x = 0; x < width; ++x)
            if (dark[std::size_t(y) * std::size_t(width) + std::size_t(x)] >= markPixels)
                SET_DATA_BIT(line, x);
    }
    return cells;
}

} // namespace

std::vector<QRect> cardRegions(const GrayImage& page) {
    if (page.width < 1 || page.height < 1 || !isA4(page))
        return {};
    const double pixelsPerMm = std::max(page.width, page.height) / a4LongMm;
    const LeptPix cells = markedCells(page);
    if (!cells)
        return {};
    const int join = std::max(1, int(std::lround(joinMm * pixelsPerMm / cellPixels))) | 1;
    const LeptPix joined(pixCloseSafeBrick(nullptr, cells.get(), join, join));
    if (!joined)
        return {};
    const LeptBoxa boxes(pixConnCompBB(joined.get(), 8));
    if (!boxes)
        return {};

    std::vector<QRect> cards;
    for (int i = 0; i < boxaGetCount(boxes.get()); ++i) {
        l_int32 x = 0, y = 0, w = 0, h = 0;
        if (boxaGetBoxGeometry(boxes.get(), i, &x, &y, &w, &h) != 0)
            continue;
        const QRect box = QRect(x * cellPixels, y * cellPixels, w * cellPixels, h * cellPixels)
                              .intersected(QRect(0, 0, page.width, page.height));
        if (cardSized(QSizeF(box.size()) / pixelsPerMm))
            cards.push_back(box);
    }
    if (cards.empty() || int(cards.size()) > mostCards)
        return {};

    // The cards must hold the page's ink.
    const int borderX = int(page.width * borderShare);
    const int borderY = int(page.height * borderShare);
    long inside = 0;
    long outside = 0;
    for (int y = borderY; y < page.height - borderY; ++y) {
        const uint8_t* row = page.pixels.data() + std::size_t(y) * std::size_t(page.width);
        for (int x = borderX; x < page.width - borderX; ++x) {
            if (row[x] >= inkLevel)
                continue;
            const bool inCard = std::any_of(cards.begin(), cards.end(),
                                            [&](const QRect& card) { return card.contains(x, y); });
            ++(inCard ? inside : outside);
        }
    }
    if (inside == 0 || double(outside) > strayInkShare * double(inside + outside))
        return {};
    std::sort(cards.begin(), cards.end(),
              [](const QRect& a, const QRect& b) { return a.width() * a.height() > b.width() * b.height(); });
    return cards;
}

} // namespace folvan::internal
