#include "FolvanCore/ExclusiveFile.h"

#include "FolvanCore/FileWriteError.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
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

} // namespace

ExclusiveFile::ExclusiveFile(QString path) : m_path(std::move(path)) {
    do {
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0) {
        if (errno == EEXIST)
            throw FileWriteError(FileWriteError::Code::fileExists, m_path);
        throw FileWriteError(FileWriteError::Code::unknown, m_path, reasonFor(errno));
    }
}

ExclusiveFile::~ExclusiveFile() {
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed)
        ::unlink(QFile::encodeName(m_path).constData());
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
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0 && errno != EINTR)
        fail(errno);
    m_committed = true;
}

void ExclusiveFile::fail(int error) {
    throw FileWriteError(FileWriteError::Code::unknown, m_path, reasonFor(error));
}

} // namespace folvan
