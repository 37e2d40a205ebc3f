#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace folvan::batch {

class Interruption;

// A hidden folder beside the vehicle folders where one scan is sorted before it takes its name, so
// that a vehicle folder only ever appears complete. It is named after the vehicle, which it claims:
// while the folder lives, this run holds a lock on it, so that another run sorting the same vehicle
// into the same folder at once gives way, and tells it from the leftover of a run that was killed,
// which it removes.
class WorkFolder {
  public:
    // Creates and locks the work folder of the vehicle `name` in `out`, known to `interruption` so
    // that a signal removes it. Throws std::system_error: EBUSY when another run holds it, EINTR when
    // the run is being interrupted, or why it cannot be created.
    WorkFolder(const QString& out, const QString& name, Interruption& interruption);
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    // Removes the folder and what it holds, unless it was put in place.
    ~WorkFolder();

    QString path() const;
    // Gives the folder its final name in one step, never over anything that exists there.
    // Returns 0, or the errno of the failure (EEXIST: the name is taken; EINTR: the run is stopping).
    // `placed` runs once it is in place, before a signal can end the run.
    int placeAs(const QString& target, const std::function<void()>& placed = {});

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
