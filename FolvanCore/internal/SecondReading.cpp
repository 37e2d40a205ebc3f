#include "FolvanCore/internal/SecondReading.h"

#include "FolvanCore/internal/Leptonica.h"

#include <memory>

namespace folvan::internal {

namespace {

using Pix = LeptPix;

// Local contrast: within tiles of this many pixels (smoothed over the neighbouring tiles) the darkest
// grey becomes black and the lightest white, unless they differ by less than the minimum (flat paper).
// It evens out uneven light without taking the grey strokes of a blurred page for background.
constexpr int contrastTile = 100;
constexpr int contrastMinDifference = 40;
constexpr int contrastSmoothing = 2;
// The page is then read smaller: a blurred or shrunk source upscaled to the page bitmap holds no
// detail at that scale, and its strokes come out crisper once shrunk and sharpened.
// Unsharp masking: half width of the blur taken away, in pixels of the shrunk bitmap, and the share
// taken away.
constexpr int sharpenHalfWidth = 4;
constexpr float sharpenFraction = 1.5f;

} // namespace

QImage evenedForSecondReading(const QImage& page) {
    if (page.isNull())
        return {};
    QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    const Pix pix = greyPix(grey);
    if (!pix)
        return grey;
    const Pix even(pixContrastNorm(nullptr, pix.get(), contrastTile, contrastTile, contrastMinDifference,
                                   contrastSmoothing, contrastSmoothing));
    return even ? greyImage(even.get()) : grey;
}

QImage shrunkForSecondReading(const QImage& evened, double scale) {
    if (evened.isNull())
        return {};
    const Pix pix = greyPix(evened);
    if (!pix)
        return evened;
    const auto factor = static_cast<l_float32>(scale);
    const Pix small(pixScaleAreaMap(pix.get(), factor, factor));
    if (!small)
        return evened;
    const Pix sharp(pixUnsharpMaskingGray(small.get(), sharpenHalfWidth, sharpenFraction));
    return greyImage(sharp ? sharp.get() : small.get());
}

} // namespace folvan::internal
