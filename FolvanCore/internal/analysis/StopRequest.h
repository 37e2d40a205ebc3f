#pragma once

#include <stop_token>

namespace folvan::internal {

// The stop request of the step that runs on the calling thread, for the long operations deep inside
// it (drawing, recognition) to end early when it is made. Scopes nest: the innermost one counts.
class StopScope {
  public:
    explicit StopScope(std::stop_token stop);
    StopScope(const StopScope&) = delete;
    StopScope& operator=(const StopScope&) = delete;
    ~StopScope();

    // The calling thread's stop request; one that can never be made outside any scope.
    static std::stop_token current();

  private:
    std::stop_token m_stop;
    StopScope* m_outer;
};

} // namespace folvan::internal
