#pragma once

#include <cstdint>
#include <vector>

namespace folvan::internal {

// An 8-bit grey bitmap, rows from the top, width bytes per row, no padding. 0 black, 255 white.
struct GrayImage {
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
};

} // namespace folvan::internal
