/*
 * Runs internal::ParallelScan on made-up pages and checks that a pool of workers gives the same
 * records as the sequential rules, whatever the order in which pages finish. FakeScan supplies the
 * steps, with random delays to mix up that order, and records which pages were analysed and
 * tested. The other tests wrap or replace single steps to observe progress reports, exceptions,
 * stop requests and a thread that fails to start. Progress arrives on the calling thread while
 * steps may run on workers, so what they share is atomic or guarded by a mutex.
 */
#include <FolvanCore/Stopped.h>
#include <FolvanCore/internal/analysis/ParallelScan.h>
#include <FolvanCore/internal/analysis/ScanRules.h>
#include <FolvanCore/internal/analysis/StopRequest.h>
#include <support/PageStatePrinter.h>

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>

using namespace folvan;

namespace {

using Analyses = std::vector<std::optional<Analysis>>;

// A scan of made-up pages: each analysis and show-through test takes a random short time and
// records what ran, so the pool can be checked against the plain algorithm.
struct FakeScan {
    Analyses analyses;
    std::set<int> showingThrough;
    std::vector<int> delaysMs;
    // Atomic because workers increment the counts while the progress callback may be reading them.
    std::unique_ptr<std::atomic<int>[]> analysed; // how often each page was analysed
    std::mutex mutex;
    // A multiset, so that a page tested twice shows up as a difference. Workers insert under the
    // mutex.
    std::multiset<int> tested;

    // The seed fixes the analyses, delays and show-through answers, so a failing case can be
    // repeated; only the scheduling of the threads varies.
    FakeScan(quint32 seed, int count) : analysed(new std::atomic<int>[static_cast<size_t>(count)]) {
        const Analyses alphabet{std::nullopt,
                                Analysis{true, 0, 0, ""},
                                Analysis{false, 90, 1.5, ""},
                                Analysis{false, 0, -0.5, "Carte grise"},
                                Analysis{false, 180, 0, "Facture"},
                                Analysis{false, 270, 2, "Kbis"}};
        QRandomGenerator random(seed);
        for (int i = 0; i < count; ++i) {
            analyses.push_back(alphabet[random.bounded(static_cast<int>(alphabet.size()))]);
            delaysMs.push_back(random.bounded(4));
            if (random.bounded(2))
                showingThrough.insert(i);
            analysed[static_cast<size_t>(i)] = 0;
        }
    }

    // The steps point back to this object, so it must outlive the scan that uses them.
    internal::ParallelScan::Steps steps() {
        internal::ParallelScan::Steps steps;
        steps.count = static_cast<int>(analyses.size());
        steps.analyse = [this](int index) {
            std::this_thread::sleep_for(std::chrono::milliseconds(delaysMs[static_cast<size_t>(index)]));
            // Counted after the delay, so the number tells how many analyses are practically
            // finished, not how many have begun.
            ++analysed[static_cast<size_t>(index)];
            return analyses[static_cast<size_t>(index)];
        };
        steps.showThrough = [this](int index) {
            // The wait comes before the lock; holding the mutex while sleeping would force the
            // tests to run one after another.
            std::this_thread::sleep_for(std::chrono::milliseconds(delaysMs[static_cast<size_t>(index)] * 2));
            std::lock_guard lock(mutex);
            tested.insert(index);
            return showingThrough.contains(index);
        };
        return steps;
    }

    // The reference result: the same rules applied to all analyses at once, on one thread. It
    // reads the answers directly and leaves the records of what ran untouched.
    std::vector<PageState> sequential() const {
        return internal::applyScanRules(analyses,
                                        [this](int index) { return showingThrough.contains(index); });
    }
};

} // namespace

TEST(ParallelScan, SameRecordsAsTheSequentialScan) {
    for (int threads : {1, 2, 3, 8}) {
        for (quint32 seed = 1; seed <= 12; ++seed) {
            FakeScan fake(seed, 30);
            const std::vector<PageState> records = internal::ParallelScan::run(fake.steps(), {}, threads);
            ASSERT_EQ(records, fake.sequential()) << "threads " << threads << ", seed " << seed;
            for (size_t i = 0; i < fake.analyses.size(); ++i)
                ASSERT_EQ(fake.analysed[i], 1) << "page " << i << " analysed once";
            // Only the pages whose record depends on it are tested, each once.
            std::multiset<int> needed;
            // Applying the rules once more with a recording callback shows which pages they ask
            // about. Comparing multisets catches a missing test, a needless one and a repeated
            // one.
            internal::applyScanRules(fake.analyses, [&](int index) {
                needed.insert(index);
                return fake.showingThrough.contains(index);
            });
            ASSERT_EQ(fake.tested, needed) << "threads " << threads << ", seed " << seed;
        }
    }
}

