#include "FolvanCore/internal/analysis/FaintInk.h"

#include <cstddef>

namespace folvan::internal {

namespace {

constexpr int inkLevel = 215;    // darker than this is ink, lighter is paper and its grain
constexpr int strokeLevel = 128; // printed strokes reach below this, even scanned light and blurred
constexpr double strokeShare = 0.02;
constexpr double minimumInk = 0.0005; // of the page: below it, specks rather than ink

} // namespace

bool inkIsFaint(const GrayImage& page) {
    std::size_t ink = 0;
    std::size_t strokes = 0;
    for (const uint8_t value : page.pixels) {
        ink += value < inkLevel;
        strokes += value < strokeLevel;
    }
    if (page.pixels.empty() || double(ink) < minimumInk * double(page.pixels.size()))
        return false;
    return double(strokes) < strokeShare * double(ink);
}

} // namespace folvan::internal
