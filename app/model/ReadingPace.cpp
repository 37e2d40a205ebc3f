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
    if (page <= m_lastPage)
        return m_text;
    m_lastPage = page;
    const int finished = page - m_firstPage;
    const double perPage = static_cast<double>(std::max<qint64>(0, msecs - m_firstMsecs)) / 1000.0 / finished;
    const int left = std::max(0, total - page + 1); // this page and the ones after it
    m_text = text(perPage * left);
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
