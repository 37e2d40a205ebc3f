#include "FolvanCore/FileWriteError.h"

#include <QFileInfo>
#include <utility>

namespace folvan {

FileWriteError::FileWriteError(Code code, QString path, QString reason)
    : m_code(code), m_path(std::move(path)), m_reason(std::move(reason)), m_utf8(message().toUtf8()) {}

QString FileWriteError::message() const {
    const QString name = QFileInfo(m_path).fileName();
    if (m_code == Code::fileExists)
        return QStringLiteral("Le fichier « %1 » existe déjà.").arg(name);
    if (m_reason.isEmpty())
        return QStringLiteral("Impossible d’enregistrer le fichier « %1 ».").arg(name);
    return QStringLiteral("Impossible d’enregistrer le fichier « %1 » : %2").arg(name, m_reason);
}

} // namespace folvan
