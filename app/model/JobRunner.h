#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>
#include <utility>

namespace folvan {

// Runs the model's long jobs one at a time on a worker thread and applies each outcome on the
// thread of the owner in one step. The runner waits for the running job when it goes, so it must
// go before the owner: no job outlives them, and an outcome posted to a gone owner is dropped.
class JobRunner {
  public:
    explicit JobRunner(QObject* owner) : m_owner(owner) { m_pool.setMaxThreadCount(1); }
    ~JobRunner() { m_pool.waitForDone(); }
    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    // Runs work() on the worker, then apply(outcome) on the owner's thread.
    template <typename Work, typename Apply> void run(Work work, Apply apply) {
        m_pool.start([owner = m_owner, work = std::move(work), apply = std::move(apply)]() {
            auto outcome = work();
            QMetaObject::invokeMethod(
                owner, [apply, outcome]() { apply(outcome); }, Qt::QueuedConnection);
        });
    }

  private:
    QObject* m_owner;
    QThreadPool m_pool;
};

} // namespace folvan
