// folvan-batch run as a user runs it: a process over generated scans.
#include "BatchProcess.h"
#include "support/PrintQt.h"
#include "support/SampleScan.h"
#include "support/ScanGenerator.h"
#include "support/TestPdf.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

using namespace folvan::testing;

namespace {

// A page of body text whose heading names no document.
QImage untitledPage(double dpi) {
    const PageText text{{},
                        {"Observations complémentaires sur l'état du véhicule",
                         "Pneumatiques avant usés à moitié, carrosserie sans choc",
                         "Kilométrage relevé le 12 mars : 412 300 km"}};
    return scanned(typesetPage(text, dpi), 0, 0, 77);
}

class BatchTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString out = dir.filePath(QStringLiteral("tries"));
};

} // namespace

// One good scan, one damaged file and one scan whose folder exists, sorted two at a time: the good
// one is sorted, each other fails with its French message, and nothing else changes.
TEST_F(BatchTest, SortsEachScanAndReportsTheOthers) {
    const double dpi = 150;
    std::vector<QImage> images;
    for (const SampleScanPage& page : sampleScan(4, dpi)) // certificate front and back, invoice, blank
        images.push_back(page.image);
    images.push_back(untitledPage(dpi));
    const QString good = writeFile(dir.path(), "12 DUPONT_TRACTEUR AB-123-CD.pdf", imagePdf(images, dpi));
    const QString damaged = writeFile(dir.path(), "7-Martin-ab 456 cd.pdf", "%PDF-1.7\nnot a pdf\n");
    const QString taken = writeFile(dir.path(), "3 DURAND EF-789-GH.pdf", imagePdf({images[2]}, dpi));
    QDir().mkpath(out + "/3 DURAND EF-789-GH");
    writeFile(out + "/3 DURAND EF-789-GH", "notes.txt", "à garder");

    const BatchRun run = batch({"--out", out, "--jobs", "2", good, damaged, taken});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(entries(out), (QStringList{"12 DUPONT AB-123-CD", "3 DURAND EF-789-GH"}));
    EXPECT_EQ(entries(out + "/12 DUPONT AB-123-CD"),
              (QStringList{"12 DUPONT AB-123-CD - Carte grise.pdf", "12 DUPONT AB-123-CD - Facture.pdf",
                           "12 DUPONT AB-123-CD - À classer.pdf"}));
    EXPECT_EQ(entries(out + "/3 DURAND EF-789-GH"), QStringList{"notes.txt"});

    ASSERT_EQ(run.pages.size(), 5);
    const QStringList expected{"12 DUPONT AB-123-CD - Carte grise.pdf",
                               "12 DUPONT AB-123-CD - Carte grise.pdf", "12 DUPONT AB-123-CD - Facture.pdf",
                               "", "12 DUPONT AB-123-CD - À classer.pdf"};
    for (int i = 0; i < 5; ++i) {
        const QJsonObject& page = run.pages[i];
        EXPECT_EQ(page["file"].toString(), "12 DUPONT_TRACTEUR AB-123-CD.pdf");
        EXPECT_EQ(page["index"].toInt(), i);
        EXPECT_EQ(page["output"].toString(), expected[i]) << i;
        for (const char* field : {"type", "excluded", "blank", "rotation", "skew", "recto"})
            EXPECT_TRUE(page.contains(field)) << field;
    }
    EXPECT_TRUE(run.pages[3]["output"].isNull());
    EXPECT_TRUE(run.pages[3]["excluded"].toBool());
    EXPECT_EQ(run.pages[4]["type"].toString(), ""); // the record as analysed; only its file says "À classer"

    const QStringList lines = run.err.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 3) << run.err.toStdString(); // one per scan, and nothing else
    EXPECT_TRUE(run.err.contains("« " + damaged + " » : Impossible de lire ce PDF")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("« " + taken + " » : Le dossier")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("existe déjà")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("« " + good + " » : 5 pages, 3 PDF")) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains('\r')); // no progress bar when standard error is no terminal
}

