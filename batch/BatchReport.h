#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>
#include <mutex>
#include <vector>

namespace folvan::batch {

// Everything the run writes, from any number of threads: each scan's JSON lines as one block on
// standard output, one line per finished scan on standard error and, when standard error is a
// terminal, a progress bar kept on its last line.
class BatchReport {
  public:
    BatchReport(int scans, std::FILE* out, std::FILE* err, bool terminal);

    // Scan `scan` (its place on the command line) has analysed `done` of its `total` pages.
    void progress(int scan, int done, int total);
    // Scan `scan` ended: its lines go to standard output, `line` to standard error.
    void finished(int scan, const QStringList& lines, const QString& line);
    // Clears the progress bar at the end of the run.
    void close();
    // Whether some lines could not be written to standard output (a full disk, a closed pipe).
    bool outputFailed() const { return m_outputFailed; }

  private:
    void drawBar();
    void clearBar();

    std::mutex m_mutex;
    std::FILE* m_out;
    std::FILE* m_err;
    bool m_terminal;
    int m_finished = 0;
    std::vector<double> m_share; // of each running scan, 0 to 1
    bool m_barShown = false;
    bool m_outputFailed = false;
};

} // namespace folvan::batch
