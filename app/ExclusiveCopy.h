#pragma once

#include <QString>

namespace folvan {

// Copies the file at source to target, which it creates exclusively: an existing file (or link) at
// target is never replaced. Throws FileWriteError: fileExists when target exists, unknown with a
// French reason otherwise; a partly written target is removed.
void copyExclusive(const QString& source, const QString& target);

} // namespace folvan
