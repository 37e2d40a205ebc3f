#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace folvan {

// Hands a scan's progress reports on and, between two of them, repeats the last one every `interval`
// from a thread of its own, so that what is shown from them (the time left) keeps moving while a page
// is read. Every call is made under one lock: the reports go on in the order they were made, never
// two at once. The repeats end when the object is destroyed.
class RepeatedProgress {
  public:
    using Report = std::function<void(int done, int total)>;

    RepeatedProgress(Report report, std::chrono::milliseconds interval);
    ~RepeatedProgress();
    RepeatedProgress(const RepeatedProgress&) = delete;
    RepeatedProgress& operator=(const RepeatedProgress&) = delete;

    // The report to hand to the scan.
    void operator()(int done, int total);

  private:
    void repeat(std::stop_token stop);

    Report m_report;
    std::chrono::milliseconds m_interval;
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    int m_done = 0; // 0: nothing reported yet
    int m_total = 0;
    std::jthread m_thread; // last: it starts once everything it reads exists
};

} // namespace folvan
