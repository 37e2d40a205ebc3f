/*
 * Walks the item tree under a Qt Quick window and picks items by object name. A single lookup
 * stops at the first match, a parent before its children, while the collecting walk gathers the
 * visible matches and then orders them by scene position.
 */
#include "app/automation/ItemFinder.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>

namespace folvan::ItemFinder {

QQuickItem* findBelow(QQuickItem* root, const QString& objectName, bool visibleOnly) {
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

namespace {
void collect(QQuickItem* item, const QString& objectName, QList<QQuickItem*>& found) {
    // An invisible item ends the walk for its whole branch, since Qt Quick shows no child of a
    // hidden parent.
    if (!item->isVisible())
        return;
    if (item->objectName() == objectName)
        found << item;
    const QList<QQuickItem*> children = item->childItems();
    for (QQuickItem* child : children)
        collect(child, objectName, found);
}
} // namespace

QList<QQuickItem*> findAll(QQuickItem* root, const QString& objectName) {
    QList<QQuickItem*> found;
    if (root)
        collect(root, objectName, found);
    // Stable, so that items at the same height, such as two in one row, keep their tree order.
    std::stable_sort(found.begin(), found.end(), [](QQuickItem* a, QQuickItem* b) {
        return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
    });
    return found;
}

QQuickItem* find(QQuickWindow* window, const QString& objectName) {
    return window ? findBelow(window->contentItem(), objectName, true) : nullptr;
}

} // namespace folvan::ItemFinder
