#pragma once

#include "FolvanCore/internal/analysis/GrayImage.h"

namespace folvan::internal {

// Skew and blank estimation on grey page bitmaps. Pure functions; never fail.
namespace Straighten {

constexpr double maxSkew = 8.0;

// Tilt of the text lines in degrees (positive: lines fall to the right), rounded to hundredths,
// or exactly 0 when no reliable tilt is found.
double estimateSkew(const GrayImage& image);
// True when the page holds practically no marks inside a 2.5 % border.
bool looksBlank(const GrayImage& image);

} // namespace Straighten
} // namespace folvan::internal
