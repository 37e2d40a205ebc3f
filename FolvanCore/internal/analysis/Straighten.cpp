#include "FolvanCore/internal/analysis/Straighten.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

namespace folvan::internal::Straighten {

namespace {

// estimateSkew
constexpr int samplingDivisor = 1100;
constexpr int darkLevel = 139;
constexpr std::int64_t minimumDarkSamples = 400;
constexpr std::int64_t maximumDarkDivisor = 4; // at most one quarter of the samples may be dark
constexpr double coarseStep = 0.5;
constexpr double fineHalfWidth = 0.45;
constexpr double fineStep = 0.05;
constexpr double angleSlack = 1e-9; // keeps the last angle of a search despite rounding
constexpr double smallestTilt = 0.4;
constexpr double requiredGain = 1.05;

// looksBlank
constexpr double blankMargin = 0.025;
constexpr int darkGrey = 124;
constexpr int midGrey = 184;
constexpr int lightGrey = 209;
constexpr double darkShare = 6e-05;
constexpr double midShare = 0.0004;
constexpr double lightShare = 0.0013;

// Nearest integer, halves away from zero, for |value| < 2^31. Adding 1.5 x 2^52 rounds to the nearest
// integer (ties to even) and leaves it in the low bits; ties are then moved away from zero. Exact, and
// without the conversions and branches that make a plain rounding slow in the inner loop.
inline std::int64_t roundHalfAway(double value) {
    constexpr double shift = 6755399441055744.0;
    const double shifted = value + shift;
    const auto nearest = std::int64_t(std::int32_t(std::uint32_t(std::bit_cast<std::uint64_t>(shifted))));
    const double fraction = value - (shifted - shift);
    return nearest + std::int64_t(fraction == 0.5 && value > 0) - std::int64_t(fraction == -0.5 && value < 0);
}

// An image whose buffer cannot hold its rows is treated as having no pixels.
bool hasPixels(const GrayImage& image) {
    return image.width > 0 && image.height > 0 &&
           image.pixels.size() >= std::size_t(image.width) * std::size_t(image.height);
}

// The dark samples of the sample grid, gathered once per call: the column index of each, rows from the top
// and columns from the left within a row, and where each row's samples start.
struct DarkSamples {
    std::vector<int> columns;
    std::vector<std::size_t> rowStart; // rows + 1 offsets into columns
    int columnCount = 0;
    int rowCount = 0;
};

DarkSamples darkSamples(const GrayImage& image, int step) {
    DarkSamples samples;
    samples.columnCount = image.width / step;
    samples.rowCount = image.height / step;
    samples.columns.reserve(std::size_t(samples.columnCount) * std::size_t(samples.rowCount) / 8);
    samples.rowStart.reserve(std::size_t(samples.rowCount) + 1);
    for (int r = 0; r < samples.rowCount; ++r) {
        samples.rowStart.push_back(samples.columns.size());
        const std::uint8_t* line =
            image.pixels.data() + std::size_t(r) * std::size_t(step) * std::size_t(image.width);
        for (int c = 0; c < samples.columnCount; ++c) {
            if (line[std::size_t(c) * std::size_t(step)] <= darkLevel)
                samples.columns.push_back(c);
        }
    }
    samples.rowStart.push_back(samples.columns.size());
    return samples;
}

// Scores angles over one set of dark samples. The projection of sample (c, r) across lines tilted by an
// angle is r cos - c sin: both products are taken once per row and once per column for each angle, which
// gives the very same values as taking them per sample. Along a row the projections move slowly, so
// most samples fall into the bin of the sample before: that is tested against the bin's exact edges, and
// the projection is rounded only when it leaves the bin. The buffers are reused from angle to angle.
class Projection {
  public:
    explicit Projection(const DarkSamples& samples)
        : m_samples(samples), m_half(std::int64_t(samples.columnCount) + samples.rowCount + 2),
          m_columnTerm(std::size_t(samples.columnCount)), m_bins(std::size_t(2 * m_half), 0),
          m_lowerEdge(m_bins.size()), m_upperEdge(m_bins.size()) {
        // Bin b holds the projections p that round to b - half, halves away from zero: exactly those with
        // lowerEdge < p < upperEdge. The edges are the halves, or their neighbours where a half belongs in.
        constexpr double infinity = std::numeric_limits<double>::infinity();
        for (std::size_t bin = 0; bin < m_bins.size(); ++bin) {
            const auto value = double(std::int64_t(bin) - m_half);
            m_lowerEdge[bin] = value > 0 ? std::nextafter(value - 0.5, -infinity) : value - 0.5;
            m_upperEdge[bin] = value < 0 ? std::nextafter(value + 0.5, infinity) : value + 0.5;
        }
    }

