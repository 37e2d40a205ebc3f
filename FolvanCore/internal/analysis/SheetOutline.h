#pragma once

#include "FolvanCore/internal/analysis/GrayImage.h"

#include <QImage>
#include <QPointF>

#include <array>
#include <optional>

// A phone photo of a sheet lying on a darker surface (a table, a desk): the sheet's outline, a
// quadrilateral (a trapezoid when the photo is taken at an angle, tilted when the sheet lies askew), and
// the sheet flattened out of it.
namespace folvan::internal {

// A sheet's corners in pixels of the page: top left, top right, bottom right, bottom left, as the sheet
// lies in the page (the corner nearest the page's top left first).
using SheetCorners = std::array<QPointF, 4>;

// The grey level between the sheet and the surface around it, when the page looks like such a photo: its
// outer band mostly darker than the paper in its middle, by a wide margin. Cheap (a sample of the band and
// of the middle): a scan, white to its edges, is told apart at once.
std::optional<int> photoThreshold(const GrayImage& page);

// The outline of the sheet in a photo (see photoThreshold): the corners of the largest light region,
// provided that region is a quadrilateral of fair angles filling most of the outline and a good part of
// the page. Nothing for a page that is not such a photo.
std::optional<SheetCorners> sheetOutline(const GrayImage& page);

// The sheet's tilt in degrees with the skew's convention (positive: its top edge falls to the right),
// the mean of its four edges', rounded to hundredths. The same whichever way the sheet is turned by
// quarter turns.
double sheetTilt(const SheetCorners& corners);

// The sheet drawn flat and upright, grey (Format_Grayscale8): its outline mapped onto a rectangle of
// the mean width and height of its edges, scaled to longEdge pixels on its long side. Null when it cannot
// be made.
QImage flattenedSheet(const GrayImage& page, const SheetCorners& corners, double longEdge);

} // namespace folvan::internal
