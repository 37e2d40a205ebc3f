#include "model/RunFolder.h"

#include <FolvanCore/LockedOpen.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folvan {

namespace {

const QString lockSuffix = QStringLiteral(".lock");

// Opens the lock file at path and takes its lock without waiting; -1 when it cannot be opened or
// another process holds the lock. Never follows a link.
int takeLock(const QString& path, int creation) {
    return openLocked(QFile::encodeName(path), O_RDWR | creation);
}

// Whether path is this user's own entry of the given kind, a link being none.
bool ownedBy(const QString& path, mode_t kind) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && (status.st_mode & S_IFMT) == kind &&
           status.st_uid == ::geteuid();
}

} // namespace

RunFolder::RunFolder(const QString& temp)
    : m_path(QDir(temp).filePath(QStringLiteral("Folvan-") +
                                 QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())),
      m_lock(m_path + lockSuffix), m_descriptor(takeLock(m_lock, O_CREAT | O_EXCL)) {}

RunFolder::~RunFolder() {
    QDir(m_path).removeRecursively();
    if (m_descriptor >= 0) {
        QFile::remove(m_lock);
        ::close(m_descriptor);
    }
}

int RunFolder::removeAbandoned(const QString& temp) {
    static const QRegularExpression name(
        QStringLiteral("^Folvan-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.lock$"));
    const QDir folder(temp);
    int removed = 0;
    const QStringList locks = folder.entryList({QStringLiteral("Folvan-*") + lockSuffix},
                                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& lockName : locks) {
        const QString lock = folder.filePath(lockName);
        if (!name.match(lockName).hasMatch() || !ownedBy(lock, S_IFREG))
            continue;
        const int descriptor = takeLock(lock, 0);
        if (descriptor < 0)
            continue; // its run is alive
        const QString run = lock.chopped(lockSuffix.size());
        if (ownedBy(run, S_IFDIR))
            QDir(run).removeRecursively();
        if (!QFileInfo::exists(run))
            QFile::remove(lock);
        ::close(descriptor);
        ++removed;
    }
    return removed;
}

} // namespace folvan
