/*
 * Derives a page's drawn size and its drawing transform from the crop box, both through angle(),
 * so that they agree on when the sides swap.
 */
#include "FolvanCore/internal/pdf/PageGeometry.h"

#include <cmath>

namespace folvan::internal::PageGeometry {

int angle(const PdfPage& page, int rotation) {
    // Reducing rotation first keeps the sum from overflowing; % keeps the sign, so own 90 with
    // -540 gives -90, returned as 270.
    const int sum = (page.ownRotation() + rotation % 360) % 360;
    return sum < 0 ? sum + 360 : sum;
}

QSizeF size(const PdfPage& page, int rotation) {
    const QSizeF box = page.cropBox().size();
    return sideways(angle(page, rotation)) ? box.transposed() : box;
}

bool drawable(const PdfPage& page) {
    const QSizeF box = page.cropBox().size();
    // placement() divides by one of these sides without checking, so callers test this first.
    return std::isfinite(box.width()) && std::isfinite(box.height()) && box.width() > 0 && box.height() > 0;
}

fz_matrix placement(const PdfPage& page, int rotation, double skew, double width, double height) {
    const int a = angle(page, rotation);
    const QRectF box = page.cropBox();
    // Only width sets the scale, height just centres: a 600 × 800 box at 90 degrees and width 400
    // gives 0.5.
    const double k = width / (sideways(a) ? box.height() : box.width());
    const QPointF centre = box.center();
    // Applied from the first to the last, as MuPDF composes row vectors.
    fz_matrix m = fz_translate(float(-centre.x()), float(-centre.y()));
    m = fz_concat(m, fz_scale(float(k), float(k)));
    m = fz_concat(m, fz_rotate(float(-a)));
    m = fz_concat(m, fz_rotate(float(skew)));
    return fz_concat(m, fz_translate(float(width / 2), float(height / 2)));
}

} // namespace folvan::internal::PageGeometry
