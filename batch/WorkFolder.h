#pragma once

#include <QByteArray>
#include <QString>

namespace folvan::batch {

class Interruption;

// A hidden folder beside the vehicle folders where one scan is sorted before it takes its name, so
// that a vehicle folder only ever appears complete. While the folder lives, this run holds a lock on
// it: another run tells it from the leftover of a run that was killed, which it removes.
class WorkFolder {
  public:
    // Creates and locks a new work folder in `out`, known to `interruption` so that a signal removes
    // it. Throws std::system_error when it cannot be created, or when the run is being interrupted.
    WorkFolder(const QString& out, Interruption& interruption);
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    // Removes the folder and what it holds, unless it was put in place.
    ~WorkFolder();

    QString path() const;
    // Gives the folder its final name in one step, never over anything that exists there.
    // Returns 0, or the errno of the failure (EEXIST: the name is taken; EINTR: the run is stopping).
    int placeAs(const QString& target);

    // Removes the work folders that no running program holds any more in `out`.
    static void removeLeftovers(const QString& out);
    // Removes a folder and everything in it, however long files keep appearing in it.
    static void removeAll(const QByteArray& path);

  private:
    Interruption& m_interruption;
    QByteArray m_path;
    int m_lock = -1;
    bool m_placed = false;
};

} // namespace folvan::batch
