/*
 * Builds the error for a file that could not be written, with a message that names the file
 * without its folders.
 */
#include "FolvanCore/FileWriteError.h"

#include <QFileInfo>
#include <utility>

namespace folvan {

namespace {
QString messageFor(FileWriteError::Code code, const QString& path, const QString& reason) {
    const QString name = QFileInfo(path).fileName();
    if (code == FileWriteError::Code::fileExists)
        return QStringLiteral("Le fichier « %1 » existe déjà.").arg(name);
    if (reason.isEmpty())
        return QStringLiteral("Impossible d’enregistrer le fichier « %1 ».").arg(name);
    // Both values go in through one arg call, so a "%2" inside the file name stays as it is.
    return QStringLiteral("Impossible d’enregistrer le fichier « %1 » : %2").arg(name, reason);
}
} // namespace

// The base class is built first, so messageFor reads path before it is moved into m_path.
FileWriteError::FileWriteError(Code code, QString path, QString reason)
    : Error(messageFor(code, path, reason)), m_code(code), m_path(std::move(path)) {}

} // namespace folvan
