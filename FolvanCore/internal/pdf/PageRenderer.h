#pragma once

#include "FolvanCore/PdfPage.h"
#include "FolvanCore/internal/analysis/GrayImage.h"

#include <QImage>
#include <QSize>
#include <QSizeF>

namespace folvan::internal {

// Draws pages by one geometry: own rotation + requested rotation, straightened by skew, scaled from
// the width and centred. Every operation is pure and may run on any thread.
namespace PageRenderer {

QSizeF size(const PdfPage& page, int rotation);
QSize pixelSize(const PdfPage& page, int rotation, double longEdge);
// Colour bitmap (QImage::Format_RGB32) on white; a null QImage when it cannot be made. A page whose
// drawing runs out of time or memory is left as drawn so far. whole, when given, tells whether the
// page's content was drawn entirely without error.
QImage image(const PdfPage& page, int rotation, double skew, double longEdge, bool* whole = nullptr);
// Grey bitmap on white; all white when the page cannot be drawn (then whole is false).
GrayImage gray(const PdfPage& page, int rotation, double skew, double longEdge, bool* whole = nullptr);
// The image flipped left to right; a null QImage when it cannot be made.
QImage mirrored(const QImage& image);

} // namespace PageRenderer
} // namespace folvan::internal