// A scan named by the scanner takes its name from the certificate it holds, said to be checked; a file
// name whose plate differs from the certificate's keeps its name, and the run says which plate the pages
// give.
TEST_F(BatchTest, NamesFromThePagesWhenTheFileNameGivesNoPlate) {
    const QByteArray pdf = sampleScanPdf(3); // certificate front and back, invoice
    const QString scannerNamed = writeFile(dir.path(), "SCAN_0001.pdf", pdf);
    const QString otherPlate = writeFile(dir.path(), "12 DUPONT EF-456-GH.pdf", pdf);

    const BatchRun run = batch({"--out", out, scannerNamed, otherPlate});

    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const QString read = "TRANSPORTS DUPONT ET FILS AB-123-CD";
    EXPECT_EQ(entries(out), (QStringList{"12 DUPONT EF-456-GH", read}));
    EXPECT_EQ(entries(out + "/" + read), (QStringList{read + " - Carte grise.pdf", read + " - Facture.pdf"}));
    EXPECT_TRUE(run.err.contains("« " + scannerNamed + " » : 3 pages, 2 PDF dans « " + out + "/" + read +
                                 " » (nom lu dans les pages : à vérifier)"))
        << run.err.toStdString();
    EXPECT_TRUE(
        run.err.contains("(les pages portent l’immatriculation AB-123-CD, pas celle du nom du fichier)"))
        << run.err.toStdString();
}

TEST_F(BatchTest, EverySortedScanExitsWithZero) {
    const QString scan = writeFile(dir.path(), "Scan du 3 mai.pdf", sampleInvoicePdf());
    const BatchRun run = batch({scan, "-o", out});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(entries(out + "/Scan du 3 mai"), QStringList{"Scan du 3 mai - Facture.pdf"});
    ASSERT_EQ(run.pages.size(), 1);
    EXPECT_EQ(run.pages[0]["output"].toString(), "Scan du 3 mai - Facture.pdf");
}

