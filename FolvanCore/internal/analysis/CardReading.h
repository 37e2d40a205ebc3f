#pragma once

#include "FolvanCore/Analysis.h"
#include "FolvanCore/PdfPage.h"
#include "FolvanCore/internal/analysis/GrayImage.h"

#include <optional>

namespace folvan::internal {

// The page's long edge, in pixels, when cards are read on a page that is not one scanned image: an A4
// page at 300 dots per inch, the resolution cards are scanned and copied at. A scanned page is read at its
// image's own resolution, up to twice that (600 dots per inch).
inline constexpr double cardReadingEdge = 3508;
inline constexpr double largestCardReadingEdge = 2 * cardReadingEdge;

// The verdict for an A4 page that holds one or two cards and little else (see cardRegions; upright is the
// page drawn upright in grey): each card, largest first, is cut from the page drawn at its own resolution
// (see cardReadingEdge) and read alone in the four ways
// up, and the first that names a type, in the way up it reads best in, gives the page its rotation and
// type, its exact rules first, then its machine-readable zone. Nothing when the page holds no card or no
// card names a type: the page is then read as a whole.
std::optional<Analysis> analyseCards(const PdfPage& page, const GrayImage& upright);

} // namespace folvan::internal
