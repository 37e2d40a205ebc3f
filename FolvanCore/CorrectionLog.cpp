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
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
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
// inside it. An advisory lock keeps other appenders out while the last byte is checked and while a
// failed write is cut back, so the cut never removes another's block.
void appendToFile(const QString& path, QByteArray data) {
    const FileDescriptor file(
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
    if (file.get() < 0)
        throw FileWriteError(FileWriteError::Code::fileNotWritten, path,
                             QStringLiteral("il ne peut pas être ouvert en écriture."));
    while (::flock(file.get(), LOCK_EX) < 0 && errno == EINTR) {
        // A file system without locks still gets the append.
    }
    struct stat status {};
    if (::fstat(file.get(), &status) < 0)
        throw FileWriteError(FileWriteError::Code::fileNotWritten, path,
                             QStringLiteral("il ne peut pas être lu."));
    const off_t before = status.st_size;
    char last = '\n';
    if (before > 0 && ::pread(file.get(), &last, 1, before - 1) == 1 && last != '\n')
        data.prepend('\n'); // the last line lacks its line feed: the records start on a line of their own
    const char* next = data.constData();
    auto left = std::size_t(data.size());
    while (left > 0) {
        const ssize_t written = ::write(file.get(), next, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A partial line would break the next record: give the file back its previous size.
            while (::ftruncate(file.get(), before) < 0 && errno == EINTR) {
            }
            throw FileWriteError(FileWriteError::Code::fileNotWritten, path,
                                 QStringLiteral("l’écriture a échoué."));
        }
        next += written;
        left -= std::size_t(written);
    }
}

// A well-formed record: a line of UTF-8 holding one JSON object.
enum class LineKind { blank, record, broken };

LineKind kindOf(const QByteArray& line) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(line);
    if (decoder.hasError())
        return LineKind::broken;
    if (Naming::trimmed(text).isEmpty())
        return LineKind::blank;
    return QJsonDocument::fromJson(line).isObject() ? LineKind::record : LineKind::broken;
}

// Reads the log at path line by line, handing each well-formed record to take (when set). A missing
// or unreadable file holds nothing.
CorrectionLog::Tally readLog(const QString& path, const std::function<void(const QByteArray&)>& take) {
    CorrectionLog::Tally tally;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tally;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        if (file.error() != QFileDevice::NoError)
            break;
        if (line.endsWith('\n'))
            line.chop(1);
        switch (kindOf(line)) {
        case LineKind::blank:
            break;
        case LineKind::broken:
            ++tally.skipped;
            break;
        case LineKind::record:
            ++tally.records;
            if (take)
                take(line);
            break;
        }
    }
    return tally;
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
        throw FileWriteError(FileWriteError::Code::fileNotWritten, path(),
                             QStringLiteral("le dossier « %1 » ne peut pas être créé.").arg(m_folder));
    // Compact JSON with sorted keys (QJsonObject keeps its keys sorted), slashes as they are, UTF-8.
    QByteArray block;
    for (const Correction& correction : corrections) {
        block += QJsonDocument(correction.toJson()).toJson(QJsonDocument::Compact);
        block += '\n';
    }
    appendToFile(path(), std::move(block));
}

QStringList CorrectionLog::lines() const {
    QStringList result;
    readLog(path(), [&result](const QByteArray& line) { result.append(QString::fromUtf8(line)); });
    return result;
}

int CorrectionLog::count() const {
    return tally().records;
}

CorrectionLog::Tally CorrectionLog::tally() const {
    return readLog(path(), {});
}

CorrectionLog::Tally CorrectionLog::exportTo(const QString& path) const {
    QByteArrayList records;
    const Tally read = readLog(this->path(), [&records](const QByteArray& line) { records.append(line); });
    const QByteArray data = "[\n  " + records.join(",\n  ") + "\n]\n";
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileWriteError(FileWriteError::Code::fileNotWritten, path,
                             QStringLiteral("il ne peut pas être créé à cet endroit."));
    if (file.write(data) != data.size() || !file.commit())
        throw FileWriteError(FileWriteError::Code::fileNotWritten, path,
                             QStringLiteral("l’écriture a échoué."));
    return read;
}

void CorrectionLog::clear() const {
    const QString file = path();
    const QFileInfo info(file);
    if (!info.exists() && !info.isSymLink())
        return;
    if (!QFile::remove(file))
        throw FileWriteError(FileWriteError::Code::fileNotWritten, file,
                             QStringLiteral("il ne peut pas être supprimé."));
}

QString CorrectionLog::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Folvan");
}

} // namespace folvan
