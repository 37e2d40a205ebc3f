#pragma once

#include <functional>

namespace folvan::internal {

// The threads that analyse pages. They live as long as the program, so the recognition engines each
// of them keeps (OcrEngine::forThisThread) are made once, not at every scan.
namespace AnalysisThreads {

// Runs task on one of the threads, at once: the pool grows when every thread is busy, so a task
// never waits behind the tasks of another scan. The task must not throw.
void start(std::function<void()> task);

// Waits for the tasks started and ends the threads, freeing their engines; start() makes new ones.
void finish();

} // namespace AnalysisThreads
} // namespace folvan::internal
