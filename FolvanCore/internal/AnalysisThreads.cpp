#include "FolvanCore/internal/AnalysisThreads.h"

#include <QMutex>
#include <QThreadPool>

namespace folvan::internal::AnalysisThreads {

namespace {

// The pool and the lock that keeps its size in step with the tasks started; made at first use and
// kept until the program ends. Its threads never expire.
struct Threads {
    QThreadPool pool;
    QMutex mutex;
    int running = 0;

    Threads() {
        pool.setExpiryTimeout(-1);
        pool.setMaxThreadCount(1);
    }
};

Threads& threads() {
    static Threads instance;
    return instance;
}

} // namespace

void start(std::function<void()> task) {
    Threads& t = threads();
    QMutexLocker lock(&t.mutex);
    ++t.running;
    if (t.pool.maxThreadCount() < t.running)
        t.pool.setMaxThreadCount(t.running);
    t.pool.start([&t, task = std::move(task)] {
        task();
        QMutexLocker done(&t.mutex);
        --t.running;
    });
}

} // namespace folvan::internal::AnalysisThreads
