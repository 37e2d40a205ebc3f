#pragma once

#include <QImage>

namespace folvan::internal {

// Turns dark on light, in place, every title printed light on a dark band in the top depth of a grey
// page (QImage::Format_Grayscale8; depth a share of its height, 1 for the whole page). A band is a
// connected dark area at least 30 % of the page wide, 1 to 12 % of its height high, filled at least to
// 55 % (the letters leave holes in it). A page with no row dark across 27 % of its width has none and
// costs one pass over its pixels. Returns whether a band was turned.
bool invertDarkBands(QImage& grey, double depth);

} // namespace folvan::internal
