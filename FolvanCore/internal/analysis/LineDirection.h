#pragma once

#include "FolvanCore/internal/analysis/GrayImage.h"

namespace folvan::internal {

// Which way the lines of ink on a page bitmap run: across the bitmap (the page is upright or upside
// down) or down it (the page lies on its side), or no clear answer.
enum class LineDirection { across, down, unclear };

// Compares how sharply the dark pixels gather into rows and into columns, each at its best angle
// within the skew range: lines of text make one of the two profiles far sharper than the other.
// Only a clear difference gives an answer; a page with little ink, a picture or a grid is unclear.
LineDirection lineDirection(const GrayImage& image);

} // namespace folvan::internal
