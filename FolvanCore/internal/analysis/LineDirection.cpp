#include "FolvanCore/internal/analysis/LineDirection.h"

#include "FolvanCore/internal/analysis/Straighten.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace folvan::internal {

namespace {

constexpr int gridLongEdge = 600; // samples on the long side of the bitmap
constexpr int darkLevel = 139;    // the skew estimator's level for ink
constexpr int minimumDark = 400;  // fewer dark samples: too little ink to judge
constexpr double angleStep = 0.5; // degrees
// One profile must be this many times as sharp as the other. Lines of text give ratios of three and
// more; the share is kept well above the ratios that pictures, tables and single words give.
constexpr double clearRatio = 2.0;

struct Samples {
    std::vector<int> x;
    std::vector<int> y;
    int columns = 0;
    int rows = 0;
};

Samples darkSamples(const GrayImage& image) {
    Samples samples;
    const int step = std::max(1, std::max(image.width, image.height) / gridLongEdge);
    samples.columns = image.width / step;
    samples.rows = image.height / step;
    for (int r = 0; r < samples.rows; ++r) {
        const uint8_t* row = image.pixels.data() + size_t(r) * size_t(step) * size_t(image.width);
        for (int c = 0; c < samples.columns; ++c) {
            if (row[size_t(c) * size_t(step)] <= darkLevel) {
                samples.x.push_back(c);
                samples.y.push_back(r);
            }
        }
    }
    return samples;
}

// How sharply the samples gather when projected across the direction at angle degrees from the rows
// (across = true) or from the columns: the sum of the squared bin counts, scaled so that samples
// spread evenly over the extent of the bitmap in that direction give 1.
double sharpness(const Samples& samples, double angle, bool across) {
    const double radians = angle * std::numbers::pi / 180;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const int extent = samples.columns + samples.rows + 2;
    std::vector<int> bins(size_t(2 * extent), 0);
    for (size_t i = 0; i < samples.x.size(); ++i) {
        const double x = samples.x[i];
        const double y = samples.y[i];
        const double p = across ? y * c - x * s : x * c + y * s;
        const long bin = std::lround(p) + extent;
        if (bin >= 0 && bin < 2 * extent)
            ++bins[size_t(bin)];
    }
    double sum = 0;
    for (int count : bins)
        sum += double(count) * count;
    const double n = double(samples.x.size());
    return sum * (across ? samples.rows : samples.columns) / (n * n);
}

double bestSharpness(const Samples& samples, bool across) {
    double best = 0;
    const int steps = int(std::lround(2 * Straighten::maxSkew / angleStep));
    for (int k = 0; k <= steps; ++k)
        best = std::max(best, sharpness(samples, -Straighten::maxSkew + k * angleStep, across));
    return best;
}

} // namespace

LineDirection lineDirection(const GrayImage& image) {
    const Samples samples = darkSamples(image);
    const auto total = size_t(samples.columns) * size_t(samples.rows);
    if (samples.x.size() < size_t(minimumDark) || samples.x.size() > total / 4)
        return LineDirection::unclear;
    const double acrossSharpness = bestSharpness(samples, true);
    const double downSharpness = bestSharpness(samples, false);
    if (acrossSharpness >= clearRatio * downSharpness)
        return LineDirection::across;
    if (downSharpness >= clearRatio * acrossSharpness)
        return LineDirection::down;
    return LineDirection::unclear;
}

} // namespace folvan::internal
