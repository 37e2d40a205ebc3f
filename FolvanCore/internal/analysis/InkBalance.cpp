#include "FolvanCore/internal/analysis/InkBalance.h"

#include <cstddef>

namespace folvan::internal {

namespace {

constexpr int inkLevel = 128;       // darker is ink
constexpr double outerBand = 0.06;  // share of each side left out
constexpr double clearlyMore = 1.5; // how much more ink one half needs to be taken for the top
constexpr double leastInk = 1e-4;   // share of the pixels looked at: less is specks of paper

} // namespace

std::optional<int> inkWayUp(const GrayImage& upright) {
    const int marginX = static_cast<int>(upright.width * outerBand);
    const int marginY = static_cast<int>(upright.height * outerBand);
    const int middle = upright.height / 2;
    long long upper = 0;
    long long lower = 0;
    for (int y = marginY; y < upright.height - marginY; ++y) {
        const uint8_t* row = upright.pixels.data() + std::size_t(y) * std::size_t(upright.width);
        long long ink = 0;
        for (int x = marginX; x < upright.width - marginX; ++x)
            ink += row[x] < inkLevel ? 1 : 0;
        (y < middle ? upper : lower) += ink;
    }
    const double looked = double(upright.width - 2 * marginX) * double(upright.height - 2 * marginY);
    if (looked <= 0 || double(upper + lower) < leastInk * looked)
        return std::nullopt;
    if (double(upper) > clearlyMore * double(lower))
        return 0;
    if (double(lower) > clearlyMore * double(upper))
        return 180;
    return std::nullopt;
}

} // namespace folvan::internal
