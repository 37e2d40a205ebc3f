#pragma once

#include <QByteArray>
#include <QString>

namespace folvan {

// A new file that never replaces anything: it is created exclusively (O_CREAT | O_EXCL), so it fails
// when anything exists at the path, with no window between a check and the creation. Until commit()
// succeeds, the object removes the file it created when it dies, so a failed write leaves nothing behind.
// Every failure throws FileWriteError: fileExists, or unknown with a French reason.
class ExclusiveFile {
  public:
    explicit ExclusiveFile(QString path);
    ExclusiveFile(const ExclusiveFile&) = delete;
    ExclusiveFile& operator=(const ExclusiveFile&) = delete;
    ~ExclusiveFile();

    const QString& path() const { return m_path; }
    void write(const char* data, qint64 size);
    void write(const QByteArray& bytes) { write(bytes.constData(), bytes.size()); }
    // Closes the file, complete.
    void commit();

  private:
    [[noreturn]] void fail(int error);

    QString m_path;
    int m_fd = -1;
    bool m_committed = false;
};

} // namespace folvan