    // Sum of the squared bin counts of the samples projected across lines tilted by degrees.
    double score(double degrees) {
        const double radians = degrees * std::numbers::pi / 180.0;
        const double sine = std::sin(radians);
        const double cosine = std::cos(radians);
        for (int c = 0; c < m_samples.columnCount; ++c)
            m_columnTerm[std::size_t(c)] = c * sine;
        std::fill(m_bins.begin(), m_bins.end(), 0);

        const int* columns = m_samples.columns.data();
        const double* columnTerm = m_columnTerm.data();
        int* bins = m_bins.data();
        const auto binCount = std::int64_t(m_bins.size());
        for (int r = 0; r < m_samples.rowCount; ++r) {
            const double rowTerm = r * cosine;
            const std::size_t end = m_samples.rowStart[std::size_t(r) + 1];
            for (std::size_t i = m_samples.rowStart[std::size_t(r)]; i < end; ++i) {
                const std::int64_t bin = roundHalfAway(rowTerm - columnTerm[columns[i]]) + m_half;
                if (bin >= 0 && bin < binCount)
                    ++bins[bin];
            }
        }
        // Squares of counts are integers far below 2^53: summed exactly, in any order.
        std::int64_t sum = 0;
        for (const int value : m_bins)
            sum += std::int64_t(value) * value;
        return double(sum);
    }

  private:
    void add(std::int64_t bin, int count) {
        if (bin >= 0 && bin < std::int64_t(m_bins.size()))
            m_bins[std::size_t(bin)] += count;
    }

    const DarkSamples& m_samples;
    std::int64_t m_half;
    std::vector<double> m_columnTerm;
    std::vector<int> m_bins;
    std::vector<double> m_lowerEdge;
    std::vector<double> m_upperEdge;
};

// Evaluates start, start + step, ... up to end inclusive; keeps the first angle of the highest score
// that beats best strictly.
void search(Projection& projection, double start, double step, double end, double& angle, double& best) {
    for (int k = 0;; ++k) {
        const double candidate = start + k * step;
        if (candidate > end + angleSlack)
            break;
        const double value = projection.score(candidate);
        if (value > best)
            angle = candidate;
        best = std::max(best, value);
    }
}

} // namespace

double estimateSkew(const GrayImage& image) {
    if (!hasPixels(image))
        return 0;
    // 1-2. A grid of about samplingDivisor samples along the long side.
    int step = std::max(image.width, image.height) / samplingDivisor;
    if (step < 2)
        step = 1;

    // 3. The dark samples.
    const DarkSamples samples = darkSamples(image, step);

    // 4. Too little ink to measure, or too much for text.
    const auto dark = std::int64_t(samples.columns.size());
    const std::int64_t total = std::int64_t(samples.columnCount) * samples.rowCount;
    if (dark < minimumDarkSamples || dark > total / maximumDarkDivisor)
        return 0;

    // 5-8. Baseline at 0, coarse search over the whole range, fine search around its winner.
    Projection projection(samples);
    const double baseline = projection.score(0);
    double angle = 0;
    double best = baseline;
    search(projection, -maxSkew, coarseStep, maxSkew, angle, best);
    const double coarse = angle;
    search(projection, coarse - fineHalfWidth, fineStep, coarse + fineHalfWidth, angle, best);

    // 9-10. Too small a tilt, or not clearly better than none.
    if (std::fabs(angle) < smallestTilt || best < requiredGain * baseline)
        return 0;
    return double(roundHalfAway(angle * 100)) / 100;
}

bool looksBlank(const GrayImage& image) {
    if (!hasPixels(image))
        return false;
    // 1-2. The inner area inside the margins.
    const int marginX = int(image.width * blankMargin);
    const int marginY = int(image.height * blankMargin);
    const int left = marginX;
    const int right = image.width - marginX; // exclusive
    const int top = marginY;
    const int bottom = image.height - marginY; // exclusive
    if (left >= right || top >= bottom)
        return false;

    // 3. Nested counts: every dark pixel is also grey and light, every grey one light.
    std::int64_t darkCount = 0;
    std::int64_t midCount = 0;
    std::int64_t lightCount = 0;
    for (int y = top; y < bottom; ++y) {
        const std::uint8_t* line = image.pixels.data() + std::size_t(y) * std::size_t(image.width);
        int rowDark = 0;
        int rowMid = 0;
        int rowLight = 0;
        for (int x = left; x < right; ++x) {
            const int value = line[x];
            rowDark += value <= darkGrey;
            rowMid += value <= midGrey;
            rowLight += value <= lightGrey;
        }
        darkCount += rowDark;
        midCount += rowMid;
        lightCount += rowLight;
    }
    const double total = double(right - left) * double(bottom - top);

    // 4. Blank when all three shares stay below their limits.
    return double(darkCount) < darkShare * total && double(midCount) < midShare * total &&
           double(lightCount) < lightShare * total;
}

} // namespace folvan::internal::Straighten
