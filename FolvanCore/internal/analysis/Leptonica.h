#pragma once

#include <leptonica/allheaders.h>

#include <QImage>

#include <memory>

namespace folvan::internal {

// Owners of Leptonica's images, boxes and their arrays: each is destroyed with its own function.
struct LeptonicaDeleter {
    void operator()(PIX* pix) const { pixDestroy(&pix); }
    void operator()(PIXA* pixa) const { pixaDestroy(&pixa); }
    void operator()(BOX* box) const { boxDestroy(&box); }
    void operator()(BOXA* boxa) const { boxaDestroy(&boxa); }
};

using LeptPix = std::unique_ptr<PIX, LeptonicaDeleter>;
using LeptPixa = std::unique_ptr<PIXA, LeptonicaDeleter>;
using LeptBox = std::unique_ptr<BOX, LeptonicaDeleter>;
using LeptBoxa = std::unique_ptr<BOXA, LeptonicaDeleter>;

// An 8-bit grey copy of a Format_Grayscale8 image, and back; null when Leptonica cannot allocate it.
LeptPix greyPix(const QImage& grey);
QImage greyImage(PIX* pix);

} // namespace folvan::internal
