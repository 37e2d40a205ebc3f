#pragma once

#include <QString>
#include <QtGlobal>

namespace folvan {

// The time left of a reading, from the pace measured since it began: "Environ 40 s restantes", "Moins
// de 5 s restantes". Fed on the main thread with each page as it begins, and with the same page again
// while it is read, as the time left counts down.
class ReadingPace {
  public:
    // threads: as given to the scan (0: one worker per core); the pages read side by side follow from it.
    explicit ReadingPace(int threads = 0);

    // Page `page` of `total` (counted from 1) begins at `msecs` on a steady clock. Gives the line
    // to show: "" until a page has been finished. The same page reported again later counts the last
    // estimate down by the time passed since it was made. Reports may arrive out of order; an earlier
    // page than one already seen changes nothing.
    QString pageBegins(int page, int total, qint64 msecs);

    static QString text(double seconds);

  private:
    int m_threads;
    int m_firstPage = 0; // 0: no page yet
    qint64 m_firstMsecs = 0;
    int m_lastPage = 0;
    qint64 m_lastMsecs = 0;
    double m_estimate = -1; // seconds left when the last page began; -1 before any estimate
    QString m_text;
};

} // namespace folvan
