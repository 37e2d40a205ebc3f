#pragma once

#include <QList>
#include <QString>

class QQuickItem;
class QQuickWindow;

namespace folvan {

// Finds the visible item of a window (popups and sheets included) that carries an object name.
namespace ItemFinder {

QQuickItem* find(QQuickWindow* window, const QString& objectName);
// The same below one item, visible or not.
QQuickItem* findBelow(QQuickItem* root, const QString& objectName, bool visibleOnly);
// Every visible item of that name below one item, top to bottom on the screen.
QList<QQuickItem*> findAll(QQuickItem* root, const QString& objectName);

} // namespace ItemFinder
} // namespace folvan
