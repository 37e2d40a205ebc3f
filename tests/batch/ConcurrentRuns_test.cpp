// Several folvan-batch runs given the same scans and the same output folder at once, as when a
// backlog is shared out by a job runner that hands a scan to two machines: each scan is sorted once,
// nothing is left half-written and every run reports what it gave way on.
#include "BatchProcess.h"
#include "support/PrintQt.h"
#include "support/SampleScan.h"
#include "support/TestPdf.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

using namespace folvan::testing;

namespace {

struct Backlog {
    QStringList scans;            // paths
    QStringList vehicles;         // the folder each scan gets
    std::map<QString, int> pages; // of each scan, by file name
};

// Scans of one or two pages of different vehicles.
Backlog backlog(const QString& folder, int count) {
    const double dpi = 100;
    const std::vector<SampleScanPage> sample = sampleScan(3, dpi); // certificate front and back, invoice
    Backlog made;
    for (int i = 0; i < count; ++i) {
        const QString vehicle = QStringLiteral("%1 MARTIN AB-%2-CD").arg(i + 1).arg(100 + i);
        std::vector<QImage> images{sample[2].image};
        if (i % 2 == 1)
            images.push_back(sample[0].image);
        made.scans.append(writeFile(folder, vehicle + ".pdf", imagePdf(images, dpi)));
        made.vehicles.append(vehicle);
        made.pages[vehicle + ".pdf"] = int(images.size());
    }
    return made;
}

// What all the runs together did: each scan's page lines come exactly once, from the run that sorted
// it, each run has one line per scan on standard error, which says sorted or why not, and the output
// folder holds each vehicle's folder, complete, and nothing else.
// A run's exit status is 1 when it left a scan aside, or, under GNU parallel, the number left aside.
enum class Status { anyFailure, failureCount };

void expectEachScanSortedOnce(const std::vector<BatchRun>& runs, const Backlog& scans, const QString& out,
                              Status status) {
    std::map<QString, int> lines;
    int sorted = 0;
    for (const BatchRun& run : runs) {
        for (const QJsonObject& page : run.pages)
            ++lines[page["file"].toString()];
        int refused = 0;
        for (const QString& line : run.err.split('\n', Qt::SkipEmptyParts)) {
            if (line.contains(" PDF dans « ")) {
                ++sorted;
                continue;
            }
            ++refused;
            EXPECT_TRUE(line.contains("existe déjà ; rien n’y a été écrit") ||
                        line.contains("est déjà en cours de tri par un autre folvan-batch"))
                << line.toStdString();
        }
        EXPECT_EQ(run.status, status == Status::failureCount ? refused : refused > 0 ? 1 : 0);
    }
    EXPECT_EQ(sorted, scans.scans.size());
    EXPECT_EQ(lines, scans.pages);
    QStringList expected = scans.vehicles;
    expected.sort();
    EXPECT_EQ(allEntries(out), expected);
    for (const QString& vehicle : scans.vehicles) {
        const QStringList written = allEntries(out + "/" + vehicle);
        EXPECT_TRUE(written.contains(vehicle + " - Facture.pdf")) << written.join(", ").toStdString();
    }
}

class ConcurrentRunsTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString out = dir.filePath("tries");
};

} // namespace

// Three runs over the same list, each from another end of it, some sorting two scans at a time.
TEST_F(ConcurrentRunsTest, EachScanIsSortedExactlyOnce) {
    const Backlog scans = backlog(dir.path(), 6);
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int run = 0; run < 3; ++run) {
        QStringList arguments{"--out", out, "--jobs", run == 2 ? "2" : "1"};
        for (int i = 0; i < scans.scans.size(); ++i)
            arguments.append(scans.scans[(i + 2 * run) % scans.scans.size()]);
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->start(QStringLiteral(FOLVAN_BATCH), arguments);
    }
    std::vector<BatchRun> runs;
    for (const auto& process : processes) {
        runs.push_back(finish(*process));
        EXPECT_EQ(runs.back().err.count('\n'), scans.scans.size()) << runs.back().err.toStdString();
    }
    expectEachScanSortedOnce(runs, scans, out, Status::anyFailure);
}

// Two GNU parallel commands share out the same list at once, each scan a folvan-batch run of its own.
TEST_F(ConcurrentRunsTest, GnuParallelSharesOutABacklog) {
    const QString parallel = QStandardPaths::findExecutable("parallel");
    if (parallel.isEmpty())
        GTEST_SKIP() << "GNU parallel is not installed (scripts/install-deps.sh installs it)";
    const Backlog scans = backlog(dir.path(), 5);
    const QString list = writeFile(dir.path(), "scans.txt", (scans.scans.join('\n') + '\n').toUtf8());
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int run = 0; run < 2; ++run) {
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->start(parallel, {"--will-cite", "-j", "2", "-a", list, FOLVAN_BATCH, "--out", out});
    }
    std::vector<BatchRun> runs;
    for (const auto& process : processes)
        runs.push_back(finish(*process));
    expectEachScanSortedOnce(runs, scans, out, Status::failureCount);
}

// A vehicle claimed by a running program is left aside, reported, and its claim is not touched; the
// claim left by a run that was killed is taken over.
TEST_F(ConcurrentRunsTest, AClaimedVehicleIsLeftToItsRun) {
    const Backlog scans = backlog(dir.path(), 1);
    QDir().mkpath(out);
    const QString claim =
        out + "/.folvan-batch-" +
        QCryptographicHash::hash(scans.vehicles[0].toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    QDir().mkpath(claim);
    const int held = ::open(QFile::encodeName(claim).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    const BatchRun refused = batch({"--out", out, scans.scans[0]});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(
        refused.err.contains("Le véhicule « 1 MARTIN AB-100-CD » est déjà en cours de tri par un autre "
                             "folvan-batch ; ce scan est laissé de côté."))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.pages.isEmpty());
    EXPECT_EQ(allEntries(out), QStringList{QFileInfo(claim).fileName()});

    ::close(held); // as if its run had been killed
    writeFile(claim, "1 MARTIN AB-100-CD - Facture.pdf", "%PDF-1.7 coupé");
    const BatchRun sorted = batch({"--out", out, scans.scans[0]});
    EXPECT_EQ(sorted.status, 0) << sorted.err.toStdString();
    EXPECT_EQ(allEntries(out), QStringList{"1 MARTIN AB-100-CD"});
}
