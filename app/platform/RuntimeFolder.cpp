#include "platform/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace folvan::RuntimeFolder {

bool privateToUser(const QString& path) {
    struct stat status {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

QString path(const QString& runtime, const QString& temp) {
    if (QDir::isAbsolutePath(runtime) && privateToUser(runtime))
        return QDir::cleanPath(runtime);
    const QString folder = QDir(temp).filePath(QStringLiteral("folvan-") + QString::number(::geteuid()));
    // mkdir never follows a link in the last component and fails when anything is there: what is
    // there already is checked instead, whoever made it.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return privateToUser(folder) ? folder : QString();
}

QString path() {
    return path(QFile::decodeName(qgetenv("XDG_RUNTIME_DIR")), QDir::tempPath());
}

} // namespace folvan::RuntimeFolder
