// folvan-batch: sorts scans into one folder per vehicle without a window (see folvan-batch.1).
#include "BatchOptions.h"
#include "BatchReport.h"
#include "InboxWatch.h"
#include "Interruption.h"
#include "ScanSorter.h"
#include "WorkFolder.h"

#include <FolvanCore/RecognitionEngines.h>

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <unistd.h>

using namespace folvan::batch;

int main(int argc, char** argv) {
    Interruption interruption; // before any thread
    QList<QByteArray> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));

    QString error;
    const std::optional<BatchOptions> options = parseOptions(arguments, error);
    if (!options) {
        std::fprintf(stderr, "folvan-batch : %s\nEssayez « folvan-batch --help ».\n",
                     error.toUtf8().constData());
        return 2;
    }
    if (options->help) {
        std::fputs(helpText().toUtf8().constData(), stdout);
        return 0;
    }
    if (options->version) {
        std::puts("folvan-batch " FOLVAN_VERSION);
        return 0;
    }
    // The output folder is entered once, before any thread: every name below it is then relative
    // to it, so its own name, which need not be UTF-8, is only ever handled as bytes. The scans are
    // named from where the command was given.
    const QString shownOut = QFile::decodeName(options->out);
    QList<QByteArray> paths;
    std::error_code failure;
    for (const QByteArray& scan : options->scans) {
        const std::filesystem::path absolute = std::filesystem::absolute(scan.toStdString(), failure);
        paths.append(failure ? scan : QByteArray::fromStdString(absolute.string()));
    }
    // The watched folder too, named from where the command was given.
    const QString watch = options->watch.isEmpty() ? QString() : QFileInfo(options->watch).absoluteFilePath();
    std::filesystem::create_directories(options->out.toStdString(), failure);
    if (failure || ::chdir(options->out.constData()) != 0) {
        std::fprintf(stderr, "folvan-batch : impossible de créer le dossier « %s ».\n",
                     shownOut.toUtf8().constData());
        return 1;
    }
    WorkFolder::removeLeftovers(QStringLiteral(".")); // left by a run that was killed
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    if (!watch.isEmpty())
        return watchInbox(watch, shownOut, std::chrono::milliseconds(options->settleMs), 0, interruption,
                          terminal);

    const int scans = int(options->scans.size());
    const int jobs = std::min(options->jobs, scans);
    // One scan at a time has every core on its pages; several share the cores between them.
    const int threads = jobs == 1 ? 0 : std::max(1, QThread::idealThreadCount() / jobs);
    BatchReport report(scans, stdout, stderr, terminal);
    std::atomic<int> next = 0;
    std::atomic<bool> failed = false;
    const auto work = [&] {
        for (int scan = next++; scan < scans; scan = next++) {
            const SortedScan sorted =
                sortScan(paths[scan], shownOut, threads, interruption,
                         [&](int done, int total) { report.progress(scan, done, total); });
            if (!sorted.sorted)
                failed = true;
            report.finished(
                scan, sorted.lines,
                QStringLiteral("« %1 » : %2").arg(QFile::decodeName(options->scans[scan]), sorted.message));
        }
    };
    std::vector<std::thread> workers;
    for (int i = 1; i < jobs; ++i)
        workers.emplace_back(work);
    work();
    for (std::thread& worker : workers)
        worker.join();
    report.close();
    folvan::RecognitionEngines::release();
    return failed || report.outputFailed() ? 1 : 0;
}