TEST(ParallelScan, ProgressCountsThePagesReadOnTheCallingThread) {
    for (int threads : {1, 2, 4}) {
        FakeScan fake(7, 25);
        std::vector<int> reported;
        const auto caller = std::this_thread::get_id();
        internal::ParallelScan::run(
            fake.steps(),
            [&](int done, int total) {
                EXPECT_EQ(std::this_thread::get_id(), caller);
                EXPECT_EQ(total, 25);
                int analysed = 0;
                for (int page = 0; page < total; ++page)
                    analysed += fake.analysed[static_cast<size_t>(page)];
                // A report names the page being read, so a report of 5 needs at least 4 finished
                // analyses. The sum over all pages is used because workers may finish them out of
                // order.
                EXPECT_GE(analysed, done - 1) << "page " << done << " reported early";
                reported.push_back(done);
            },
            threads);
        std::vector<int> expected(25);
        // The reports must be 1 to 25 in order, without gaps or repeats, for each number of
        // threads.
        std::iota(expected.begin(), expected.end(), 1);
        EXPECT_EQ(reported, expected) << "threads " << threads;
    }
}

// A slow first page does not hold the count back while the pages after it are read beside it.
TEST(ParallelScan, ProgressMovesWhileAnEarlierPageIsStillRead) {
    FakeScan fake(9, 8);
    internal::ParallelScan::Steps steps = fake.steps();
    std::mutex mutex;
    std::condition_variable changed;
    int highest = 0;
    bool passed = false;
    // The capture copies the original step before the assignment replaces it; capturing steps by
    // reference alone would make the new step call itself.
    steps.analyse = [&, analyse = steps.analyse](int index) {
        if (index == 0) {
            // Page 1 ends once the count has passed the five pages read beside it (or, failing
            // that, after a wait long enough to tell a count held back).
            std::unique_lock lock(mutex);
            // Waiting releases the mutex, so the progress callback can update highest meanwhile. A
            // report of 6 means five pages are read, and page index 0 cannot be one of them as it
            // is still waiting here.
            passed = changed.wait_for(lock, std::chrono::seconds(10), [&] { return highest >= 6; });
        }
        return analyse(index);
    };
    internal::ParallelScan::run(
        steps,
        [&](int done, int) {
            const std::lock_guard lock(mutex);
            highest = done;
            changed.notify_all();
        },
        2);
    EXPECT_TRUE(passed);
    EXPECT_EQ(highest, 8);
}

// Four threads are requested for a single page, and the report must still come while its count is
// zero.
TEST(ParallelScan, SequentialScanReportsEachPageBeforeAnalysingIt) {
    FakeScan fake(3, 1);
    std::vector<std::pair<int, int>> reported;
    internal::ParallelScan::run(
        fake.steps(),
        [&](int done, int total) {
            EXPECT_EQ(fake.analysed[0], 0);
            reported.emplace_back(done, total);
        },
        4);
    EXPECT_EQ(reported, (std::vector<std::pair<int, int>>{{1, 1}}));
}

// The reading says which page it reads at once, before the engine is prepared (it can take seconds).
TEST(ParallelScan, FirstPageIsReportedBeforeTheEngineIsPrepared) {
    for (int threads : {1, 3}) {
        FakeScan fake(4, 6);
        internal::ParallelScan::Steps steps = fake.steps();
        std::atomic<int> reports = 0;
        std::atomic<int> preparedEarly = 0;
        // Counts a preparation that begins before any report. Both counters are atomic, so it does
        // not matter which thread calls this step.
        steps.prepare = [&] {
            if (reports == 0)
                ++preparedEarly;
        };
        internal::ParallelScan::run(
            steps, [&](int, int) { ++reports; }, threads);
        EXPECT_EQ(preparedEarly, 0) << "threads " << threads;
        EXPECT_EQ(reports, 6) << "threads " << threads;
    }
}

TEST(ParallelScan, PagesAreAnalysedConcurrently) {
    // The first two analyses wait for each other: they only both return when two workers run them at once.
    std::mutex mutex;
    std::condition_variable met;
    int arrived = 0;
    bool overlapped = false;
    internal::ParallelScan::Steps steps;
    steps.count = 6;
    steps.analyse = [&](int index) -> std::optional<Analysis> {
        if (index < 2) {
            // wait_for releases the mutex while it waits, so the other analysis can enter, raise
            // arrived to 2 and wake this one.
            std::unique_lock lock(mutex);
            ++arrived;
            met.notify_all();
            overlapped =
                met.wait_for(lock, std::chrono::seconds(20), [&] { return arrived == 2; }) || overlapped;
        }
        return Analysis{false, 0, 0, "Facture"};
    };
    steps.showThrough = [](int) { return false; };
    EXPECT_EQ(internal::ParallelScan::run(steps, {}, 2).size(), 6u);
    EXPECT_TRUE(overlapped);
}

TEST(ParallelScan, FailuresReachTheCaller) {
    for (int threads : {1, 3}) {
        FakeScan fake(11, 20);
        internal::ParallelScan::Steps steps = fake.steps();
        const auto analyse = steps.analyse;
        // The exception is thrown inside a step, possibly on a worker, and must reach the caller
        // with its type intact.
        steps.analyse = [&](int index) {
            if (index == 9)
                throw std::runtime_error("page 10");
            return analyse(index);
        };
        EXPECT_THROW(internal::ParallelScan::run(steps, {}, threads), std::runtime_error)
            << "threads " << threads;

        int reports = 0;
        // Here the progress callback itself throws. The scan has to end with that exception and
        // make no further report, so the count stays at 4.
        EXPECT_THROW(internal::ParallelScan::run(
                         fake.steps(),
                         [&](int done, int) {
                             ++reports;
                             if (done == 4)
                                 throw std::logic_error("stop");
                         },
                         threads),
                     std::logic_error);
        EXPECT_EQ(reports, 4);
    }
}

