#pragma once

namespace folvan::internal {

// Where page analysis spends its time, for benchmarks. Milliseconds of the calling thread's processor
// time, added up over the calls made while the record is installed on that thread.
struct AnalysisTimings {
    double rendering = 0;           // every page bitmap drawn
    double fastRecognition = 0;     // readability readings
    double skew = 0;                // the skew search on its grey bitmap
    double accurateRecognition = 0; // readings for identification and titles, classification included
};

// Processor time of the calling thread, in milliseconds: unlike the clock on the wall, it does not
// count the time other programs take the cores.
double threadCpuMs();

// Installs a record on the calling thread (nullptr removes it). Analysis adds to it as it goes.
void setAnalysisTimings(AnalysisTimings* timings);

// Adds the time from its creation to its end to one field of the calling thread's record, if any.
class TimedStep {
  public:
    explicit TimedStep(double AnalysisTimings::*field);
    ~TimedStep();
    TimedStep(const TimedStep&) = delete;
    TimedStep& operator=(const TimedStep&) = delete;

  private:
    double AnalysisTimings::*m_field;
    double m_start; // the thread's processor time at the start, -1 when no record was installed
};

} // namespace folvan::internal
