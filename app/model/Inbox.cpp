/*
 * Turns looks at a folder into the list of waiting scans. The timers, the folder watcher and a
 * finished move lead to look, which reads the folder on a worker; apply takes the result on the
 * main thread, and showScans merges it with the remembered failures before handing it to the list
 * model. hasNext, open and openNext work from that merged list, not from m_scans. The opener's
 * signals set the current scan and the failures, and the output's setSaved signal starts the move
 * of the current scan.
 */
#include "model/Inbox.h"

#include "model/AppModel.h"
#include "platform/Background.h"
#include "platform/FileLocation.h"

#include <FolvanCore/Naming.h>
#include <FolvanCore/Plural.h>
#include <FolvanCore/PutAside.h>
#include <FolvanCore/ScanArrivals.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace folvan {

// What a look at the folder found, read on the worker.
struct Inbox::Looked {
    std::shared_ptr<ScanArrivals> arrivals; // the rule that looked, to drop a look at a former folder
    std::vector<InboxScan> scans;
    int arriving = 0;
};

Inbox::Inbox(AppModel& root, std::chrono::milliseconds settle, std::chrono::milliseconds rescan)
    : QObject(&root), m_root(root), m_list(new InboxListModel(this)), m_settle(settle) {
    m_rescan.setInterval(rescan);
    m_arriving.setSingleShot(true);
    // Half the settling time, so that an arriving scan is looked at again within its wait: the
    // default 5 s gives 2.5 s. The floor of 10 ms keeps a very short settle from making the timer
    // fire without pause.
    m_arriving.setInterval(std::max(settle / 2, std::chrono::milliseconds(10)));
    connect(&m_rescan, &QTimer::timeout, this, &Inbox::look);
    connect(&m_arriving, &QTimer::timeout, this, &Inbox::look);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &Inbox::look);
    ScanOpener* opener = root.opener();
    connect(opener, &ScanOpener::scanRead, this, [this](const QByteArray& path) {
        m_current = path;
        m_failures.erase(path);
        showScans();
    });
    connect(opener, &ScanOpener::readingFailed, this, [this](const QByteArray& path, const QString& reason) {
        const auto scan = std::find_if(m_scans.begin(), m_scans.end(),
                                       [&](const InboxScan& waiting) { return waiting.path == path; });
        if (scan == m_scans.end())
            return;
        // Kept with the file's modification date, so that the reason lapses once the file is
        // rewritten.
        m_failures[path] = {scan->modified, reason};
        showScans();
    });
    connect(root.output(), &OutputSession::setSaved, this, &Inbox::moveSorted);
}

Inbox::~Inbox() = default;

void Inbox::setFolder(const QString& folder) {
    if (folder == m_folder)
        return;
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_folder = folder;
    // A new object for each folder: apply compares this pointer to recognise a result that belongs
    // to a former folder.
    m_arrivals = folder.isEmpty() ? nullptr : std::make_shared<ScanArrivals>(folder, m_settle);
    m_scans.clear();
    m_failures.clear();
    showScans();
    setArrivingText({});
    if (folder.isEmpty()) {
        m_rescan.stop();
        m_arriving.stop();
    } else {
        m_watcher.addPath(folder);
        m_rescan.start();
        look();
    }
    emit folderChanged();
}

void Inbox::look() {
    if (!m_arrivals)
        return;
    // One look at a time. Requests made meanwhile, however many, collapse into one more look when
    // the running one ends.
    if (m_looking) {
        m_lookAgain = true;
        return;
    }
    m_looking = true;
    runInBackground(
        this,
        [arrivals = m_arrivals] {
            Looked looked{arrivals, {}, 0};
            for (const ArrivedScan& arrived : arrivals->look()) {
                if (arrived.state == ArrivedScan::State::arriving) {
                    ++looked.arriving;
                    continue;
                }
                // Decoded only to propose a name; the scan keeps the path's raw bytes, which
                // opening and the matching of failures use.
                const QString path = QFile::decodeName(arrived.path);
                looked.scans.push_back(InboxScan{arrived.path, arrived.fileName(),
                                                 Naming::vehicleFromFile(path), arrived.modified,
                                                 arrived.pages, arrived.reason});
            }
            return looked;
        },
        [this](const Looked& looked) { apply(looked); });
}

