#pragma once

#include "FolvanCore/PageWords.h"
#include "FolvanCore/PdfPage.h"
#include "FolvanCore/internal/GrayImage.h"

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <vector>

namespace folvan::internal {

// One page to write into a new PDF: the source page, the rotation added to its own, the skew, and
// the words laid over it as invisible text (read on the page drawn in that rotation and skew).
struct ExportItem {
    PdfPage page;
    int rotation;
    double skew;
    std::vector<PageWord> words = {};
};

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
// Writes a new PDF with one page per item, content kept as PDF. Never overwrites: throws
// FileWriteError (fileExists when the file exists, unknown when it cannot be written).
void exportTo(const std::vector<ExportItem>& items, const QString& path);

} // namespace PageRenderer
} // namespace folvan::internal
