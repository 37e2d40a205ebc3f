/*
 * Searches the tree of visual items depth first, testing a parent before its children, and gives
 * the first match or null.
 */
#include "ItemFinder.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace folvan::ItemFinder {

QQuickItem* findBelow(QQuickItem* root, const QString& objectName, bool visibleOnly) {
    // With visibleOnly, a hidden item rules out its whole branch, whatever name its children
    // carry.
    if (!root || (visibleOnly && !root->isVisible()))
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    const QList<QQuickItem*> children = root->childItems();
    for (QQuickItem* child : children) {
        if (QQuickItem* found = findBelow(child, objectName, visibleOnly))
            return found;
    }
    return nullptr;
}

QQuickItem* find(QQuickWindow* window, const QString& objectName) {
    return window ? findBelow(window->contentItem(), objectName, true) : nullptr;
}

} // namespace folvan::ItemFinder
