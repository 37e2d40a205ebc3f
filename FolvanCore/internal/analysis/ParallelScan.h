#pragma once

#include "FolvanCore/Analysis.h"
#include "FolvanCore/PageState.h"

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace folvan::internal {

// Runs the scan of a document's pages: the analyses on the program's analysis threads, the rules of
// ScanRules in page order on the calling thread. The result is the one of the plain sequential
// scan, whatever the number of threads and the order in which the analyses finish.
namespace ParallelScan {

struct Steps {
    int count = 0;
    // The analysis of one page; empty when the engine cannot give the page. Called once per page.
    std::function<std::optional<Analysis>(int index)> analyse;
    // The show-through test of one page; called only for the pages whose record depends on it.
    std::function<bool(int index)> showThrough;
    // Optional: readies a thread for the steps above; called once on every thread that runs them,
    // before it runs any. An exception it throws ends the scan like one of a step.
    std::function<void()> prepare;
    // Asked between pages, by the workers before each step and by the steps themselves through
    // internal::StopScope: once it is requested, no step starts, the ones running end early, and the
    // scan throws Stopped as soon as they have returned.
    std::stop_token stop;
    // Optional: starts one worker thread running the task (which does not throw); the program's
    // analysis threads when empty. An exception it throws ends the scan after the workers already
    // started have stopped.
    std::function<void(std::function<void()>)> startThread;
};

// progress(n, count) is called on the calling thread, once per page, n rising from 1 to count: (1,
// count) at the start, then (n, count) as soon as n-1 analyses have finished, whatever their pages
// (a slow page does not hold back the count of the pages read beside it). threads <= 0 means
// one worker per core; with one thread everything runs on the calling thread, page after page.
// An exception thrown by a step or by progress stops the workers and is rethrown here; a stop request
// ends the scan with Stopped.
std::vector<PageState> run(const Steps& steps, const std::function<void(int done, int total)>& progress,
                           int threads);

// The number of workers used for `threads` and `count` pages.
int workers(int threads, int count);

} // namespace ParallelScan
} // namespace folvan::internal
