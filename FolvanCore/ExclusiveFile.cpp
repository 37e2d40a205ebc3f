#include "FolvanCore/ExclusiveFile.h"

#include "FolvanCore/ExclusiveRename.h"
#include "FolvanCore/FileWriteError.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace folvan {

namespace {

// The French reason shown for a system error, or none when there is no plain way to say it.
QString reasonFor(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("le dossier n’est pas accessible en écriture");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("le dossier n’existe pas");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("le disque est plein");
    default:
        return {};
    }
}

// The temporary files' names: hidden, short enough for any file name's length.
constexpr char temporaryPrefix[] = ".folvan-";
constexpr char temporarySuffix[] = ".part";

// A new temporary name beside `target`.
QByteArray temporaryBeside(const QByteArray& target) {
    const qsizetype slash = target.lastIndexOf('/');
    return target.left(slash + 1) + temporaryPrefix +
           QByteArray::number(QRandomGenerator::global()->generate64(), 36) + temporarySuffix;
}

// Whether a file name is one that temporaryBeside() gives.
bool isTemporaryName(const QString& name) {
    static const QRegularExpression pattern(
        QStringLiteral("^%1[0-9a-z]{1,13}%2$")
            .arg(QRegularExpression::escape(QLatin1String(temporaryPrefix)),
                 QRegularExpression::escape(QLatin1String(temporarySuffix))));
    return pattern.match(name).hasMatch();
}

} // namespace

ExclusiveFile::ExclusiveFile(QString path, Placing placing) : m_path(std::move(path)), m_placing(placing) {
    const QByteArray target = QFile::encodeName(m_path);
    // A name already taken is told before any work; the rename at commit() is what guarantees it.
    struct stat existing {};
    if (m_placing == Placing::exclusive && ::lstat(target.constData(), &existing) == 0)
        throw FileWriteError(FileWriteError::Code::fileExists, m_path);
    for (int attempt = 0; m_fd < 0 && attempt < 100; ++attempt) {
        m_temporary = temporaryBeside(target);
        m_fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EEXIST && errno != EINTR)
            break;
    }
    // Held until the file is in place (or gone); a new file, so nothing else holds it.
    if (m_fd >= 0)
        ::flock(m_fd, LOCK_EX | LOCK_NB);
    if (m_fd < 0) {
        const int error = errno;
        m_temporary.clear();
        throw FileWriteError(FileWriteError::Code::fileNotWritten, m_path, reasonFor(error));
    }
}

ExclusiveFile::~ExclusiveFile() {
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed && !m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
}

void ExclusiveFile::write(const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            fail(written < 0 ? errno : ENOSPC);
        data += written;
        size -= written;
    }
}

void ExclusiveFile::commit() {
    if (::fsync(m_fd) != 0)
        fail(errno);
    // Renamed while still open and locked: the temporary file is never unlocked under its own name.
    const QByteArray target = QFile::encodeName(m_path);
    const int error = m_placing == Placing::replacing
                          ? (::rename(m_temporary.constData(), target.constData()) == 0 ? 0 : errno)
                          : renameExclusive(m_temporary, target);
    if (error == EEXIST)
        throw FileWriteError(FileWriteError::Code::fileExists, m_path);
    if (error != 0)
        fail(error);
    m_committed = true;
    ::close(std::exchange(m_fd, -1)); // synced above: nothing of the file is left to fail
    syncParentFolder(target);         // the new name survives a power cut
}

int ExclusiveFile::removeStale(const QString& folder, const QDateTime& before) {
    const QDir dir(folder);
    const qint64 cutoff = before.toMSecsSinceEpoch();
    int removed = 0;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!isTemporaryName(name))
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat file {};
        const bool stale = ::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) &&
                           (qint64(file.st_mtime) + 1) * 1000 <= cutoff && // whole seconds, rounded up
                           ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        // Removed while locked, so no writer can take it up meanwhile.
        if (stale && ::unlink(path.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

void ExclusiveFile::fail(int error) {
    throw FileWriteError(FileWriteError::Code::fileNotWritten, m_path, reasonFor(error));
}

} // namespace folvan
