#include "FolvanCore/internal/analysis/SheetOutline.h"

#include "FolvanCore/internal/analysis/Leptonica.h"

#include <QLineF>
#include <QPainter>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace folvan::internal {

namespace {

// The outer band looked at, as a share of the page's short side, and the middle, a share of each side.
constexpr double bandShare = 0.03;
constexpr double middleShare = 0.5;
// Samples taken about this many times along the page's long side.
constexpr int samplesAlong = 700;
// The paper is the level this share of the middle's samples reach or pass (text lowers the others); the
// surface is the band's median. They must lie this many grey levels apart, and this share of the band
// must be darker than the level halfway.
constexpr double paperQuantile = 0.9;
constexpr int leastContrast = 60;
constexpr double surfaceShare = 0.6;
// The outline is found on a copy of the page this many cells along its long side.
constexpr int cellsAlong = 600;
// The sheet covers at least this share of the page, fills at least this share of its outline (its print
// leaves holes), and each of its corners is within this many degrees of a right angle.
constexpr double leastPageShare = 0.2;
constexpr double leastFill = 0.75;
constexpr double cornerTolerance = 30;

// The grey level that share of the histogram's samples lie below.
int quantile(const std::array<long, 256>& histogram, double share) {
    long total = 0;
    for (const long count : histogram)
        total += count;
    const double wanted = share * double(total);
    long seen = 0;
    for (int level = 0; level < 256; ++level) {
        seen += histogram[std::size_t(level)];
        if (double(seen) > wanted)
            return level;
    }
    return 255;
}

double area(const SheetCorners& corners) {
    double twice = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const QPointF& a = corners[i];
        const QPointF& b = corners[(i + 1) % corners.size()];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return std::abs(twice) / 2;
}

bool fairAngles(const SheetCorners& corners) {
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const QLineF in(corners[i], corners[(i + 3) % corners.size()]);
        const QLineF out(corners[i], corners[(i + 1) % corners.size()]);
        if (in.length() < 1 || out.length() < 1)
            return false;
        const double angle = out.angleTo(in); // counter-clockwise, 0..360
        const double inner = std::min(angle, 360 - angle);
        if (std::abs(inner - 90) > cornerTolerance)
            return false;
    }
    return true;
}

} // namespace

std::optional<int> photoThreshold(const GrayImage& page) {
    if (page.width < 16 || page.height < 16 ||
        page.pixels.size() < std::size_t(page.width) * std::size_t(page.height))
        return std::nullopt;
    const int step = std::max(1, std::max(page.width, page.height) / samplesAlong);
    const int band = std::max(2, int(bandShare * std::min(page.width, page.height)));
    const auto at = [&](int x, int y) {
        return page.pixels[std::size_t(y) * std::size_t(page.width) + std::size_t(x)];
    };
    std::array<long, 256> border{};
    for (int y = 0; y < page.height; y += step) {
        const bool edgeRow = y < band || y >= page.height - band;
        for (int x = 0; x < page.width; x += step)
            if (edgeRow || x < band || x >= page.width - band)
                ++border[at(x, y)];
    }
    std::array<long, 256> middle{};
    const int left = int(page.width * (1 - middleShare) / 2);
    const int top = int(page.height * (1 - middleShare) / 2);
    for (int y = top; y < page.height - top; y += step)
        for (int x = left; x < page.width - left; x += step)
            ++middle[at(x, y)];
    const int surface = quantile(border, 0.5);
    const int paper = quantile(middle, paperQuantile);
    if (paper - surface < leastContrast)
        return std::nullopt;
    const int threshold = (paper + surface) / 2;
    long darker = 0;
    long total = 0;
    for (int level = 0; level < 256; ++level) {
        total += border[std::size_t(level)];
        if (level < threshold)
            darker += border[std::size_t(level)];
    }
    if (double(darker) < surfaceShare * double(total))
        return std::nullopt;
    return threshold;
}

