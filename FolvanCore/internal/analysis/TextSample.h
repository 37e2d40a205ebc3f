#pragma once

#include "FolvanCore/internal/analysis/GrayImage.h"

#include <QImage>
#include <optional>

namespace folvan::internal {

// A band of a page bitmap across its lines of text: rows when the lines run across the bitmap,
// columns when they run down it, as shares 0..1 of the bitmap's height or width.
struct TextBand {
    bool rows = true;
    double from = 0;
    double to = 1;
};

// The band that holds the most ink among those spanning `share` of the bitmap across its lines,
// its edges moved out to the nearest gap between lines (within a line's height) so that the lines at
// its edges are whole. Nothing when the bitmap holds no ink or the band would be the whole bitmap.
std::optional<TextBand> densestBand(const GrayImage& page, bool rowsOfText, double share);

// The band cut out of the page bitmap and turned clockwise by quarterTurns, set at the top of a white
// bitmap the size of the page turned alike: read down to the band's depth only (the top share of its
// rows, given in rowsShare), it reads at the resolution of the whole page. Null for a null page.
QImage bandAtTop(const QImage& page, const TextBand& band, int quarterTurns, double& rowsShare);

} // namespace folvan::internal
