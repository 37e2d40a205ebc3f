#include "FolvanCore/internal/analysis/DarkBands.h"

#include "FolvanCore/internal/analysis/Leptonica.h"

#include <algorithm>

namespace folvan::internal {

namespace {

// Pixels below this grey are the band's ink.
constexpr int bandGrey = 96;
// Its size against the page: at least this share of the width, this share of the height and no more.
constexpr double bandMinWidth = 0.3;
constexpr double bandMinHeight = 0.01;
constexpr double bandMaxHeight = 0.12;
// Share of the band's box that is dark: the light letters leave holes in it.
constexpr double bandMinFill = 0.55;
// A band has rows above and below its letters dark nearly all across: a row dark over this share of
// its least width. Rows of text, even bold, never are.
constexpr double solidRowShare = 0.9;

// The number of rows from the top down to the last one dark across solidRowShare of the least band
// width, within the first rows; 0 when there is none.
int rowsDownToSolidRow(const QImage& grey, int rows) {
    const int solid = int(solidRowShare * bandMinWidth * grey.width());
    int last = 0;
    for (int y = 0; y < rows; ++y) {
        const uchar* line = grey.constScanLine(y);
        if (std::count_if(line, line + grey.width(), [](uchar v) { return v < bandGrey; }) >= solid)
            last = y + 1;
    }
    return last;
}

} // namespace

bool invertDarkBands(QImage& grey, double depth) {
    if (grey.isNull() || grey.format() != QImage::Format_Grayscale8)
        return false;
    const int rows = std::clamp(int(depth * grey.height() + 0.5), 0, grey.height());
    const int solidRows = rowsDownToSolidRow(grey, rows);
    if (solidRows == 0)
        return false;
    // A band with a solid row reaches at most its greatest height below it: what the search cuts at its
    // bottom is taller.
    const int searched = std::min(grey.height(), solidRows + int(bandMaxHeight * grey.height()) + 1);
    const LeptPix pix = greyPix(grey.copy(0, 0, grey.width(), searched));
    if (!pix)
        return false;
    const LeptPix dark(pixThresholdToBinary(pix.get(), bandGrey));
    if (!dark)
        return false;
    const LeptBoxa boxes(pixConnCompBB(dark.get(), 8));
    if (!boxes)
        return false;
    bool turned = false;
    for (int i = 0; i < boxaGetCount(boxes.get()); ++i) {
        l_int32 x = 0, y = 0, w = 0, h = 0;
        if (boxaGetBoxGeometry(boxes.get(), i, &x, &y, &w, &h) != 0)
            continue;
        const bool cut = y + h >= searched && searched < grey.height();
        if (cut || y >= rows || w < bandMinWidth * grey.width() || h < bandMinHeight * grey.height() ||
            h > bandMaxHeight * grey.height())
            continue;
        const LeptBox box(boxCreate(x, y, w, h));
        l_int32 count = 0;
        if (!box || pixCountPixelsInRect(dark.get(), box.get(), &count, nullptr) != 0 ||
            count < bandMinFill * double(w) * double(h))
            continue;
        for (int row = y; row < y + h; ++row) {
            uchar* line = grey.scanLine(row);
            for (int column = x; column < x + w; ++column)
                line[column] = uchar(255 - line[column]);
        }
        turned = true;
    }
    return turned;
}

} // namespace folvan::internal
