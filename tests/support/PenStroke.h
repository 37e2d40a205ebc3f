#pragma once

#include <QPainter>
#include <QPen>
#include <QPointF>

#include <initializer_list>

namespace folvan::testing {

// A stroke of the pen, as initials or a signature: from startMm, one cubic curve for each three points
// of curvesMm (two control points, then where it ends). Points in millimetres, mm pixels to the
// millimetre; drawn with pen and no fill, the painter left as it was.
void drawPenStroke(QPainter& painter, const QPen& pen, QPointF startMm,
                   std::initializer_list<QPointF> curvesMm, double mm);

} // namespace folvan::testing
