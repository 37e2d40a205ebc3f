#include "FolvanCore/internal/analysis/ParallelScan.h"

#include "FolvanCore/Stopped.h"
#include "FolvanCore/internal/analysis/AnalysisThreads.h"
#include "FolvanCore/internal/analysis/ScanRules.h"
#include "FolvanCore/internal/analysis/StopRequest.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <set>
#include <thread>

namespace folvan::internal::ParallelScan {

namespace {

void report(const std::function<void(int, int)>& progress, int done, int total) {
    if (progress)
        progress(done, total);
}

void throwIfStopped(const std::stop_token& stop) {
    if (stop.stop_requested())
        throw Stopped();
}

// The plain algorithm: each page reported, analysed and decided before the next one.
std::vector<PageState> runInOrderScoped(const Steps& steps, const std::function<void(int, int)>& progress) {
    throwIfStopped(steps.stop);
    // The first page is reported before the engine is prepared, which can take a while.
    if (steps.count > 0)
        report(progress, 1, steps.count);
    if (steps.prepare)
        steps.prepare();
    ScanRules rules;
    for (int index = 0; index < steps.count; ++index) {
        throwIfStopped(steps.stop);
        if (index > 0)
            report(progress, index + 1, steps.count);
        throwIfStopped(steps.stop);
        std::optional<Analysis> analysis = steps.analyse(index);
        throwIfStopped(steps.stop);
        rules.add(index, std::move(analysis), [&] {
            const bool showsThrough = steps.showThrough(index);
            throwIfStopped(steps.stop);
            return showsThrough;
        });
    }
    return rules.take();
}

std::vector<PageState> runInOrder(const Steps& steps, const std::function<void(int, int)>& progress) {
    const internal::StopScope scope(steps.stop);
    try {
        return runInOrderScoped(steps, progress);
    } catch (...) {
        throwIfStopped(steps.stop); // a step that failed because the scan was stopping is part of the stop
        throw;
    }
}

// Workers take the show-through tests first (the lowest page first, since the records wait for
// them in page order), then the next page to analyse. A show-through test is queued as soon as the
// analyses of its page and of the page before are known and ScanRules says the record needs it.
class Pool {
  public:
    Pool(const Steps& steps, int workers) : m_steps(steps), m_pages(static_cast<size_t>(steps.count)) {
        const auto start = steps.startThread ? steps.startThread : internal::AnalysisThreads::start;
        try {
            for (int i = 0; i < workers; ++i) {
                {
                    const std::lock_guard lock(m_mutex);
                    ++m_working;
                }
                try {
                    start([this] { work(); });
                } catch (...) {
                    const std::lock_guard lock(m_mutex);
                    --m_working;
                    throw;
                }
            }
        } catch (...) {
            finish(); // no destructor runs when the constructor throws
            throw;
        }
    }

    ~Pool() { finish(); }

    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    // Called on the waiting thread, without the lock, with the number of analyses finished whenever
    // it grows while the calls below wait.
    using Finished = std::function<void(int analysed)>;

    // Waits for the analysis of page `index`; rethrows a worker's exception; throws Stopped once a stop
    // is requested.
    std::optional<Analysis> analysis(int index, const Finished& finished) {
        std::unique_lock lock(m_mutex);
        waitFor(
            lock, [&] { return page(index).analysed; }, finished);
        return page(index).analysis;
    }

    // Waits for the show-through test of page `index`, queueing it if no worker has it yet.
    bool showThrough(int index, const Finished& finished) {
        std::unique_lock lock(m_mutex);
        queueShowThrough(index);
        waitFor(
            lock, [&] { return page(index).showThrough == Test::done; }, finished);
        return page(index).showsThrough;
    }

  private:
    enum class Test { none, queued, running, done };

    struct Page {
        bool analysed = false;
        std::optional<Analysis> analysis;
        Test showThrough = Test::none;
        bool showsThrough = false;
    };

    Page& page(int index) { return m_pages[static_cast<size_t>(index)]; }

    // Waits until ready() holds, telling `finished` of each analysis that ends meanwhile, in any order.
    template <typename Ready>
    void waitFor(std::unique_lock<std::mutex>& lock, Ready ready, const Finished& finished) {
        for (;;) {
            m_resultReady.wait(lock, [&] { return ended() || ready() || m_analysed > m_told; });
            rethrow();
            if (m_analysed == m_told)
                return;
            const int analysed = ++m_told; // one report per page, even when several ended at once
            lock.unlock();
            finished(analysed);
            lock.lock();
        }
    }

    // Tells the workers to stop and waits until the last one has returned.
    void finish() {
        std::unique_lock lock(m_mutex);
        m_stop = true;
        m_workReady.notify_all();
        m_resultReady.wait(lock, [&] { return m_working == 0; });
    }

