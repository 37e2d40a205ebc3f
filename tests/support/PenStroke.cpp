/*
 * Draws a pen line as one path of joined cubic curves, scaled from millimetres to pixels.
 */
#include "support/PenStroke.h"

#include <QPainterPath>

#include <vector>

namespace folvan::testing {

void drawPenStroke(QPainter& painter, const QPen& pen, QPointF startMm,
                   std::initializer_list<QPointF> curvesMm, double mm) {
    const std::vector<QPointF> points(curvesMm);
    QPainterPath path(startMm * mm);
    // Each curve starts where the last ended; one or two points left over are ignored.
    for (size_t i = 0; i + 2 < points.size(); i += 3)
        path.cubicTo(points[i] * mm, points[i + 1] * mm, points[i + 2] * mm);
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

} // namespace folvan::testing
