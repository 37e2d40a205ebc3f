#include "model/ReadingPace.h"

#include <FolvanCore/Dossier.h>
#include <FolvanCore/Plural.h>

#include <algorithm>
#include <cmath>

namespace folvan {

ReadingPace::ReadingPace(int threads) : m_threads(threads) {}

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
    m_lastPage = page;
    m_lastMsecs = msecs;
    // Pages are read side by side: when one ends, each of the others being read is about half done
    // on average (all of them nearly done when they began together). Counting that share as read
    // keeps two pages that end together from halving or doubling the pace between two reports.
    const int left = std::max(0, total - page + 1); // this page and the ones after it
    const double alongside = std::min<double>(left, (Dossier::scanWorkers(total, m_threads) - 1) / 2.0);
    const double read = page - m_firstPage + alongside;
    const double elapsed = static_cast<double>(std::max<qint64>(0, msecs - m_firstMsecs)) / 1000.0;
    m_estimate = elapsed / read * (left - alongside);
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
