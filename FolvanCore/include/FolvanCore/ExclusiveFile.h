#pragma once

#include <QByteArray>
#include <QString>

namespace folvan {

// A new file that never replaces anything and never appears half-written. The bytes go to a hidden
// temporary file created exclusively in the same folder; commit() syncs it to the disk and only then
// moves it to its name with a no-replace rename, so a crash or a power cut leaves no file or a
// complete one under that name, and nothing that appeared at the name meanwhile is ever replaced.
// Until commit() succeeds, the object removes its temporary file when it dies.
// Every failure throws FileWriteError: fileExists (at once when the name is taken, or at commit()
// when it was taken since), or unknown with a French reason.
class ExclusiveFile {
  public:
    explicit ExclusiveFile(QString path);
    ExclusiveFile(const ExclusiveFile&) = delete;
    ExclusiveFile& operator=(const ExclusiveFile&) = delete;
    ~ExclusiveFile();

    const QString& path() const { return m_path; }
    void write(const char* data, qint64 size);
    void write(const QByteArray& bytes) { write(bytes.constData(), bytes.size()); }
    // Syncs the file and puts it in place, complete.
    void commit();

  private:
    [[noreturn]] void fail(int error);

    QString m_path;
    QByteArray m_temporary; // native path of the file being written
    int m_fd = -1;
    bool m_committed = false;
};

} // namespace folvan
