#pragma once

#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QMimeData;

namespace folvan {

// Drags a file out of the window: the drop receives the file itself (its file URL), so the file
// manager copies it and other applications open it. Exposed to QML as "FileDrag".
class FileDrag : public QObject {
    Q_OBJECT
    QML_ELEMENT

  public:
    using QObject::QObject;

    // Runs the drag from the item (blocks until the drop or cancellation, as QDrag does).
    Q_INVOKABLE void start(QQuickItem* source, const QString& path);

    // What the drag carries: the file URL, or nothing when the file is missing.
    static QMimeData* mimeData(const QString& path);
};

} // namespace folvan
