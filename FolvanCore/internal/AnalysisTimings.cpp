/*
 * Adds a scope's elapsed milliseconds to one field of the timings installed on its thread, if any.
 */
#include "FolvanCore/internal/AnalysisTimings.h"

namespace folvan::internal {

namespace {
thread_local AnalysisTimings* installed = nullptr;
}

void setAnalysisTimings(AnalysisTimings* timings) {
    installed = timings;
}

TimedStep::TimedStep(double AnalysisTimings::*field) : m_field(field) {
    if (installed)
        m_timer.start();
}

TimedStep::~TimedStep() {
    // A step begun before timings were installed has no start time to count from.
    if (installed && m_timer.isValid())
        installed->*m_field += double(m_timer.nsecsElapsed()) / 1e6;
}

} // namespace folvan::internal
