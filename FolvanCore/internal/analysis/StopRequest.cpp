/*
 * Links nested scopes into a per-thread stack whose top supplies current().
 */
#include "FolvanCore/internal/analysis/StopRequest.h"

namespace folvan::internal {

namespace {
thread_local StopScope* innermost = nullptr;
} // namespace

StopScope::StopScope(std::stop_token stop) : m_stop(std::move(stop)), m_outer(innermost) {
    innermost = this;
}

StopScope::~StopScope() {
    // Relies on scopes ending in reverse order, on the thread that made them.
    innermost = m_outer;
}

std::stop_token StopScope::current() {
    return innermost ? innermost->m_stop : std::stop_token();
}

} // namespace folvan::internal
