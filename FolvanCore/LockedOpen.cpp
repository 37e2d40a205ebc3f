/*
 * Opens a file under an exclusive lock, or gives -1.
 */
#include "FolvanCore/LockedOpen.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace folvan {

int openLocked(const QByteArray& path, int flags, unsigned mode) {
    // O_NOFOLLOW makes the open fail when the last path component is a symbolic link.
    const int descriptor = ::open(path.constData(), flags | O_NOFOLLOW | O_CLOEXEC, mode_t(mode));
    if (descriptor < 0)
        return -1;
    // LOCK_NB fails at once instead of waiting for another holder.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return -1;
    }
    // The caller must close the descriptor, which also holds the lock.
    return descriptor;
}

} // namespace folvan
