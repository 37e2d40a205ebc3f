#pragma once

#include "FolvanCore/Analyzer.h"

#include <QImage>

#include <array>
#include <vector>

namespace folvan::internal {

// The sizes, as shares of the page bitmap, at which a page that named no type is read again, in
// order: half first, then about a third for the smallest and most blurred sources (a phone photo a
// few hundred pixels long, upscaled to the page bitmap, holds strokes several pixels wide).
inline constexpr std::array<double, 2> secondReadingScales = {0.5, 0.35};

// A page bitmap made easier to read for a second recognition, when the first named no type, in two
// steps so that the first serves every size: the contrast evened out tile by tile (uneven light, phone
// photos, yellowed paper), grey, the size of the page bitmap; then that shrunk to scale and sharpened
// (blurred or shrunk sources). Both give null for a null bitmap. Titles on dark bands are turned
// before the first reading, which hands its bitmap on.
QImage evenedForSecondReading(const QImage& page);
QImage shrunkForSecondReading(const QImage& evened, double scale);

// The heading of a page read again, alone on white paper, to be read as one block: the tallest line
// read in the upper half of the page that holds a few letters, with what is set under it (a title on
// two lines, a form number), every other pixel painted white. A heading read as scattered lines may
// lose a short line or a letter that the block keeps. Null when no line qualifies.
QImage headingAlone(const QImage& page, const std::vector<TextObservation>& lines);

} // namespace folvan::internal
