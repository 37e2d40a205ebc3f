/*
 * Runs a drag that carries one file's URL, with this object as the drag's parent when no item is
 * given.
 */
#include "platform/FileDrag.h"

#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QQuickItem>
#include <QUrl>

namespace folvan {

void FileDrag::start(QQuickItem* source, const QString& path) {
    auto* drag = new QDrag(source ? static_cast<QObject*>(source) : this);
    drag->setMimeData(mimeData(path));
    // Copy is the only action offered, so a target cannot ask for a move.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    drag->deleteLater();
}

QMimeData* FileDrag::mimeData(const QString& path) {
    auto* data = new QMimeData;
    const QFileInfo file(path);
    if (file.isFile())
        data->setUrls({QUrl::fromLocalFile(file.absoluteFilePath())});
    return data;
}

} // namespace folvan
