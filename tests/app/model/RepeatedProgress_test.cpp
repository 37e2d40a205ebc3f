// The scan's progress handed on, and the last report repeated while a page is read.

#include "model/RepeatedProgress.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

using namespace folvan;

// The callback runs while the test thread reads the list, so seen is touched under the mutex once
// the reports exist; waitForCount sleeps on the condition variable and gives up after 10 s instead
// of hanging.
TEST(RepeatedProgress, HandsReportsOnAndRepeatsTheLastUntilDestroyed) {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::pair<int, int>> seen;
    const auto waitForCount = [&](std::size_t count) {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(10), [&] { return seen.size() >= count; });
    };
    {
        RepeatedProgress reports(
            [&](int done, int total) {
                const std::lock_guard lock(mutex);
                seen.emplace_back(done, total);
                arrived.notify_all();
            },
            std::chrono::milliseconds(5));
        reports(1, 3);
        ASSERT_TRUE(waitForCount(3)) << "the first page repeated";
        reports(2, 3);
        {
            const std::lock_guard lock(mutex);
            // Keeps just the newest entry, which has to be (2, 3) already: the test counts on
            // reports(2, 3) having reached the callback before it returns. The wait for three
            // entries then proves two more repeats.
            seen.erase(seen.begin(), seen.end() - 1);
        }
        ASSERT_TRUE(waitForCount(3)) << "the second page repeated";
    }
    const std::lock_guard lock(mutex);
    for (const auto& report : seen)
        EXPECT_EQ(report, std::make_pair(2, 3)) << "after the second report, only it comes again";
}

TEST(RepeatedProgress, NothingRepeatedBeforeTheFirstReport) {
    int calls = 0;
    {
        RepeatedProgress reports([&](int, int) { ++calls; }, std::chrono::milliseconds(1));
        // Twenty periods of 1 ms go by, long enough for a repeat without a first report to show up
        // in calls.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(calls, 0);
}
