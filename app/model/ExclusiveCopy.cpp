/*
 * Copies a file in chunks of 1 MiB, so memory use does not grow with its size; the target is
 * committed only after the last chunk.
 */
#include "model/ExclusiveCopy.h"

#include <FolvanCore/FileWriteError.h>

#include <QFile>

namespace folvan {

namespace {
constexpr qint64 chunkSize = 1 << 20;
}

void copyExclusive(const QString& source, const QString& target, ExclusiveFile::Placing placing) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        throw FileWriteError(FileWriteError::Code::fileNotWritten, target,
                             QStringLiteral("le fichier d’origine est introuvable ou illisible"));
    }
    ExclusiveFile out(target, placing);
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(chunkSize);
        // An empty read before the end is a failure; without this test the loop could spin without
        // advancing.
        if (chunk.isEmpty()) {
            throw FileWriteError(FileWriteError::Code::fileNotWritten, target,
                                 QStringLiteral("la lecture du fichier d’origine a échoué"));
        }
        out.write(chunk);
    }
    out.commit();
}

} // namespace folvan
