#include "FolvanCore/CorrectionLog.h"

#include "FolvanCore/FileWriteError.h"
#include "FolvanCore/Naming.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace folvan {

namespace {

const QString fileName = QStringLiteral("corrections.jsonl");

// A file descriptor closed when it goes out of scope; a failure to close is ignored.
class FileDescriptor {
  public:
    explicit FileDescriptor(int descriptor) : m_descriptor(descriptor) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    int get() const { return m_descriptor; }

  private:
    int m_descriptor;
};

// Writes all of data at the end of the file at path, creating it if needed. The file is opened in append
// mode and the block goes out in one write: appends of other programs land before or after it, never
// inside it.
void appendToFile(const QString& path, const QByteArray& data) {
    const FileDescriptor file(
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
    if (file.get() < 0)
        throw FileWriteError(FileWriteError::Code::unknown, path,
                             QStringLiteral("il ne peut pas être ouvert en écriture."));
    const char* next = data.constData();
    auto left = std::size_t(data.size());
    while (left > 0) {
        const ssize_t written = ::write(file.get(), next, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw FileWriteError(FileWriteError::Code::unknown, path, QStringLiteral("l’écriture a échoué."));
        next += written;
        left -= std::size_t(written);
    }
}

} // namespace

CorrectionLog::CorrectionLog(QString folder) : m_folder(std::move(folder)) {}

QString CorrectionLog::path() const {
    return QDir(m_folder).filePath(fileName);
}

void CorrectionLog::append(const std::vector<Correction>& corrections) const {
    if (corrections.empty())
        return;
    if (!QDir().mkpath(m_folder))
        throw FileWriteError(FileWriteError::Code::unknown, path(),
                             QStringLiteral("le dossier « %1 » ne peut pas être créé.").arg(m_folder));
    // Compact JSON with sorted keys (QJsonObject keeps its keys sorted), slashes as they are, UTF-8.
    QByteArray block;
    for (const Correction& correction : corrections) {
        block += QJsonDocument(correction.toJson()).toJson(QJsonDocument::Compact);
        block += '\n';
    }
    appendToFile(path(), block);
}

QStringList CorrectionLog::lines() const {
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(file.readAll());
    if (decoder.hasError() || file.error() != QFileDevice::NoError)
        return {};
    QStringList result;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        if (!Naming::trimmed(line).isEmpty())
            result.append(line);
    }
    return result;
}

int CorrectionLog::count() const {
    return int(lines().size());
}

void CorrectionLog::exportTo(const QString& path) const {
    const QString text =
        QStringLiteral("[\n  ") + lines().join(QStringLiteral(",\n  ")) + QStringLiteral("\n]\n");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileWriteError(FileWriteError::Code::unknown, path,
                             QStringLiteral("il ne peut pas être créé à cet endroit."));
    const QByteArray data = text.toUtf8();
    if (file.write(data) != data.size() || !file.commit())
        throw FileWriteError(FileWriteError::Code::unknown, path, QStringLiteral("l’écriture a échoué."));
}

void CorrectionLog::clear() const {
    const QString file = path();
    const QFileInfo info(file);
    if (!info.exists() && !info.isSymLink())
        return;
    if (!QFile::remove(file))
        throw FileWriteError(FileWriteError::Code::unknown, file,
                             QStringLiteral("il ne peut pas être supprimé."));
}

QString CorrectionLog::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Folvan");
}

} // namespace folvan
