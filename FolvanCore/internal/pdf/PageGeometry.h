#pragma once

#include "FolvanCore/PdfPage.h"
#include "FolvanCore/internal/pdf/MuPdf.h"

#include <QSizeF>

namespace folvan::internal::PageGeometry {

// The angle a page is drawn at: its own rotation plus rotation, reduced to 0..359.
int angle(const PdfPage& page, int rotation);

// Whether a page drawn at angle (0..359) is turned sideways, its width and height swapped.
inline bool sideways(int angle) {
    return angle % 180 != 0;
}

// The page's size in points as drawn at rotation: its box, turned.
QSizeF size(const PdfPage& page, int rotation);

// Whether the page's box has a finite, non-zero width and height, so that it can be scaled.
bool drawable(const PdfPage& page);

// The transform that takes a page point p, in PDF space, to a width × height target whose y axis points
// up: (width / 2, height / 2) + Rot(skew) · Rot(−angle) · k · (p − centre of the box), where Rot(θ)
// turns counter-clockwise and k = width / (the box's width, or its height when turned sideways).
fz_matrix placement(const PdfPage& page, int rotation, double skew, double width, double height);

} // namespace folvan::internal::PageGeometry
