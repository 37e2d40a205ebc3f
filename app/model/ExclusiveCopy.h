#pragma once

#include <FolvanCore/ExclusiveFile.h>

#include <QString>

namespace folvan {

// Copies the file at source to target, which it creates exclusively: nothing that exists at target
// (file or link) is ever replaced. Throws FileWriteError: fileExists when target is taken, unknown
// with a French reason otherwise; a partly written target is removed. Made `replacing`, the copy
// takes the place of the file at target in one step once it is whole.
void copyExclusive(const QString& source, const QString& target,
                   ExclusiveFile::Placing placing = ExclusiveFile::Placing::exclusive);

} // namespace folvan
