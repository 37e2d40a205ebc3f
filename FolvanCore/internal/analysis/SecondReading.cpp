#include "FolvanCore/internal/analysis/SecondReading.h"

#include "FolvanCore/internal/analysis/Leptonica.h"
#include "FolvanCore/internal/analysis/LetterCount.h"

#include <QPainter>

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

// A heading is looked for among the lines centred in this upper share of the page, that hold this many
// letters and are no taller than this share of the page (taller boxes are specks and edges merged).
constexpr double headingDepth = 0.5;
constexpr int headingLetters = 4;
constexpr double headingMaxHeight = 0.06;
// The block around the heading line, in heights of that line: above it (the line before, when the
// tallest is the second line of a title), on each side, and below it (room for two more lines).
constexpr double blockAbove = 1.5;
constexpr double blockSides = 1.0;
constexpr double blockBelow = 3.0;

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

QImage headingAlone(const QImage& page, const std::vector<TextObservation>& lines) {
    if (page.isNull())
        return {};
    const TextObservation* heading = nullptr;
    for (const TextObservation& line : lines) {
        if (line.box.center().y() < 1.0 - headingDepth || line.box.height() > headingMaxHeight ||
            letterCount(line.text) < headingLetters)
            continue;
        if (!heading || line.box.height() > heading->box.height())
            heading = &line;
    }
    if (!heading)
        return {};
    // Boxes are normalised with y growing upwards; the bitmap counts rows from the top.
    const QRectF& box = heading->box;
    const double lineHeight = box.height() * page.height();
    const QRect pixels = QRectF(box.x() * page.width() - blockSides * lineHeight,
                                (1.0 - box.y() - box.height()) * page.height() - blockAbove * lineHeight,
                                box.width() * page.width() + 2 * blockSides * lineHeight,
                                (1 + blockAbove + blockBelow) * lineHeight)
                             .toAlignedRect()
                             .intersected(page.rect());
    QImage alone(page.size(), QImage::Format_Grayscale8);
    if (alone.isNull() || pixels.isEmpty())
        return {};
    alone.fill(Qt::white);
    QPainter painter(&alone);
    painter.drawImage(pixels.topLeft(), page.convertToFormat(QImage::Format_Grayscale8), pixels);
    return alone;
}

} // namespace folvan::internal
