#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace folvan {

// Keyboard shortcuts in the desktop's own words, as menus and tooltips show them ("Ctrl+Maj+Z"
// with Qt's French translations loaded). Exposed to QML as the singleton "KeyNames".
class KeyNames : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

  public:
    using QObject::QObject;

    // `shortcut` is what an Action's shortcut holds: a standard key (QKeySequence::StandardKey),
    // a portable text such as "Ctrl+L", or a list of those (the first one is shown). "" for none.
    Q_INVOKABLE static QString text(const QVariant& shortcut);
};

} // namespace folvan
