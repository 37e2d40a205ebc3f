#include "model/SetSaving.h"

#include "model/ExclusiveCopy.h"

#include <FolvanCore/FileWriteError.h>

#include <QDir>
#include <QFileInfo>

namespace folvan {

SetSaving::Outcome SetSaving::save(const std::vector<OutputPdf>& outputs, const QString& folder) {
    const QDir target(folder);
    Outcome outcome;
    for (const OutputPdf& output : outputs) {
        const QString base = QFileInfo(output.url).completeBaseName();
        for (int n = 1;; ++n) {
            const QString path =
                target.filePath(n == 1 ? base + QStringLiteral(".pdf")
                                       : QStringLiteral("%1 (%2).pdf").arg(base, QString::number(n)));
            if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
                continue;
            try {
                copyExclusive(output.url, path);
                outcome.written.push_back(path);
                break;
            } catch (const FileWriteError& failure) {
                if (failure.code() == FileWriteError::Code::fileExists)
                    continue; // taken meanwhile: try the next number
                outcome.failure =
                    QStringLiteral("%1 PDF enregistré(s) avant l’interruption. ").arg(outcome.copied) +
                    failure.message();
                return outcome;
            }
        }
        ++outcome.copied;
    }
    return outcome;
}

QString SetSaving::savedText(int copied, const QString& folder) {
    return QStringLiteral("%1 PDF enregistré%2 dans %3")
        .arg(QString::number(copied), copied >= 2 ? QStringLiteral("s") : QString(), folder);
}

} // namespace folvan
