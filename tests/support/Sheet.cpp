/*
 * Makes blank sheets whose pixel size and stored resolution follow from the same dpi, so the paper
 * size can be recovered.
 */
#include "support/Sheet.h"

#include <cmath>

namespace folvan::testing {

QImage sheetAt(QSizeF sizeMm, const QColor& colour, double dpi) {
    QImage sheet((sizeMm * (dpi / mmPerInch)).toSize(), QImage::Format_RGB32);
    sheet.fill(colour);
    // An inch is 0.0254 m, so 300 dpi is stored as 11811 dots per metre.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    sheet.setDotsPerMeterX(dotsPerMeter);
    sheet.setDotsPerMeterY(dotsPerMeter);
    return sheet;
}

} // namespace folvan::testing
