#pragma once

#include <QByteArray>

namespace folvan {

// Opens `path` (native bytes) with `flags` (O_RDONLY, O_RDWR | O_CREAT ...), never following a link
// and never handed to a child program, then takes its exclusive lock without waiting (flock). Returns
// the open descriptor, which holds the lock until it is closed, or -1 when the path cannot be opened
// or another process holds its lock. A file created here gets `mode`.
int openLocked(const QByteArray& path, int flags, unsigned mode = 0600);

} // namespace folvan
