#include "FolvanCore/ExclusiveFile.h"

#include "FolvanCore/ExclusiveRename.h"
#include "FolvanCore/FileWriteError.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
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

// A hidden name beside `target`, short enough for any file name's length.
QByteArray temporaryBeside(const QByteArray& target) {
    const qsizetype slash = target.lastIndexOf('/');
    return target.left(slash + 1) + ".folvan-" +
           QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".part";
}

} // namespace

ExclusiveFile::ExclusiveFile(QString path) : m_path(std::move(path)) {
    const QByteArray target = QFile::encodeName(m_path);
    // A name already taken is told before any work; the rename at commit() is what guarantees it.
    struct stat existing {};
    if (::lstat(target.constData(), &existing) == 0)
        throw FileWriteError(FileWriteError::Code::fileExists, m_path);
    for (int attempt = 0; m_fd < 0 && attempt < 100; ++attempt) {
        m_temporary = temporaryBeside(target);
        m_fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EEXIST && errno != EINTR)
            break;
    }
    if (m_fd < 0) {
        const int error = errno;
        m_temporary.clear();
        throw FileWriteError(FileWriteError::Code::unknown, m_path, reasonFor(error));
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
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0 && errno != EINTR)
        fail(errno);
    const int error = renameExclusive(m_temporary, QFile::encodeName(m_path));
    if (error == EEXIST)
        throw FileWriteError(FileWriteError::Code::fileExists, m_path);
    if (error != 0)
        fail(error);
    m_committed = true;
    syncParentFolder(QFile::encodeName(m_path)); // the new name survives a power cut
}

void ExclusiveFile::fail(int error) {
    throw FileWriteError(FileWriteError::Code::unknown, m_path, reasonFor(error));
}

} // namespace folvan
