#include "WorkFolder.h"

#include "Interruption.h"

#include <FolvanCore/ExclusiveRename.h>
#include <FolvanCore/LockedOpen.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace folvan::batch {

namespace {

const QByteArray prefix = QByteArrayLiteral(".folvan-batch-");
constexpr int attempts = 10;

// The folder at `path` locked through `fd` when no other program holds it; -1 otherwise.
int lockFolder(const QByteArray& path) {
    return openLocked(path, O_RDONLY | O_DIRECTORY);
}

// Whether `path` still names the folder opened as `fd` (another run may have removed it meanwhile).
bool stillThere(int fd, const QByteArray& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

WorkFolder::WorkFolder(const QString& out, const QString& name, Interruption& interruption)
    : m_interruption(interruption) {
    // Named after the vehicle, so that two runs never sort the same vehicle at once: the second finds
    // the folder there and locked.
    const QByteArray hash =
        QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    const QByteArray path = QFile::encodeName(out) + '/' + prefix + hash;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        int error = 0;
        // Created and known at once: a signal never misses a folder that exists.
        const bool running = m_interruption.unlessStopping([&](std::set<QByteArray>& folders) {
            if (::mkdir(path.constData(), 0700) != 0)
                error = errno;
            else
                folders.insert(path);
        });
        if (!running)
            throw std::system_error(EINTR, std::generic_category());
        if (error == EEXIST) {
            const int held = lockFolder(path);
            if (held < 0) {
                if (::access(path.constData(), F_OK) == 0)
                    throw std::system_error(EBUSY, std::generic_category());
                continue; // removed meanwhile
            }
            // A leftover of a killed run, or a folder just made by a run that has not locked it yet:
            // removed either way, and that run finds it gone once it holds its lock.
            removeAll(path);
            ::close(held);
            continue;
        }
        if (error != 0)
            throw std::system_error(error, std::generic_category());
        m_path = path;
        m_lock = lockFolder(path);
        if (m_lock >= 0 && stillThere(m_lock, path))
            return;
        // Another run took it for a leftover before it was locked: that run removes it.
        if (m_lock >= 0)
            ::close(m_lock);
        m_lock = -1;
        m_interruption.unlessStopping([&](std::set<QByteArray>& folders) { folders.erase(path); });
    }
    m_path.clear();
    throw std::system_error(EAGAIN, std::generic_category());
}

WorkFolder::~WorkFolder() {
    if (!m_placed && !m_path.isEmpty()) {
        m_interruption.unlessStopping([&](std::set<QByteArray>& folders) {
            removeAll(m_path);
            folders.erase(m_path);
        });
    }
    if (m_lock >= 0)
        ::close(m_lock);
}

QString WorkFolder::path() const {
    return QFile::decodeName(m_path);
}

int WorkFolder::placeAs(const QString& target, const std::function<void()>& placed) {
    const QByteArray name = QFile::encodeName(target);
    int error = EINTR;
    m_interruption.unlessStopping([&](std::set<QByteArray>& folders) {
        error = renameExclusive(m_path, name);
        if (error == 0) {
            folders.erase(m_path);
            m_placed = true;
            syncParentFolder(name);
            if (placed)
                placed();
        }
    });
    return error;
}

void WorkFolder::removeLeftovers(const QString& out) {
    const QDir folder(out);
    const QStringList names = folder.entryList({QString::fromLatin1(prefix) + QLatin1Char('*')},
                                               QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        const int lock = lockFolder(path);
        if (lock < 0) // held by a running program, or gone
            continue;
        removeAll(path);
        ::close(lock);
    }
}

void WorkFolder::removeAll(const QByteArray& path) {
    const std::filesystem::path folder(path.toStdString());
    std::error_code error;
    for (int attempt = 0;
         attempt < 100 && std::filesystem::exists(std::filesystem::symlink_status(folder, error)); ++attempt)
        std::filesystem::remove_all(folder, error);
}

} // namespace folvan::batch
