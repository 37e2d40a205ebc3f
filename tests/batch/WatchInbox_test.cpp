// folvan-batch --watch on a folder a scanner writes into, files arriving while it runs.
#include "BatchProcess.h"
#include "support/PrintQt.h"
#include "support/SampleScan.h"
#include "support/TestPdf.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

using namespace folvan::testing;

namespace {

// Waits until `done` holds or the process ends; false after two minutes.
bool waitFor(const std::function<bool()>& done, const QProcess& process) {
    QDeadlineTimer deadline(120000);
    while (!done() && !deadline.hasExpired() && process.state() == QProcess::Running)
        QThread::msleep(20);
    return done();
}

QStringList pdfs(const QString& folder) {
    return QDir(folder).entryList({"*.pdf"}, QDir::Files);
}

class WatchInboxTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString inbox = dir.filePath("arrivee");
    QString out = dir.filePath("tries");
    QProcess watcher;

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(inbox)); }

    void start(const QString& settle) {
        watcher.start(QStringLiteral(FOLVAN_BATCH), {"--watch", inbox, "--out", out, "--settle", settle});
        ASSERT_TRUE(watcher.waitForStarted());
    }

    BatchRun stop() {
        ::kill(pid_t(watcher.processId()), SIGTERM);
        return finish(watcher);
    }
};

} // namespace

// A scan copied in slowly, in parts with pauses shorter than the settling time, is read once whole;
// a damaged file, a scan whose vehicle is already sorted and a locked PDF go into "Erreurs", each
// beside the reason.
TEST_F(WatchInboxTest, SortsEachScanOnceCompleteAndSetsAsideTheOthers) {
    const double dpi = 100;
    const QByteArray good = sampleScanPdf(3, dpi); // certificate front and back, invoice
    QDir().mkpath(out + "/3 DURAND EF-789-GH");
    start("0.5");

    {
        QFile file(inbox + "/12 DUPONT_TRACTEUR AB-123-CD.pdf");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const int parts = 10;
        for (int part = 0; part < parts; ++part) {
            const qsizetype from = good.size() * part / parts;
            file.write(good.mid(from, good.size() * (part + 1) / parts - from));
            file.flush();
            QThread::msleep(100);
        }
    }
    writeFile(inbox, "7 MARTIN AB-456-CD.pdf", "%PDF-1.7\nnot a pdf\n");
    writeFile(inbox, "3 DURAND EF-789-GH.pdf", sampleInvoicePdf(dpi));
    writeFile(inbox, "Protégé.pdf", passwordPdf());
    // Until each scan's line is written, as a user follows the run.
    QByteArray err;
    watcher.setReadChannel(QProcess::StandardError);
    ASSERT_TRUE(waitFor(
        [&] {
            watcher.waitForReadyRead(20);
            err += watcher.readAllStandardError();
            return err.count('\n') == 4;
        },
        watcher))
        << err.toStdString();
    BatchRun run = stop();
    run.err.prepend(QString::fromUtf8(err));
    EXPECT_TRUE(pdfs(inbox).isEmpty());

    EXPECT_EQ(run.status, -1) << "runs until stopped";
    EXPECT_EQ(entries(inbox), (QStringList{"Erreurs", "Triés"}));
    EXPECT_EQ(entries(inbox + "/Triés"), QStringList{"12 DUPONT_TRACTEUR AB-123-CD.pdf"});
    EXPECT_EQ(fileContents(inbox + "/Triés/12 DUPONT_TRACTEUR AB-123-CD.pdf"), good);
    EXPECT_EQ(allEntries(out), (QStringList{"12 DUPONT AB-123-CD", "3 DURAND EF-789-GH"}));
    EXPECT_EQ(entries(out + "/12 DUPONT AB-123-CD"),
              (QStringList{"12 DUPONT AB-123-CD - Carte grise.pdf", "12 DUPONT AB-123-CD - Facture.pdf"}));
    EXPECT_TRUE(entries(out + "/3 DURAND EF-789-GH").isEmpty());
    ASSERT_EQ(run.pages.size(), 3); // every page of the whole scan, and only those
    for (const QJsonObject& page : run.pages)
        EXPECT_EQ(page["file"].toString(), "12 DUPONT_TRACTEUR AB-123-CD.pdf");

    const struct {
        QString scan;
        QString reason;
    } refused[] = {{"7 MARTIN AB-456-CD", "Impossible de lire ce PDF. Vérifiez que le fichier est complet."},
                   {"3 DURAND EF-789-GH", "existe déjà ; rien n’y a été écrit."},
                   {"Protégé", "Ce PDF est protégé par un mot de passe."}};
    const QString errors = inbox + "/Erreurs/";
    EXPECT_EQ(entries(errors).size(), 6) << entries(errors).join(", ").toStdString();
    for (const auto& scan : refused) {
        SCOPED_TRACE(scan.scan.toStdString());
        EXPECT_TRUE(QFile::exists(errors + scan.scan + ".pdf"));
        EXPECT_TRUE(QString::fromUtf8(fileContents(errors + scan.scan + ".txt")).contains(scan.reason));
        EXPECT_TRUE(run.err.contains(scan.reason)) << run.err.toStdString();
    }
    EXPECT_EQ(run.err.count("Impossible de lire"), 1) << run.err.toStdString(); // never the slow copy
}

// SIGTERM in the middle of a scan leaves nothing in the output folder and the scan where it was; the
// next watch sorts it.
TEST_F(WatchInboxTest, StoppedInTheMiddleOfAScan) {
    // Written beside the folder and moved in, as a scanner that writes under a hidden name does.
    writeFile(dir.path(), "12 DUPONT AB-123-CD.pdf", sampleScanPdf(4));
    start("0.2");
    ASSERT_TRUE(QFile::rename(dir.filePath("12 DUPONT AB-123-CD.pdf"), inbox + "/12 DUPONT AB-123-CD.pdf"));
    ASSERT_TRUE(waitFor([&] { return !allEntries(out).isEmpty(); }, watcher));
    const BatchRun stopped = stop();
    EXPECT_EQ(stopped.status, -1);
    EXPECT_EQ(allEntries(out), QStringList());
    EXPECT_EQ(allEntries(inbox), QStringList{"12 DUPONT AB-123-CD.pdf"});

    start("0.2");
    ASSERT_TRUE(waitFor([&] { return pdfs(inbox).isEmpty(); }, watcher));
    stop();
    EXPECT_EQ(allEntries(out), QStringList{"12 DUPONT AB-123-CD"});
    EXPECT_EQ(entries(inbox + "/Triés"), QStringList{"12 DUPONT AB-123-CD.pdf"});
}