TEST(ParallelScan, WorkerCount) {
    // The requested number is limited by the number of pages but never drops below one, even
    // without pages. Zero asks for one worker per hardware thread; hardware_concurrency may return
    // 0 when it is unknown, hence the minimum of 1 in the expected value.
    EXPECT_EQ(internal::ParallelScan::workers(3, 10), 3);
    EXPECT_EQ(internal::ParallelScan::workers(8, 2), 2);
    EXPECT_EQ(internal::ParallelScan::workers(4, 0), 1);
    EXPECT_EQ(internal::ParallelScan::workers(0, 1000),
              static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
}

TEST(ParallelScan, StopRequestEndsTheScanBetweenPages) {
    for (int threads : {1, 3}) {
        // Requested before the scan: nothing is analysed.
        FakeScan before(5, 20);
        std::stop_source early;
        early.request_stop();
        internal::ParallelScan::Steps steps = before.steps();
        steps.stop = early.get_token();
        EXPECT_THROW(internal::ParallelScan::run(steps, {}, threads), Stopped) << "threads " << threads;
        for (size_t i = 0; i < 20; ++i)
            EXPECT_EQ(before.analysed[i], 0);

        // Requested while page 5 is reported: the workers start no further page (but the ones they
        // had taken just before).
        FakeScan fake(5, 40);
        std::stop_source source;
        steps = fake.steps();
        steps.stop = source.get_token();
        std::atomic<int> started = 0;
        steps.analyse = [&, analyse = steps.analyse](int index) {
            // Counted on entry, unlike the count in FakeScan, since this test is about pages being
            // started.
            ++started;
            return analyse(index);
        };
        int reports = 0;
        int startedAtRequest = 0;
        EXPECT_THROW(internal::ParallelScan::run(
                         steps,
                         [&](int done, int) {
                             ++reports;
                             if (done == 5) {
                                 // Taken before the request, so pages that start in between count
                                 // against the allowance below.
                                 startedAtRequest = started;
                                 source.request_stop();
                             }
                         },
                         threads),
                     Stopped)
            << "threads " << threads;
        EXPECT_EQ(reports, 5);
        // Each worker may already have taken one page without having counted it yet, which allows
        // at most one more start per thread.
        EXPECT_LE(started, startedAtRequest + threads) << "threads " << threads;
    }
}

TEST(ParallelScan, RunningStepsSeeTheStopRequest) {
    // Every analysis waits for the stop request through the thread's scope: the scan only ends because
    // the running steps see it, whoever requests it.
    for (int threads : {1, 2}) {
        std::stop_source source;
        std::atomic<int> started = 0;
        internal::ParallelScan::Steps steps;
        steps.count = 8;
        steps.stop = source.get_token();
        steps.analyse = [&](int) -> std::optional<Analysis> {
            ++started;
            // The step receives no token as an argument; it finds the scan's token through the
            // scope of the thread it runs on.
            const std::stop_token stop = internal::StopScope::current();
            // The limit of 20000 waits of at least 1 ms makes a request that goes unseen end in a
            // failed check after some 20 seconds instead of a hang.
            for (int i = 0; i < 20000 && !stop.stop_requested(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return Analysis{false, 0, 0, "Facture"};
        };
        steps.showThrough = [](int) { return false; };
        std::thread requester([&] {
            // Waits until each worker is inside an analysis, so the request reaches steps that are
            // already running.
            while (started < threads)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            source.request_stop();
        });
        EXPECT_THROW(internal::ParallelScan::run(steps, {}, threads), Stopped) << "threads " << threads;
        requester.join();
        // Each worker started exactly one page and took no other after the request, although eight
        // were available.
        EXPECT_EQ(started, threads);
        EXPECT_FALSE(internal::StopScope::current().stop_possible()) << "the scope ends with the scan";
    }
}

TEST(ParallelScan, WorkersAlreadyStartedStopWhenAThreadCannotStart) {
    FakeScan fake(2, 10);
    internal::ParallelScan::Steps steps = fake.steps();
    std::vector<std::thread> started;
    // Takes the place of thread creation: the first worker really starts, the second attempt fails
    // as it would when the system has no threads left. The test owns the started thread and must
    // join it, because destroying a joinable std::thread terminates the program.
    steps.startThread = [&](std::function<void()> task) {
        if (!started.empty())
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        started.emplace_back(std::move(task));
    };
    EXPECT_THROW(internal::ParallelScan::run(steps, {}, 3), std::system_error);
    // Three workers were requested, but the scan gives up at the first failure. This has to be an
    // ASSERT, as front() needs an element.
    ASSERT_EQ(started.size(), 1u);
    started.front().join(); // returns: the worker left the pool before the scan did
}
