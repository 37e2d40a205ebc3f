/*
 * Stores the notice's text and link, emitting a change signal only for a property whose value
 * really differs.
 */
#include "update/UpdateNotice.h"

namespace folvan {

void UpdateNotice::setNotice(const QString& message, const QUrl& link) {
    // Taken before m_message changes, because hasMessage() is computed from it.
    const bool had = hasMessage();
    if (message != m_message) {
        m_message = message;
        emit messageChanged();
    }
    if (link != m_link) {
        m_link = link;
        emit linkChanged();
    }
    if (hasMessage() != had)
        emit hasMessageChanged();
}

} // namespace folvan
