#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace folvan {

// A new file that never replaces anything and never appears half-written. The bytes go to a hidden
// temporary file created exclusively in the same folder; commit() syncs it to the disk and only then
// moves it to its name with a no-replace rename, so a crash or a power cut leaves no file or a
// complete one under that name, and nothing that appeared at the name meanwhile is ever replaced.
// Until commit() succeeds, the object removes its temporary file when it dies, and it holds a lock
// on it (flock) for as long as it writes, so that a temporary file a crash left behind can be told
// from one being written (removeStale).
// Every failure throws FileWriteError: fileExists (at once when the name is taken, or at commit()
// when it was taken since), or unknown with a French reason.
//
// Made `replacing`, it replaces whatever file stands at the name, in one step at commit(): the old
// file stays whole until the new one takes its place.
class ExclusiveFile {
  public:
    enum class Placing { exclusive, replacing };

    explicit ExclusiveFile(QString path, Placing placing = Placing::exclusive);
    ExclusiveFile(const ExclusiveFile&) = delete;
    ExclusiveFile& operator=(const ExclusiveFile&) = delete;
    ~ExclusiveFile();

    const QString& path() const { return m_path; }
    void write(const char* data, qint64 size);
    void write(const QByteArray& bytes) { write(bytes.constData(), bytes.size()); }
    // Syncs the file and puts it in place, complete.
    void commit();

    // Removes from the folder the temporary files of writes that never finished: those named as
    // this class names them, that no living writer locks, last changed before `before` (a program
    // passes its own start, so a file another one has just created and not yet locked is never
    // taken). Gives how many were removed.
    static int removeStale(const QString& folder, const QDateTime& before);

  private:
    [[noreturn]] void fail(int error);

    QString m_path;
    Placing m_placing;
    QByteArray m_temporary; // native path of the file being written
    int m_fd = -1;
    bool m_committed = false;
};

} // namespace folvan
