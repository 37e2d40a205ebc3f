#pragma once

#include <QImage>

namespace folvan::internal {

// A page bitmap made easier to read for a second recognition, when the first named no type: titles
// printed light on a dark band turned dark on light, the background flattened to even white (uneven
// light, phone photos, yellowed paper) and the strokes sharpened (blurred or shrunk sources). Grey;
// null when the page is null.
QImage imageForSecondReading(const QImage& page);

} // namespace folvan::internal
