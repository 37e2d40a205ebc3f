#include "FolvanCore/PutAside.h"

#include "FolvanCore/ExclusiveRename.h"

#include <QDir>
#include <QFile>
#include <cerrno>

namespace folvan {

namespace {

// Tries that many names before giving up on a folder full of namesakes.
constexpr int maxNumber = 1000;

} // namespace

PutAsidePlace putAside(const QByteArray& path, const QString& subfolder) {
    // In bytes throughout: the scan's name need not be UTF-8.
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder =
        (slash < 0 ? QByteArray(".") : path.left(slash)) + '/' + QFile::encodeName(subfolder);
    const QByteArray name = path.mid(slash + 1);
    if (!QDir().mkpath(QFile::decodeName(folder)))
        return {{}, EACCES};
    const qsizetype dot = name.lastIndexOf('.');
    const QByteArray base = dot > 0 ? name.left(dot) : name;
    const QByteArray suffix = dot > 0 ? name.mid(dot) : QByteArray();
    int error = EEXIST;
    for (int number = 1; number <= maxNumber && error == EEXIST; ++number) {
        const QByteArray target =
            folder + '/' + (number == 1 ? name : base + " (" + QByteArray::number(number) + ')' + suffix);
        error = renameExclusive(path, target);
        if (error == 0) {
            syncParentFolder(target);
            return {target, 0};
        }
    }
    return {{}, error};
}

} // namespace folvan
