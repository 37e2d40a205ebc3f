/*
 * Renames a file or folder without replacing what already has the target name, and flushes a
 * parent folder to disk. renameExclusive() tries the system's own call first and uses the fallback
 * only where that call is unsupported; it returns 0 or an errno value. syncParentFolder() belongs
 * after the rename, since it is the new directory entry that it flushes.
 */
#include "FolvanCore/ExclusiveRename.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folvan {

namespace {

// The system's own no-replace rename: 0, the errno, or EINVAL/ENOSYS/ENOTSUP when the file system
// or the system lacks it.
int systemRename(const char* from, const char* to) {
#if defined(__linux__)
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0 ? 0 : errno;
#elif defined(__APPLE__)
    return ::renamex_np(from, to, RENAME_EXCL) == 0 ? 0 : errno;
#else
    (void)from;
    (void)to;
    return ENOSYS;
#endif
}

bool unsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == ENOTSUP;
}

} // namespace

int renameExclusive(const QByteArray& from, const QByteArray& to) {
    const int error = systemRename(from.constData(), to.constData());
    if (!unsupported(error))
        return error;
    struct stat source {};
    if (::lstat(from.constData(), &source) != 0)
        return errno;
    // A directory cannot be hard-linked like a file, so the target is looked up first: plain
    // rename() would replace an empty directory.
    if (S_ISDIR(source.st_mode)) {
        struct stat target {};
        if (::lstat(to.constData(), &target) == 0)
            return EEXIST;
        return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
    }
    // link() fails with EEXIST when the target name is taken, where plain rename() would overwrite
    // it.
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

bool syncParentFolder(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    // "a.pdf" gives ".", "/a.pdf" gives "/" and "/x/a.pdf" gives "/x".
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace folvan
