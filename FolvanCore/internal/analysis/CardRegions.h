#pragma once

#include "FolvanCore/internal/analysis/GrayImage.h"

#include <QRect>
#include <vector>

namespace folvan::internal {

// Cards copied at real size on an A4 page (identity cards, driving licences, the former identity card):
// the rectangles, in pixels of the page drawn upright in grey, of the regions of a card's size (85.6 x 54
// or 105 x 74 mm, either way round, at the page's scale) that hold the page's ink, largest first. Empty
// unless the page is an A4 sheet holding one or two such regions and little ink anywhere else.
std::vector<QRect> cardRegions(const GrayImage& page);

} // namespace folvan::internal
