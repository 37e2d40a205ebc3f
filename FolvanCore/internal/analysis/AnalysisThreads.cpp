#include "FolvanCore/internal/analysis/AnalysisThreads.h"

#include <QMutex>
#include <QThreadPool>

namespace folvan::internal::AnalysisThreads {

namespace {

// The pool and the lock that keeps its size in step with the tasks started; made at first use. Its
// threads never expire, and the pool is never destroyed: ending its threads during the statics'
// destruction would free their engines after Tesseract's shared model cache, which may be gone by
// then. Programs end them before that with finish().
struct Threads {
    QMutex mutex;
    int running = 0;
    QThreadPool pool;

    Threads() {
        pool.setExpiryTimeout(-1);
        pool.setMaxThreadCount(1);
    }
};

Threads& threads() {
    static Threads* const made = new Threads;
    return *made;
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

void finish() {
    // QThreadPool::waitForDone ends the idle threads too, and the pool starts new ones when asked.
    threads().pool.waitForDone();
}

} // namespace folvan::internal::AnalysisThreads
