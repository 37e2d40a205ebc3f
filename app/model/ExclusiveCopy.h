#pragma once

#include <QString>

namespace folvan {

// Copies the file at source to target, which it creates exclusively: nothing that exists at target
// (file or link) is ever replaced. Throws FileWriteError: fileExists when target is taken, unknown
// with a French reason otherwise; a partly written target is removed.
void copyExclusive(const QString& source, const QString& target);

} // namespace folvan
