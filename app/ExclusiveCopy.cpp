/*
 * Copies a file chunk by chunk into a target that must not exist yet. Once the target has been
 * created, every failure goes through one lambda that removes the partial file before it throws.
 */
#include "ExclusiveCopy.h"

#include <FolvanCore/FileWriteError.h>

#include <QFile>
#include <QFileInfo>

namespace folvan {

namespace {

constexpr qint64 chunkSize = 1 << 20;

bool occupied(const QString& path) {
    const QFileInfo info(path);
    // exists() follows links, so a link to a missing file is caught only by isSymLink().
    return info.exists() || info.isSymLink();
}

} // namespace

void copyExclusive(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        throw FileWriteError(FileWriteError::Code::unknown, target,
                             QStringLiteral("le fichier d’origine est introuvable ou illisible."));
    }
    QFile out(target);
    // NewOnly checks and creates in one step, so a file that appears just before is not
    // overwritten.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (occupied(target))
            throw FileWriteError(FileWriteError::Code::fileExists, target);
        throw FileWriteError(FileWriteError::Code::unknown, target,
                             QStringLiteral("le dossier n’existe pas ou n’est pas accessible en écriture."));
    }
    auto fail = [&](const QString& reason) {
        out.close();
        out.remove();
        throw FileWriteError(FileWriteError::Code::unknown, target, reason);
    };
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(chunkSize);
        // An empty read before the end means an error; without this the loop could spin forever.
        if (chunk.isEmpty())
            fail(QStringLiteral("la lecture du fichier d’origine a échoué."));
        if (out.write(chunk) != chunk.size())
            fail(QStringLiteral("l’écriture a échoué (disque plein ?)."));
    }
    // Written bytes may still sit in QFile's buffer, so a full disk can first show here.
    if (!out.flush())
        fail(QStringLiteral("l’écriture a échoué (disque plein ?)."));
    out.close();
    if (out.error() != QFileDevice::NoError)
        fail(QStringLiteral("l’écriture a échoué (disque plein ?)."));
}

} // namespace folvan
