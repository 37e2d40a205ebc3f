#pragma once

#include <QString>

class QQuickItem;
class QQuickWindow;

namespace folvan {

// Finds the visible item of a window (popups and sheets included) that carries an object name.
namespace ItemFinder {

QQuickItem* find(QQuickWindow* window, const QString& objectName);
// The same below one item, visible or not.
QQuickItem* findBelow(QQuickItem* root, const QString& objectName, bool visibleOnly);

} // namespace ItemFinder
} // namespace folvan
