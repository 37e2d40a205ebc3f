#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <chrono>
#include <map>
#include <vector>

namespace folvan {

// A PDF lying in the folder a scanner writes into, as it was when last looked at.
struct ArrivedScan {
    enum class State {
        arriving, // still being written, or not yet still for long enough: not to be opened
        ready,    // complete: opens as a whole PDF
        refused,  // complete but cannot be sorted; `reason` says why
    };
    QByteArray path; // as the file system names it
    QDateTime modified;
    qint64 size = 0;
    State state = State::arriving;
    int pages = 0;  // when ready
    QString reason; // French, when refused

    QString fileName() const;
};

// Tells the scans that a scanner has finished writing from those it is still writing, so that a
// half-written file is never read as a damaged scan. A PDF of the folder is ready once its size and
// date have stayed the same for `settle` and it opens as a whole PDF: MuPDF finds its cross-reference
// table without repairing anything. One that stays the same and yet does not open whole is waited for
// ten times as long (a scanner that paused in the middle of a file); then it is refused with the
// reason the opening gives, as is at once one that opens whole but cannot be sorted (a password, no
// page). Files are checked once, and again only when they change.
// look() reads the folder and opens files: call it away from a user interface's thread.
class ScanArrivals {
  public:
    using Clock = std::chrono::steady_clock;

    explicit ScanArrivals(QString folder, std::chrono::milliseconds settle = std::chrono::seconds(5));

    const QString& folder() const { return m_folder; }
    std::chrono::milliseconds settle() const { return m_settle; }

    // The PDF files directly in the folder (not hidden ones, nor those of its subfolders), newest
    // first, each in its state at `now`. An unreadable or missing folder holds none.
    std::vector<ArrivedScan> look(Clock::time_point now = Clock::now());

  private:
    struct Sighting {
        qint64 size = -1;
        QDateTime modified;
        Clock::time_point since; // since when the file has been as it is
        bool checked = false;    // opened since it became still
        ArrivedScan scan;
    };
    void check(Sighting& sighting, Clock::time_point now) const;

    QString m_folder;
    std::chrono::milliseconds m_settle;
    std::map<QByteArray, Sighting> m_seen;
};

} // namespace folvan
