#include "FolvanCore/internal/AnalysisThreads.h"

#include <QMutex>
#include <QThreadPool>

namespace folvan::internal::AnalysisThreads {

namespace {

// The pool and the lock that keeps its size in step with the tasks started; made at first use. Its
// threads never expire, and the pool is never destroyed: at exit its idle threads are left as they
// are, since ending them would destroy their engines after Tesseract's shared model cache, a static
// object that may already be gone by then.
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

} // namespace folvan::internal::AnalysisThreads
