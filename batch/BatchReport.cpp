/*
 * Turns calls from several threads into scan lines on one stream, and messages with a redrawn
 * progress bar on another. Each public call here takes the one mutex, which guards the shares and
 * the bar's state. A finished scan writes its lines, erases the bar, prints its message, then
 * draws the bar again underneath.
 */
#include "BatchReport.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>
#include <unistd.h>

namespace folvan::batch {

namespace {

constexpr int barWidth = 30;

// The bytes in one write when the system allows, so that the lines of several commands writing into
// one file (a job runner's) never cut into each other. Returns 0, or the errno of the failure.
int writeWhole(std::FILE* file, const QByteArray& bytes) {
    // Anything still in the stdio buffer must go out first, since write() bypasses it and would
    // overtake it.
    std::fflush(file);
    const int fd = fileno(file);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        // Without this, a write that accepts nothing would loop forever.
        if (written == 0)
            return ENOSPC;
        done += written;
    }
    return 0;
}

} // namespace

BatchReport::BatchReport(int scans, std::FILE* out, std::FILE* err, bool terminal)
    : m_out(out), m_err(err), m_terminal(terminal), m_share(size_t(scans), 0.0) {}

void BatchReport::progress(int scan, int done, int total) {
    const std::lock_guard lock(m_mutex);
    // done counts the page being analysed: the pages before it are finished.
    m_share[size_t(scan)] = total > 0 ? double(done - 1) / total : 0.0;
    drawBar();
}

void BatchReport::finished(int scan, const QStringList& lines, const QString& line) {
    const std::lock_guard lock(m_mutex);
    m_share[size_t(scan)] = 1.0;
    ++m_finished;
    const int error =
        lines.isEmpty() ? 0 : writeWhole(m_out, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    clearBar();
    // Only the first failure is printed, but later scans still try to write their lines.
    if (error != 0 && !m_outputFailed) {
        m_outputFailed = true;
        std::fprintf(m_err, "folvan-batch : impossible d’écrire sur la sortie standard : %s.\n",
                     QString::fromLocal8Bit(std::strerror(error)).toUtf8().constData());
    }
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), m_err);
    drawBar();
}

void BatchReport::close() {
    const std::lock_guard lock(m_mutex);
    clearBar();
}

// The caller holds m_mutex: locking it again here would deadlock.
void BatchReport::drawBar() {
    if (!m_terminal)
        return;
    // With 4 scans, one finished and one on page 6 of 10, the shares give 1.5 / 4 = 0.375: 11 of
    // 30 marks and 37 %.
    const double share = std::accumulate(m_share.begin(), m_share.end(), 0.0) / double(m_share.size());
    const int filled = std::clamp(int(share * barWidth), 0, barWidth);
    const QString bar = QStringLiteral("\r[%1%2] %3 % · %4/%5 scans")
                            .arg(QString(filled, QChar(u'#')), QString(barWidth - filled, QChar(u'.')))
                            .arg(int(share * 100), 3)
                            .arg(m_finished)
                            .arg(m_share.size());
    std::fputs(bar.toUtf8().constData(), m_err);
    std::fflush(m_err);
    m_barShown = true;
}

void BatchReport::clearBar() {
    if (!m_barShown)
        return;
    std::fputs("\r\033[K", m_err);
    m_barShown = false;
}

} // namespace folvan::batch