TEST_F(BatchTest, UsageErrorsExitWithTwoAndWriteNothing) {
    const std::vector<QStringList> wrong{{},
                                         {"scan.pdf"},
                                         {"--out", "x"},
                                         {"--out"},
                                         {"--out", "x", "--jobs", "0", "scan.pdf"},
                                         {"--out", "x", "--jobs", "deux", "scan.pdf"},
                                         {"--out", "x", "--vite", "scan.pdf"},
                                         {"--out", "x", "--out", "y", "scan.pdf"}};
    for (const QStringList& arguments : wrong) {
        const BatchRun run = batch(arguments);
        EXPECT_EQ(run.status, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("folvan-batch --help")) << run.err.toStdString();
        EXPECT_TRUE(run.pages.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists("x"));

    const BatchRun help = batch({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("Utilisation : folvan-batch --out DOSSIER")) << help.out.toStdString();
    EXPECT_TRUE(help.err.isEmpty());

    const BatchRun version = batch({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.startsWith("folvan-batch ")) << version.out.toStdString();
#ifdef FOLVAN_INFO_JSON
    // The command's version is the one the window's bundle carries.
    QFile info(QStringLiteral(FOLVAN_INFO_JSON));
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    EXPECT_EQ(version.out.trimmed(),
              "folvan-batch " +
                  QJsonDocument::fromJson(info.readAll())["CFBundleShortVersionString"].toString());
#endif
}

// A run ended by SIGTERM or SIGINT in the middle of a scan leaves nothing in the output folder, and the
// next run sorts that scan.
TEST_F(BatchTest, InterruptedRunLeavesNothingBehind) {
    const QString scan = writeFile(dir.path(), "12 DUPONT_TRACTEUR AB-123-CD.pdf", sampleScanPdf(4));
    QDir().mkpath(out);
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        QProcess process;
        process.start(QStringLiteral(FOLVAN_BATCH), {"--out", out, scan});
        ASSERT_TRUE(process.waitForStarted());
        // The scan's folder is there as soon as its pages are being read.
        QDeadlineTimer deadline(120000);
        while (allEntries(out).isEmpty() && !deadline.hasExpired() && process.state() == QProcess::Running)
            QThread::msleep(5);
        ASSERT_FALSE(allEntries(out).isEmpty());
        ::kill(pid_t(process.processId()), signal);
        const BatchRun run = finish(process);
        EXPECT_EQ(run.status, -1) << "ended by the signal";
        EXPECT_EQ(allEntries(out), QStringList());
    }
    const BatchRun again = batch({"--out", out, scan});
    EXPECT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_EQ(allEntries(out), QStringList{"12 DUPONT AB-123-CD"});
}

// The work folder of a run that was killed is removed by the next run; one that a running program
// holds is left alone.
TEST_F(BatchTest, LeftoversOfAKilledRunAreCleaned) {
    const QString scan = writeFile(dir.path(), "Scan du 3 mai.pdf", sampleInvoicePdf());
    QDir().mkpath(out + "/.folvan-batch-killed/inner");
    writeFile(out + "/.folvan-batch-killed", "Scan du 3 mai - Facture.pdf", "%PDF-1.7 cut sh");
    QDir().mkpath(out + "/.folvan-batch-running");
    const int held =
        ::open(QFile::encodeName(out + "/.folvan-batch-running").constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    const BatchRun run = batch({"--out", out, scan});
    ::close(held);

    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(allEntries(out), (QStringList{".folvan-batch-running", "Scan du 3 mai"}));
    EXPECT_EQ(allEntries(out + "/Scan du 3 mai"), QStringList{"Scan du 3 mai - Facture.pdf"});
}

// Lines that cannot reach standard output (a full disk) make the run fail; the scan itself is sorted.
TEST_F(BatchTest, AFailedWriteToStandardOutputIsAnError) {
    const QString scan = writeFile(dir.path(), "Scan du 3 mai.pdf", sampleInvoicePdf());
    const BatchRun run = batch({"--out", out, scan}, QStringLiteral("/dev/full"));
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("impossible d’écrire sur la sortie standard")) << run.err.toStdString();
    EXPECT_EQ(entries(out), QStringList{"Scan du 3 mai"});
}

// A scan or an output folder whose name is not UTF-8 works like any other: names are bytes.
TEST_F(BatchTest, FileNamesAreBytes) {
    struct Case {
        const char* name;
        QByteArray scan; // the scan's file name, in the folder "scans"
        QByteArray out;  // the output folder, in the test's folder
    };
    const Case cases[] = {
        {"scan", "Scan du 3 mai \xe9t\xe9.pdf", "tries"},
        {"output folder", "Scan du 3 mai.pdf", "tri\xe9s"},
    };
    const QByteArray pdf = sampleInvoicePdf();
    const QByteArray base = QFile::encodeName(dir.path());
    // The bytes as printf's format writes them back: other than letters, as octal escapes.
    const auto escaped = [](const QByteArray& bytes) {
        QString format;
        for (const char byte : bytes) {
            const auto value = static_cast<unsigned char>(byte);
            format += QChar::isLetterOrNumber(value) && value < 0x80
                          ? QString(QLatin1Char(byte))
                          : QStringLiteral("\\%1").arg(value, 3, 8, QLatin1Char('0'));
        }
        return format;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir scans;
        const QByteArray name = QFile::encodeName(scans.path()) + '/' + c.scan;
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, pdf.constData(), size_t(pdf.size())), pdf.size());
        ::close(fd);

        // The shell hands the names' bytes as they are; the output folder is given relative to
        // where the command runs.
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral("/bin/sh"), {"-c", "exec \"$0\" --out \"$(printf \"$1\")\" \"$2\"/*.pdf",
                                                  FOLVAN_BATCH, escaped(c.out), scans.path()});
        const BatchRun run = finish(process);
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        ASSERT_EQ(run.pages.size(), 1);
        EXPECT_EQ(run.pages[0]["type"].toString(), "Facture");
        // One vehicle folder holding the one document.
        const auto names = [](const std::filesystem::path& folder) {
            std::vector<std::filesystem::path> found;
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(folder, error))
                found.push_back(entry.path());
            return found;
        };
        const std::vector<std::filesystem::path> vehicles = names((base + '/' + c.out).toStdString());
        ASSERT_EQ(vehicles.size(), 1u);
        const std::vector<std::filesystem::path> documents = names(vehicles.front());
        ASSERT_EQ(documents.size(), 1u);
        EXPECT_TRUE(documents.front().filename().string().ends_with(" - Facture.pdf"))
            << documents.front().string();
        // Names that are not text are beyond QTemporaryDir.
        std::error_code error;
        std::filesystem::remove_all((base + '/' + c.out).toStdString(), error);
        ::unlink(name.constData());
    }
}
