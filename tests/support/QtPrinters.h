/*
 * Writes Qt values as short text. The overloads stand in the global namespace, beside the Qt
 * types, because GoogleTest finds PrintTo by argument-dependent lookup.
 */
#pragma once

// GoogleTest printers for the Qt values that tests compare, so that failures show them readably.

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <ostream>

// The quotes make empty strings and spaces at either end visible.
inline void PrintTo(const QString& value, std::ostream* out) {
    *out << '"' << value.toStdString() << '"';
}
inline void PrintTo(const QSize& value, std::ostream* out) {
    *out << value.width() << " x " << value.height();
}
inline void PrintTo(const QSizeF& value, std::ostream* out) {
    *out << value.width() << " x " << value.height();
}
inline void PrintTo(const QPointF& value, std::ostream* out) {
    *out << '(' << value.x() << ", " << value.y() << ')';
}
// The top left corner comes first, then the size.
inline void PrintTo(const QRectF& value, std::ostream* out) {
    *out << '(' << value.x() << ", " << value.y() << ", " << value.width() << " x " << value.height() << ')';
}
