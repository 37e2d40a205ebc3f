/*
 * An event filter that passes the path of a FileOpen event to m_open; it sees events only once
 * installed on an object.
 */
#include "platform/FileOpenEvents.h"

#include <QFileOpenEvent>
#include <utility>

namespace folvan {

FileOpenEvents::FileOpenEvents(Open open, QObject* parent) : QObject(parent), m_open(std::move(open)) {}

bool FileOpenEvents::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::FileOpen)
        return QObject::eventFilter(watched, event);
    const QString file = static_cast<QFileOpenEvent*>(event)->file();
    if (!file.isEmpty())
        m_open({file});
    // The event stops here even when it names no file.
    return true;
}

} // namespace folvan
