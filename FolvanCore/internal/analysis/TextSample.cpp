#include "FolvanCore/internal/analysis/TextSample.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace folvan::internal {

namespace {

constexpr int inkLevel = 139; // the skew estimator's level for ink
constexpr int sampleStep = 2; // every other pixel along and across the lines
// A row (or column) with at most this share of the page's densest one is a gap between lines.
constexpr double gapShare = 0.05;
// How far an edge of the band may move out to reach a gap: about one line of body text on a page.
constexpr double edgeReach = 0.02;

// Dark samples per row (rowsOfText) or per column of the bitmap.
std::vector<int> inkProfile(const GrayImage& page, bool rowsOfText) {
    std::vector<int> profile(size_t(rowsOfText ? page.height : page.width), 0);
    for (int y = 0; y < page.height; y += rowsOfText ? 1 : sampleStep) {
        const uint8_t* row = page.pixels.data() + size_t(y) * size_t(page.width);
        for (int x = 0; x < page.width; x += rowsOfText ? sampleStep : 1)
            if (row[x] <= inkLevel)
                ++profile[size_t(rowsOfText ? y : x)];
    }
    return profile;
}

} // namespace

std::optional<TextBand> densestBand(const GrayImage& page, bool rowsOfText, double share) {
    const std::vector<int> profile = inkProfile(page, rowsOfText);
    const int extent = int(profile.size());
    const int length = std::clamp(int(std::lround(share * extent)), 1, extent);
    if (extent == 0 || length == extent)
        return std::nullopt;
    long window = 0;
    for (int i = 0; i < length; ++i)
        window += profile[size_t(i)];
    long best = window;
    int start = 0;
    for (int i = length; i < extent; ++i) {
        window += profile[size_t(i)] - profile[size_t(i - length)];
        if (window > best) {
            best = window;
            start = i - length + 1;
        }
    }
    if (best == 0)
        return std::nullopt;
    const int gap = int(gapShare * *std::max_element(profile.begin(), profile.end()));
    const int reach = std::max(1, int(std::lround(edgeReach * extent)));
    int from = start;
    for (int i = start; i >= std::max(0, start - reach); --i) {
        if (profile[size_t(i)] <= gap) {
            from = i;
            break;
        }
    }
    int to = start + length; // exclusive
    for (int i = to - 1; i < std::min(extent, to + reach); ++i) {
        if (profile[size_t(i)] <= gap) {
            to = i + 1;
            break;
        }
    }
    return TextBand{rowsOfText, double(from) / extent, double(to) / extent};
}

QImage bandAtTop(const QImage& page, const TextBand& band, int quarterTurns, double& rowsShare) {
    rowsShare = 0;
    if (page.isNull())
        return page;
    const int extent = band.rows ? page.height() : page.width();
    const int from = std::clamp(int(std::floor(band.from * extent)), 0, extent);
    const int to = std::clamp(int(std::ceil(band.to * extent)), from, extent);
    const QImage cut = band.rows ? page.copy(0, from, page.width(), to - from)
                                 : page.copy(from, 0, to - from, page.height());
    const QImage turned =
        quarterTurns % 4 == 0 ? cut : cut.transformed(QTransform().rotate(90 * quarterTurns));
    const bool sideways = quarterTurns % 2 != 0;
    QImage sample(sideways ? page.height() : page.width(), sideways ? page.width() : page.height(),
                  page.format());
    if (sample.isNull() || turned.isNull())
        return {};
    sample.fill(Qt::white);
    {
        QPainter painter(&sample);
        painter.drawImage(0, 0, turned);
    }
    rowsShare = double(turned.height()) / sample.height();
    return sample;
}

} // namespace folvan::internal
