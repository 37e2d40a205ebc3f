#include "model/ReadingPace.h"

#include <FolvanCore/Plural.h>

#include <algorithm>
#include <cmath>

namespace folvan {

QString ReadingPace::pageBegins(int page, int total, qint64 msecs) {
    if (m_firstPage == 0) {
        m_firstPage = page;
        m_firstMsecs = msecs;
        m_lastPage = page;
        return m_text;
    }
    if (page < m_lastPage)
        return m_text;
    if (page == m_lastPage) {
        if (m_estimate >= 0)
            m_text =
                text(m_estimate - static_cast<double>(std::max<qint64>(0, msecs - m_lastMsecs)) / 1000.0);
        return m_text;
    }
    if (m_secondPage == 0) {
        m_secondPage = page;
        m_secondMsecs = msecs;
    }
    m_lastPage = page;
    m_lastMsecs = msecs;
    // The first pages read carry the start of the reading (the engines loaded, every worker's first
    // page begun at once): once pages have been read after them, the pace is theirs alone.
    const bool afterFirst = page > m_secondPage;
    const int finished = afterFirst ? page - m_secondPage : page - m_firstPage;
    const qint64 since = afterFirst ? m_secondMsecs : m_firstMsecs;
    const double perPage = static_cast<double>(std::max<qint64>(0, msecs - since)) / 1000.0 / finished;
    const int left = std::max(0, total - page + 1); // this page and the ones after it
    m_estimate = perPage * left;
    m_text = text(m_estimate);
    return m_text;
}

QString ReadingPace::text(double seconds) {
    seconds = std::max(0.0, seconds);
    if (seconds < 5)
        return QStringLiteral("Moins de 5 s restantes");
    if (seconds < 57.5)
        return QStringLiteral("Environ %1 s restantes").arg(std::lround(seconds / 5) * 5);
    const long minutes = std::max(1L, std::lround(seconds / 60));
    return QStringLiteral("Environ ") +
           Plural::counted(minutes, QStringLiteral("min restante"), QStringLiteral("min restantes"));
}

} // namespace folvan
