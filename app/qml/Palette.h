#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace folvan {

// The five colours every screen shares, sRGB at full opacity. Exposed to QML as the singleton
// "Palette"; the C++ side reads the same values through the static members.
class Palette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor ink READ ink CONSTANT)
    Q_PROPERTY(QColor green READ green CONSTANT)
    Q_PROPERTY(QColor paper READ paper CONSTANT)
    Q_PROPERTY(QColor amber READ amber CONSTANT)
    Q_PROPERTY(QColor amberBack READ amberBack CONSTANT)

  public:
    using QObject::QObject;

    static QColor ink() { return QColor(29, 48, 47); }
    static QColor green() { return QColor(21, 107, 87); }
    static QColor paper() { return QColor(243, 246, 244); }
    static QColor amber() { return QColor(121, 82, 16); }
    static QColor amberBack() { return QColor(255, 246, 219); }
};

} // namespace folvan
