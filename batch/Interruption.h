#pragma once

#include <QByteArray>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

namespace folvan::batch {

// SIGINT and SIGTERM for the whole run: the work folders in progress are removed, then the program
// ends by the signal it received. Construct it first in main(), before any thread is started, so that
// only its own thread ever receives those signals.
class Interruption {
  public:
    Interruption();
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;
    ~Interruption();

    // Runs `step` under the lock that the removal takes, unless the run is stopping: what `step` does
    // to the work folders is then whole when a signal comes. False when the run is stopping.
    bool unlessStopping(const std::function<void(std::set<QByteArray>& folders)>& step);

  private:
    void watch();

    std::mutex m_mutex;
    std::set<QByteArray> m_folders; // work folders in progress, removed on a signal
    bool m_stopping = false;
    std::thread m_watcher;
};

} // namespace folvan::batch
