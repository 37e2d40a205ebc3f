/*
 * Forwards each report under the mutex and records it, while a second thread waits on the
 * condition variable and sends the recorded report again whenever an interval passes without a new
 * one. The callback runs with the lock held, so it must not report back into this object.
 */
#include "model/RepeatedProgress.h"

namespace folvan {

RepeatedProgress::RepeatedProgress(Report report, std::chrono::milliseconds interval)
    : m_report(std::move(report)), m_interval(interval),
      m_thread([this](std::stop_token stop) { repeat(std::move(stop)); }) {}

RepeatedProgress::~RepeatedProgress() {
    // The stop wakes the wait at once, so the join does not sit out the interval.
    m_thread.request_stop();
    m_thread.join();
}

void RepeatedProgress::operator()(int done, int total) {
    const std::lock_guard lock(m_mutex);
    m_done = done;
    m_total = total;
    if (m_report)
        m_report(done, total);
    m_changed.notify_all();
}

void RepeatedProgress::repeat(std::stop_token stop) {
    std::unique_lock lock(m_mutex);
    while (!stop.stop_requested()) {
        const int done = m_done;
        // Woken early by a new report, the wait starts again from it.
        if (m_changed.wait_for(lock, stop, m_interval, [&] { return m_done != done; }))
            continue;
        // The wait also ends this way on a stop, hence the second look at it; a count of 0 has
        // nothing to repeat.
        if (!stop.stop_requested() && m_done > 0 && m_report)
            m_report(m_done, m_total);
    }
}

} // namespace folvan
