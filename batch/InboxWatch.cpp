#include "InboxWatch.h"

#include "BatchReport.h"
#include "Interruption.h"
#include "ScanSorter.h"

#include <FolvanCore/Error.h>
#include <FolvanCore/ExclusiveFile.h>
#include <FolvanCore/PutAside.h>
#include <FolvanCore/ScanArrivals.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace folvan::batch {

namespace {

// The scan at `path`, locked for this run while the object lives, so that two runs watching one
// folder never take the same scan; held() is false when another run holds it or it has gone.
class ScanLock {
  public:
    explicit ScanLock(const QByteArray& path) {
        m_fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
        if (m_fd < 0)
            return;
        struct stat opened {};
        struct stat named {};
        // Still at its name once locked: another run may have sorted and moved it meanwhile.
        if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(m_fd, &opened) != 0 ||
            ::stat(path.constData(), &named) != 0 || opened.st_ino != named.st_ino ||
            opened.st_dev != named.st_dev) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ScanLock(const ScanLock&) = delete;
    ScanLock& operator=(const ScanLock&) = delete;
    ~ScanLock() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool held() const { return m_fd >= 0; }

  private:
    int m_fd = -1;
};

QString reasonOf(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString movedWithReason(const QByteArray& path, const QString& reason) {
    const PutAsidePlace place = putAside(path, failedFolder);
    if (place.path.isEmpty())
        return QStringLiteral("%1 Il n’a pas pu être rangé dans « %2 » : %3.")
            .arg(reason, failedFolder, reasonOf(place.error));
    const QString moved = QFile::decodeName(place.path);
    const QFileInfo file(moved);
    try {
        ExclusiveFile note(file.dir().filePath(file.completeBaseName() + QStringLiteral(".txt")));
        note.write((reason + QLatin1Char('\n')).toUtf8());
        note.commit();
    } catch (...) {
        return QStringLiteral("%1 Rangé dans « %2 », sans la raison : %3")
            .arg(reason, moved, Error::of(std::current_exception()).message());
    }
    return QStringLiteral("%1 Rangé dans « %2 ».").arg(reason, moved);
}

// Moves a scan that cannot be sorted into "Erreurs" and writes the reason beside it, both before a
// signal can end the run. Returns what the run reports.
QString putInErrors(const QByteArray& path, const QString& reason, Interruption& interruption) {
    QString line = reason;
    interruption.unlessStopping([&](std::set<QByteArray>&) { line = movedWithReason(path, reason); });
    return line;
}

} // namespace

int watchInbox(const QString& inbox, const QString& out, std::chrono::milliseconds settle, int threads,
               Interruption& interruption, bool terminal) {
    if (!QFileInfo(inbox).isDir()) {
        std::fprintf(stderr, "folvan-batch : le dossier « %s » n’existe pas.\n", inbox.toUtf8().constData());
        return 1;
    }
    ScanArrivals arrivals(inbox, settle);
    const auto pause = std::clamp(settle / 4, std::chrono::milliseconds(20), std::chrono::milliseconds(1000));
    // Scans dealt with that could not be moved away (a folder closed to writing): left alone until
    // they change, instead of being tried again at each look.
    std::map<QByteArray, QDateTime> stuck;
    for (;;) {
        std::vector<ArrivedScan> scans = arrivals.look();
        std::reverse(scans.begin(), scans.end()); // in the order they arrived
        std::map<QByteArray, QDateTime> stillStuck;
        for (const ArrivedScan& scan : scans) {
            if (const auto known = stuck.find(scan.path);
                known != stuck.end() && known->second == scan.modified)
                stillStuck.insert(*known);
        }
        stuck = std::move(stillStuck);
        for (const ArrivedScan& scan : scans) {
            if (scan.state == ArrivedScan::State::arriving || stuck.contains(scan.path))
                continue;
            const ScanLock lock(scan.path);
            if (!lock.held())
                continue; // another run has it, or has dealt with it
            BatchReport report(1, stdout, stderr, terminal);
            const QString name = QFile::decodeName(scan.path);
            if (scan.state == ArrivedScan::State::refused) {
                report.finished(0, {},
                                QStringLiteral("« %1 » : %2")
                                    .arg(name, putInErrors(scan.path, scan.reason, interruption)));
                if (QFileInfo::exists(name))
                    stuck.emplace(scan.path, scan.modified);
                continue;
            }
            PutAsidePlace sorted;
            SortedScan result = sortScan(
                scan.path, out, threads, interruption,
                [&](int done, int total) { report.progress(0, done, total); },
                [&] { sorted = putAside(scan.path, sortedFolder); });
            QString line = result.message;
            if (!result.sorted && !result.claimed)
                line = putInErrors(scan.path, result.message, interruption);
            else if (result.sorted && sorted.path.isEmpty())
                line += QStringLiteral(" ; le scan n’a pas pu être rangé dans « %1 » : %2.")
                            .arg(sortedFolder, reasonOf(sorted.error));
            report.finished(0, result.lines, QStringLiteral("« %1 » : %2").arg(name, line));
            report.close();
            if (!result.claimed && QFileInfo::exists(name))
                stuck.emplace(scan.path, scan.modified);
        }
        std::this_thread::sleep_for(pause);
    }
}

} // namespace folvan::batch
