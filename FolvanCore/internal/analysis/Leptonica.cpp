/*
 * Copies 8-bit grey pixels between Qt and Leptonica bitmaps one at a time, since on little-endian
 * machines the two order a row's bytes differently.
 */
#include "FolvanCore/internal/analysis/Leptonica.h"

namespace folvan::internal {

LeptPix greyPix(const QImage& grey) {
    LeptPix pix(pixCreate(grey.width(), grey.height(), 8));
    if (!pix)
        return pix;
    l_uint32* data = pixGetData(pix.get());
    const int wordsPerLine = pixGetWpl(pix.get());
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* in = grey.constScanLine(y);
        // The stride counts 32-bit words, not bytes: 10 pixels take 3 words, so row 2 starts at
        // word 6.
        l_uint32* line = data + std::size_t(y) * std::size_t(wordsPerLine);
        for (int x = 0; x < grey.width(); ++x)
            SET_DATA_BYTE(line, x, in[x]);
    }
    return pix;
}

// The pix must hold 8 bits per pixel, and it stays the caller's to destroy.
QImage greyImage(PIX* pix) {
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

} // namespace folvan::internal
