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
// Unsharp masking: half width of the blur taken away, in pixels, and the share taken away.
constexpr int sharpenHalfWidth = 3;
constexpr float sharpenFraction = 0.7f;
// After background normalisation the paper sits near 200: this stretch makes it white, ink black.
constexpr int stretchBlack = 40;
constexpr int stretchWhite = 190;

Pix toPix(const QImage& grey) {
    Pix pix(pixCreate(grey.width(), grey.height(), 8));
    if (!pix)
        return pix;
    l_uint32* data = pixGetData(pix.get());
    const int wordsPerLine = pixGetWpl(pix.get());
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* in = grey.constScanLine(y);
        l_uint32* line = data + std::size_t(y) * std::size_t(wordsPerLine);
        for (int x = 0; x < grey.width(); ++x)
            SET_DATA_BYTE(line, x, in[x]);
    }
    return pix;
}

QImage toImage(PIX* pix) {
    const int width = pixGetWidth(pix);
    const int height = pixGetHeight(pix);
    QImage grey(width, height, QImage::Format_Grayscale8);
    const l_uint32* data = pixGetData(pix);
    const int wordsPerLine = pixGetWpl(pix);
    for (int y = 0; y < height; ++y) {
        uchar* out = grey.scanLine(y);
        const l_uint32* line = data + std::size_t(y) * std::size_t(wordsPerLine);
        for (int x = 0; x < width; ++x)
            out[x] = uchar(GET_DATA_BYTE(line, x));
    }
    return grey;
}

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
        const Pix pix = toPix(grey);
        if (!pix)
            return grey;
        invertDarkBands(grey, pix.get());
    }
    const Pix pix = toPix(grey);
    if (!pix)
        return grey;
    const Pix flat(pixBackgroundNormSimple(pix.get(), nullptr, nullptr));
    if (!flat)
        return grey;
    const Pix stretched(pixGammaTRC(nullptr, flat.get(), 1.0f, stretchBlack, stretchWhite));
    if (!stretched)
        return toImage(flat.get());
    const Pix sharp(pixUnsharpMaskingGray(stretched.get(), sharpenHalfWidth, sharpenFraction));
    return toImage(sharp ? sharp.get() : stretched.get());
}

} // namespace folvan::internal
