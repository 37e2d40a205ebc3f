#pragma once

#include <QImage>

namespace folvan::internal {

// A page bitmap made easier to read for a second recognition, when the first named no type: the
// contrast evened out tile by tile (uneven light, phone photos, yellowed paper), then halved and
// sharpened (blurred or shrunk sources). Grey, half the size of the page bitmap; null when the page is
// null. Titles on dark bands are turned before the first reading, which hands its bitmap on.
QImage imageForSecondReading(const QImage& page);

} // namespace folvan::internal
