#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace folvan {

// Text sizes (in pixels) and the system colours the screens use beside Palette. Exposed to QML
// as the singleton "Theme".
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int body READ body CONSTANT)
    Q_PROPERTY(int callout READ callout CONSTANT)
    Q_PROPERTY(int caption READ caption CONSTANT)
    Q_PROPERTY(int title READ title CONSTANT)
    Q_PROPERTY(int title2 READ title2 CONSTANT)
    Q_PROPERTY(QColor text READ text CONSTANT)
    Q_PROPERTY(QColor secondaryText READ secondaryText CONSTANT)
    Q_PROPERTY(QColor red READ red CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor previewBack READ previewBack CONSTANT)
    Q_PROPERTY(QColor separator READ separator CONSTANT)
    Q_PROPERTY(QColor focus READ focus CONSTANT)
    Q_PROPERTY(int focusWidth READ focusWidth CONSTANT)

  public:
    using QObject::QObject;

    static int body() { return 13; }
    static int callout() { return 12; }
    static int caption() { return 10; }
    static int title() { return 22; }
    static int title2() { return 17; }

    static QColor text() { return {29, 29, 31}; }
    static QColor secondaryText() { return {0, 0, 0, 140}; }
    static QColor red() { return {255, 59, 48}; }
    static QColor accent() { return {0, 122, 255}; }
    // The background behind the review screen's preview.
    static QColor previewBack() { return {224, 230, 227}; }
    static QColor separator() { return {0, 0, 0, 31}; }
    // The ring around the control the keyboard reached, on every screen: drawn just outside the
    // control, it stands out at least 3:1 from the light screens and from the dark header alike.
    static QColor focus() { return accent(); }
    static int focusWidth() { return 3; }
};

} // namespace folvan
