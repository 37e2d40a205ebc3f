#include "FolvanCore/internal/AnalysisThreads.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThreadPool>

#include <memory>

namespace folvan::internal::AnalysisThreads {

namespace {

// The pool and the lock that keeps its size in step with the tasks started; made at first use. Its
// threads never expire. Each thread's engines are destroyed when the pool is: that must happen
// before the program's static objects go, Tesseract's shared model cache among them, so the pool
// ends with the application object when there is one, else at exit.
struct Threads {
    QThreadPool pool;
    QMutex mutex;
    int running = 0;

    Threads() {
        pool.setExpiryTimeout(-1);
        pool.setMaxThreadCount(1);
    }
};

std::unique_ptr<Threads>& instance() {
    static std::unique_ptr<Threads> threads;
    return threads;
}

void endWithApplication() {
    instance().reset();
}

Threads& threads() {
    static QMutex made;
    QMutexLocker lock(&made);
    std::unique_ptr<Threads>& threads = instance();
    if (!threads) {
        threads = std::make_unique<Threads>();
        if (QCoreApplication::instance())
            qAddPostRoutine(endWithApplication);
    }
    return *threads;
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
