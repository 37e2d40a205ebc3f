#pragma once

#include <QByteArray>

namespace folvan {

// Moves the file or folder at `from` to `to` in one step, never replacing anything at `to`. Both
// paths are native bytes and lie on one file system. Returns 0, or the errno of the failure (EEXIST
// when `to` is taken). Linux uses renameat2(RENAME_NOREPLACE), macOS renamex_np(RENAME_EXCL); where a
// file system has neither, a file is hard-linked then unlinked, and a folder renamed (a rename
// replaces at most an empty folder, so it loses nothing).
int renameExclusive(const QByteArray& from, const QByteArray& to);

// Makes the entries of the folder holding `path` durable (fsync of the folder); false on failure.
bool syncParentFolder(const QByteArray& path);

} // namespace folvan
