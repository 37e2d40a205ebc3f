#include "FolvanCore/internal/InkBalance.h"

#include <cstddef>

namespace folvan::internal {

namespace {

constexpr int inkLevel = 128;       // darker is ink
constexpr double outerBand = 0.06;  // share of each side left out
constexpr double clearlyMore = 1.5; // how much more ink the lower half needs to be taken for the top

} // namespace

int inkHeavyHalfUp(const GrayImage& upright) {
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
    return double(lower) > clearlyMore * double(upper) ? 180 : 0;
}

} // namespace folvan::internal
