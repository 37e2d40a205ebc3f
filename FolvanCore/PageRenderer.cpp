// STUB: replaced by the MuPDF renderer.
#include "FolvanCore/PageRenderer.h"

namespace folvan::PageRenderer {
QSizeF size(const PdfPage&, int) { return {}; }
// One pixel rather than an empty size, whatever the page.
QSize pixelSize(const PdfPage&, int, double) { return {1, 1}; }
QImage image(const PdfPage&, int, double, double) { return {}; }
// A single white pixel, with the buffer matching its width and height.
GrayImage gray(const PdfPage&, int, double, double) { return {{255}, 1, 1}; }
// Flips left and right only; the rows keep their order.
QImage mirrored(const QImage& image) { return image.mirrored(true, false); }
void exportTo(const std::vector<ExportItem>&, const QString&) {}
} // namespace folvan::PageRenderer
