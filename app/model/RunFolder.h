#pragma once

#include <QString>

namespace folvan {

// The run's private folder "Folvan-<UUID>" in the temporary folder, where the PDFs are written, and
// the lock file "Folvan-<UUID>.lock" beside it that the run holds for as long as it lives. The folder
// is made by whoever first writes into it; both go when the run ends. When the run is killed, the
// system releases the lock: the next start finds the lock free and removes what the run left.
class RunFolder {
  public:
    explicit RunFolder(const QString& temp);
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    // Removes the folder with everything in it, then the lock.
    ~RunFolder();

    const QString& path() const { return m_path; }

    // Removes the folders (and lock files) of this user's runs in temp whose lock no process holds.
    // A folder without its lock file is left alone. Gives how many were removed.
    static int removeAbandoned(const QString& temp);

  private:
    QString m_path;
    QString m_lock;
    int m_descriptor = -1;
};

} // namespace folvan
