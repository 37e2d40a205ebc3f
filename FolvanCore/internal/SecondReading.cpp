#include "FolvanCore/internal/SecondReading.h"

#include "FolvanCore/internal/Leptonica.h"

#include <memory>

namespace folvan::internal {

namespace {

using Pix = LeptPix;

// A dark band holding a light title: pixels below this grey are the band's ink.
constexpr int bandGrey = 96;
// Its size against the page: at least this share of the width, this share of the height and no more.
constexpr double bandMinWidth = 0.3;
constexpr double bandMinHeight = 0.01;
constexpr double bandMaxHeight = 0.12;
// Share of the band's box that is dark: the light letters leave holes in it.
constexpr double bandMinFill = 0.55;
// Local contrast: within tiles of this many pixels (smoothed over the neighbouring tiles) the darkest
// grey becomes black and the lightest white, unless they differ by less than the minimum (flat paper).
// It evens out uneven light without taking the grey strokes of a blurred page for background.
constexpr int contrastTile = 100;
constexpr int contrastMinDifference = 40;
constexpr int contrastSmoothing = 2;
// The page is then read at half the size: a blurred or shrunk source upscaled to the page bitmap
// holds no detail at that scale, and its strokes come out crisper once halved and sharpened.
// Unsharp masking: half width of the blur taken away, in pixels of the halved bitmap, and the share
// taken away.
constexpr int sharpenHalfWidth = 4;
constexpr float sharpenFraction = 1.5f;

// Inverts, in place, every dark band wide and flat enough to carry a title.
void invertDarkBands(QImage& grey, PIX* pix) {
    const Pix dark(pixThresholdToBinary(pix, bandGrey));
    if (!dark)
        return;
    const LeptBoxa boxes(pixConnCompBB(dark.get(), 8));
    if (!boxes)
        return;
    for (int i = 0; i < boxaGetCount(boxes.get()); ++i) {
        l_int32 x = 0, y = 0, w = 0, h = 0;
        if (boxaGetBoxGeometry(boxes.get(), i, &x, &y, &w, &h) != 0)
            continue;
        if (w < bandMinWidth * grey.width() || h < bandMinHeight * grey.height() ||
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
    }
}

} // namespace

QImage imageForSecondReading(const QImage& page) {
    if (page.isNull())
        return {};
    QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    {
        const Pix pix = greyPix(grey);
        if (!pix)
            return grey;
        invertDarkBands(grey, pix.get());
    }
    const Pix pix = greyPix(grey);
    if (!pix)
        return grey;
    const Pix even(pixContrastNorm(nullptr, pix.get(), contrastTile, contrastTile, contrastMinDifference,
                                   contrastSmoothing, contrastSmoothing));
    if (!even)
        return grey;
    const Pix half(pixScaleAreaMap2(even.get()));
    if (!half)
        return greyImage(even.get());
    const Pix sharp(pixUnsharpMaskingGray(half.get(), sharpenHalfWidth, sharpenFraction));
    return greyImage(sharp ? sharp.get() : half.get());
}

} // namespace folvan::internal
