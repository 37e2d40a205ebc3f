/*
 * Charges processor time to a record held by pointer per thread, so a record must be removed
 * before it is destroyed.
 */
#include "FolvanCore/internal/analysis/AnalysisTimings.h"

#include <ctime>

namespace folvan::internal {

namespace {

thread_local AnalysisTimings* installed = nullptr;

} // namespace

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void setAnalysisTimings(AnalysisTimings* timings) {
    installed = timings;
}

TimedStep::TimedStep(double AnalysisTimings::*field)
    : m_field(field), m_start(installed ? threadCpuMs() : -1) {}

// A step begun with no record adds nothing, even if one was installed meanwhile.
TimedStep::~TimedStep() {
    if (installed && m_start >= 0)
        installed->*m_field += threadCpuMs() - m_start;
}

} // namespace folvan::internal