    bool ended() const { return m_error || m_steps.stop.stop_requested(); }

    // A step that failed because the scan was stopping is part of the stop.
    void rethrow() {
        throwIfStopped(m_steps.stop);
        if (m_error)
            std::rethrow_exception(m_error);
    }

    void queueShowThrough(int index) {
        if (page(index).showThrough != Test::none)
            return;
        page(index).showThrough = Test::queued;
        m_showThroughQueue.insert(index);
        m_workReady.notify_one();
    }

    // Queues the test of page `index` once both analyses it depends on are known and it is needed.
    void queueIfNeeded(int index) {
        if (index >= m_steps.count || !page(index).analysed || !page(index).analysis)
            return;
        if (index > 0 && !page(index - 1).analysed)
            return;
        const std::optional<Analysis> previous = index > 0 ? page(index - 1).analysis : std::nullopt;
        if (ScanRules::needsShowThrough(previous, *page(index).analysis))
            queueShowThrough(index);
    }

    // One worker: prepares its thread, then takes tasks until the pool stops or a step fails.
    void work() {
        const internal::StopScope scope(m_steps.stop);
        std::unique_lock lock(m_mutex);
        if (m_steps.prepare && !m_error) {
            lock.unlock();
            try {
                m_steps.prepare();
            } catch (...) {
                lock.lock();
                fail();
            }
            if (!lock.owns_lock())
                lock.lock();
        }
        takeTasks(lock);
        --m_working;
        m_resultReady.notify_all();
    }

    void fail() {
        if (!m_error)
            m_error = std::current_exception();
        m_workReady.notify_all();
        m_resultReady.notify_all();
    }

    void takeTasks(std::unique_lock<std::mutex>& lock) {
        for (;;) {
            m_workReady.wait(lock, [&] {
                return m_stop || ended() || !m_showThroughQueue.empty() || m_nextAnalysis < m_steps.count;
            });
            if (m_stop || ended())
                return;
            try {
                if (!m_showThroughQueue.empty()) {
                    const int index = *m_showThroughQueue.begin();
                    m_showThroughQueue.erase(m_showThroughQueue.begin());
                    page(index).showThrough = Test::running;
                    lock.unlock();
                    const bool showsThrough = m_steps.showThrough(index);
                    lock.lock();
                    page(index).showsThrough = showsThrough;
                    page(index).showThrough = Test::done;
                } else {
                    const int index = m_nextAnalysis++;
                    lock.unlock();
                    std::optional<Analysis> analysis = m_steps.analyse(index);
                    lock.lock();
                    page(index).analysis = std::move(analysis);
                    page(index).analysed = true;
                    ++m_analysed;
                    queueIfNeeded(index);
                    queueIfNeeded(index + 1);
                }
            } catch (...) {
                if (!lock.owns_lock())
                    lock.lock();
                fail();
            }
            m_resultReady.notify_all();
        }
    }

    const Steps& m_steps;
    std::mutex m_mutex;
    std::condition_variable m_workReady;   // a task was queued, or the pool stops
    std::condition_variable m_resultReady; // an analysis or a test finished, or a step failed
    std::vector<Page> m_pages;
    std::set<int> m_showThroughQueue;
    int m_nextAnalysis = 0;
    int m_analysed = 0; // analyses finished
    int m_told = 0;     // the last count handed to the waiting thread
    bool m_stop = false;
    std::exception_ptr m_error;
    int m_working = 0; // workers started and not yet returned
    // Wakes the workers and the caller when a stop is requested; last, so that all it touches exists
    // when it runs at once (a stop requested before the scan) and until it is removed.
    const std::stop_callback<std::function<void()>> m_stopWakes{m_steps.stop, [this] {
                                                                    const std::lock_guard lock(m_mutex);
                                                                    m_workReady.notify_all();
                                                                    m_resultReady.notify_all();
                                                                }};
};

} // namespace

int workers(int threads, int count) {
    if (threads <= 0)
        threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return std::max(1, std::min(threads, count));
}

std::vector<PageState> run(const Steps& steps, const std::function<void(int, int)>& progress, int threads) {
    const int workerCount = workers(threads, steps.count);
    if (workerCount == 1)
        return runInOrder(steps, progress);

    throwIfStopped(steps.stop);
    // The first page is reported before the workers prepare the engine, which can take a while.
    report(progress, 1, steps.count);
    Pool pool(steps, workerCount);
    ScanRules rules;
    const auto finished = [&](int analysed) {
        if (analysed < steps.count)
            report(progress, analysed + 1, steps.count);
    };
    for (int index = 0; index < steps.count; ++index)
        rules.add(index, pool.analysis(index, finished), [&] { return pool.showThrough(index, finished); });
    return rules.take();
}

} // namespace folvan::internal::ParallelScan