std::optional<SheetCorners> sheetOutline(const GrayImage& page) {
    const std::optional<int> threshold = photoThreshold(page);
    if (!threshold)
        return std::nullopt;
    // The light cells: those whose mean is above the threshold.
    const int cell = std::max(1, (std::max(page.width, page.height) + cellsAlong - 1) / cellsAlong);
    const int width = page.width / cell;
    const int height = page.height / cell;
    LeptPix light(pixCreate(width, height, 1));
    if (!light)
        return std::nullopt;
    std::vector<long> sums(static_cast<std::size_t>(width));
    l_uint32* data = pixGetData(light.get());
    const int wordsPerLine = pixGetWpl(light.get());
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int dy = 0; dy < cell; ++dy) {
            const uint8_t* row = page.pixels.data() + std::size_t(y * cell + dy) * std::size_t(page.width);
            for (int x = 0; x < width * cell; ++x)
                sums[std::size_t(x / cell)] += row[x];
        }
        l_uint32* line = data + std::size_t(y) * std::size_t(wordsPerLine);
        for (int x = 0; x < width; ++x)
            if (sums[std::size_t(x)] > long(*threshold) * cell * cell)
                SET_DATA_BIT(line, x);
    }
    // Specks and thin bridges to light spots of the surface are cut off.
    const LeptPix opened(pixOpenBrick(nullptr, light.get(), 3, 3));
    if (!opened)
        return std::nullopt;
    PIXA* rawParts = nullptr;
    const LeptBoxa boxes(pixConnComp(opened.get(), &rawParts, 8));
    const LeptPixa parts(rawParts);
    if (!boxes || !parts)
        return std::nullopt;
    int largest = -1;
    long largestArea = 0;
    for (int i = 0; i < boxaGetCount(boxes.get()); ++i) {
        l_int32 x = 0, y = 0, w = 0, h = 0;
        if (boxaGetBoxGeometry(boxes.get(), i, &x, &y, &w, &h) == 0 && long(w) * h > largestArea) {
            largestArea = long(w) * h;
            largest = i;
        }
    }
    if (largest < 0)
        return std::nullopt;
    l_int32 left = 0, top = 0, w = 0, h = 0;
    boxaGetBoxGeometry(boxes.get(), largest, &left, &top, &w, &h);
    const LeptPix part(pixaGetPix(parts.get(), largest, L_CLONE));
    if (!part)
        return std::nullopt;

    // The corners are the points lying furthest along the diagonals: a quadrilateral turned by less than
    // 45 degrees has one corner furthest each way.
    std::array<QPoint, 4> corners;
    std::array<long, 4> best{};
    best.fill(std::numeric_limits<long>::min());
    long count = 0;
    const l_uint32* partData = pixGetData(part.get());
    const int partWords = pixGetWpl(part.get());
    for (int y = 0; y < h; ++y) {
        const l_uint32* line = partData + std::size_t(y) * std::size_t(partWords);
        for (int x = 0; x < w; ++x) {
            if (!GET_DATA_BIT(line, x))
                continue;
            ++count;
            const long px = left + x;
            const long py = top + y;
            const std::array<long, 4> along = {-px - py, px - py, px + py, py - px};
            for (std::size_t c = 0; c < 4; ++c)
                if (along[c] > best[c]) {
                    best[c] = along[c];
                    corners[c] = QPoint(int(px), int(py));
                }
        }
    }
    SheetCorners sheet;
    for (std::size_t c = 0; c < 4; ++c)
        sheet[c] = (QPointF(corners[c]) + QPointF(0.5, 0.5)) * cell;
    const double cellArea = double(cell) * cell;
    if (count * cellArea < leastPageShare * page.width * page.height ||
        count * cellArea < leastFill * area(sheet) || !fairAngles(sheet))
        return std::nullopt;
    return sheet;
}

double sheetTilt(const SheetCorners& corners) {
    const auto degrees = [](QPointF from, QPointF to) {
        return std::atan2(to.y() - from.y(), to.x() - from.x()) * 180 / std::numbers::pi;
    };
    const double top = degrees(corners[0], corners[1]);
    const double bottom = degrees(corners[3], corners[2]);
    const double left = degrees(corners[0], corners[3]) - 90;
    const double right = degrees(corners[1], corners[2]) - 90;
    return std::round((top + bottom + left + right) / 4 * 100) / 100;
}

QImage flattenedSheet(const GrayImage& page, const SheetCorners& corners, double longEdge) {
    const double width =
        (QLineF(corners[0], corners[1]).length() + QLineF(corners[3], corners[2]).length()) / 2;
    const double height =
        (QLineF(corners[0], corners[3]).length() + QLineF(corners[1], corners[2]).length()) / 2;
    if (width < 1 || height < 1 || page.pixels.size() < std::size_t(page.width) * std::size_t(page.height))
        return {};
    const double scale = longEdge / std::max(width, height);
    const QSizeF size(width * scale, height * scale);
    QTransform transform;
    const QPolygonF outline{corners[0], corners[1], corners[2], corners[3]};
    const QPolygonF target{QPointF(0, 0), QPointF(size.width(), 0), QPointF(size.width(), size.height()),
                           QPointF(0, size.height())};
    if (!QTransform::quadToQuad(outline, target, transform))
        return {};
    const QImage source(page.pixels.data(), page.width, page.height, page.width, QImage::Format_Grayscale8);
    QImage flat(size.toSize(), QImage::Format_RGB32);
    if (flat.isNull())
        return {};
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(transform);
        painter.drawImage(QPointF(0, 0), source);
    }
    return flat.convertToFormat(QImage::Format_Grayscale8);
}

} // namespace folvan::internal