void Inbox::apply(const Looked& looked) {
    m_looking = false;
    // When setFolder names another folder during a look, the old result no longer matches and is
    // dropped, while m_lookAgain, set by that same call, starts the look at the new folder below.
    // The result still holds the old object, so its address cannot be reused and the comparison
    // cannot match by chance.
    if (looked.arrivals == m_arrivals) {
        m_scans = looked.scans;
        showScans();
        setArrivingText(looked.arriving == 0
                            ? QString()
                            : Plural::form(looked.arriving, QStringLiteral("%1 scan en cours de réception…"),
                                           QStringLiteral("%1 scans en cours de réception…"))
                                  .arg(looked.arriving));
        // The folder's own notices come when a file appears, not while it grows.
        if (looked.arriving > 0)
            m_arriving.start();
        // A folder that was missing or unreadable is watched once it can be.
        if (m_watcher.directories().isEmpty() && QFileInfo(m_folder).isDir())
            m_watcher.addPath(m_folder);
    }
    if (std::exchange(m_lookAgain, false))
        look();
}

void Inbox::showScans() {
    // Works on a copy, so that m_scans keeps what the look found and a forgotten failure leaves no
    // reason behind.
    std::vector<InboxScan> scans = m_scans;
    for (InboxScan& scan : scans) {
        const auto failure = m_failures.find(scan.path);
        if (failure != m_failures.end() && failure->second.first == scan.modified)
            scan.reason = failure->second.second;
    }
    // Failures of files gone or changed are forgotten.
    std::erase_if(m_failures, [&](const auto& failure) {
        return std::none_of(m_scans.begin(), m_scans.end(), [&](const InboxScan& scan) {
            return scan.path == failure.first && scan.modified == failure.second.first;
        });
    });
    m_list->setScans(std::move(scans));
    // Asked after setScans, because hasNext reads the list model.
    const bool next = hasNext();
    if (next != m_hasNext) {
        m_hasNext = next;
        emit hasNextChanged();
    }
}

bool Inbox::hasNext() const {
    const std::vector<InboxScan>& scans = m_list->scans();
    return std::any_of(scans.begin(), scans.end(), [&](const InboxScan& scan) {
        return scan.reason.isEmpty() && scan.path != m_current;
    });
}

void Inbox::open(int row) {
    const std::vector<InboxScan>& scans = m_list->scans();
    // A row outside the list, such as one a look has just removed, is ignored.
    if (row < 0 || row >= int(scans.size()))
        return;
    m_root.opener()->open(FileLocation::fromNative(scans[size_t(row)].path));
}

void Inbox::openNext() {
    const std::vector<InboxScan>& scans = m_list->scans();
    for (size_t row = 0; row < scans.size(); ++row) {
        if (scans[row].reason.isEmpty() && scans[row].path != m_current) {
            open(int(row));
            return;
        }
    }
}

void Inbox::moveSorted() {
    if (!m_moveSorted || m_current.isEmpty() || m_folder.isEmpty())
        return;
    // Only a scan that lies in the folder itself: one opened from anywhere else stays where it is.
    const QFileInfo scan(QFile::decodeName(m_current));
    // Canonical paths are compared so that a folder reached through a symbolic link still counts
    // as the same.
    if (QFileInfo(scan.absolutePath()).canonicalFilePath() != QFileInfo(m_folder).canonicalFilePath())
        return;
    // The path is captured by value, since another scan may become the current one before the
    // worker runs.
    runInBackground(
        this, [path = m_current] { return putAside(path, sortedFolder); },
        [this](const PutAsidePlace& place) {
            if (place.path.isEmpty())
                m_root.setError(QStringLiteral("Le scan n’a pas pu être rangé dans « %1 » : %2.")
                                    .arg(sortedFolder, QString::fromLocal8Bit(std::strerror(place.error))));
            look();
        });
}

void Inbox::setArrivingText(const QString& text) {
    if (text != m_arrivingText) {
        m_arrivingText = text;
        emit arrivingTextChanged();
    }
}

} // namespace folvan
