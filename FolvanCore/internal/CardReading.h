#pragma once

#include "FolvanCore/Analysis.h"
#include "FolvanCore/PdfPage.h"
#include "FolvanCore/internal/GrayImage.h"

#include <optional>

namespace folvan::internal {

// The page's long edge, in pixels, when cards are read on it: an A4 page at 300 dots per inch, the
// resolution cards are scanned and copied at.
inline constexpr double cardReadingEdge = 3508;

// The verdict for an A4 page that holds one or two cards and little else (see cardRegions; upright is the
// page drawn upright in grey): each card, largest first, is read alone at cardReadingEdge in the four ways
// up, and the first that names a type, in the way up it reads best in, gives the page its rotation and
// type, its exact rules first, then its machine-readable zone. Nothing when the page holds no card or no
// card names a type: the page is then read as a whole.
std::optional<Analysis> analyseCards(const PdfPage& page, const GrayImage& upright);

} // namespace folvan::internal
