#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>

namespace folvan::testing {

inline constexpr double mmPerInch = 25.4;

// A blank sheet of paper of sizeMm millimetres at dpi dots per inch, filled with colour and carrying
// its resolution (dots per metre). Format_RGB32.
QImage sheetAt(QSizeF sizeMm, const QColor& colour, double dpi);

} // namespace folvan::testing
