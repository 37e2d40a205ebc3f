// The rule that tells a scan the scanner is still writing from a complete one, on a clock of the
// test's own: no test waits for the settling time.
#include "support/PrintQt.h"
#include "support/TestPdf.h"

#include <FolvanCore/ScanArrivals.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utime.h>

using namespace folvan;
using namespace folvan::testing;
using namespace std::chrono_literals;
using State = ArrivedScan::State;

namespace {

constexpr std::chrono::milliseconds settle = 3s;

QByteArray threePages() {
    std::vector<VectorPage> pages(3);
    for (int i = 0; i < 3; ++i)
        pages[size_t(i)].lines = {QStringLiteral("Page %1").arg(i + 1)};
    return vectorPdf(pages);
}

// Appends bytes to a file, as a scanner writing it.
void append(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Sets a file's modification time, seconds after an arbitrary origin.
void touch(const QString& path, int seconds) {
    const utimbuf times{1'700'000'000 + seconds, 1'700'000'000 + seconds};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

class ScanArrivalsTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    ScanArrivals arrivals{dir.path(), settle};
    const ScanArrivals::Clock::time_point t0 = ScanArrivals::Clock::time_point{} + 1h;

    // The one scan of the folder at t0 + elapsed.
    ArrivedScan only(std::chrono::milliseconds elapsed) {
        const std::vector<ArrivedScan> scans = arrivals.look(t0 + elapsed);
        EXPECT_EQ(scans.size(), 1u);
        return scans.empty() ? ArrivedScan{} : scans.front();
    }
};

} // namespace

// A file written in parts is offered only once whole and still: every pause shorter than the
// settling time restarts it, and a pause as long while the end is missing is not enough.
TEST_F(ScanArrivalsTest, AScanGrowingIsOfferedOnceCompleteAndStill) {
    const QByteArray pdf = threePages();
    const QString path = dir.filePath("Scan 12.pdf");
    const qsizetype part = pdf.size() / 4;
    writeFile(dir.path(), "Scan 12.pdf", pdf.left(part));
    EXPECT_EQ(only(0ms).state, State::arriving);
    append(path, pdf.mid(part, part));
    EXPECT_EQ(only(2s).state, State::arriving);
    append(path, pdf.mid(2 * part, pdf.size() - 3 * part)); // all but the last quarter
    EXPECT_EQ(only(4s).state, State::arriving);             // 2 s after the first change only
    EXPECT_EQ(only(4s + settle).state, State::arriving);    // still, but its end is missing
    EXPECT_EQ(only(4s + 5 * settle).state, State::arriving);
    append(path, pdf.mid(pdf.size() - part));
    EXPECT_EQ(only(20s).state, State::arriving);
    const ArrivedScan ready = only(20s + settle);
    EXPECT_EQ(ready.state, State::ready);
    EXPECT_EQ(ready.pages, 3);
    EXPECT_EQ(ready.size, pdf.size());
    EXPECT_EQ(ready.fileName(), "Scan 12.pdf");
    EXPECT_TRUE(ready.reason.isEmpty());
}

// Any cut of a PDF, however much of it MuPDF could rebuild, is neither read as a scan nor refused as
// a damaged one until it has stayed as it is for ten times the settling time.
TEST_F(ScanArrivalsTest, AHalfWrittenFileIsNeverReadEarly) {
    const QByteArray pdf = threePages();
    for (const double share : {0.05, 0.3, 0.6, 0.9, 0.99}) {
        SCOPED_TRACE(share);
        ScanArrivals fresh(dir.path(), settle);
        const QString path = writeFile(dir.path(), "cut.pdf", pdf.left(qsizetype(pdf.size() * share)));
        for (const auto elapsed : {0ms, std::chrono::milliseconds(settle), 9 * settle})
            EXPECT_EQ(fresh.look(t0 + elapsed).front().state, State::arriving) << elapsed.count();
        // Then it is what the opening makes of it: pages MuPDF rebuilt whole, or a damaged file.
        const ArrivedScan given = fresh.look(t0 + 10 * settle).front();
        if (given.state == State::refused)
            EXPECT_EQ(given.reason, "Impossible de lire ce PDF. Vérifiez que le fichier est complet.");
        else
            EXPECT_EQ(given.state, State::ready);
        QFile::remove(path);
    }
}

// A complete file that cannot be sorted is refused as soon as it is still, with the opening's reason.
TEST_F(ScanArrivalsTest, ACompleteFileThatCannotBeSortedIsRefusedAtOnce) {
    const struct {
        QByteArray bytes;
        QString reason;
    } cases[] = {{passwordPdf(), "Ce PDF est protégé par un mot de passe."},
                 {noPagePdf(), "Le PDF ne contient aucune page."}};
    for (const auto& refused : cases) {
        SCOPED_TRACE(refused.reason.toStdString());
        ScanArrivals fresh(dir.path(), settle);
        const QString path = writeFile(dir.path(), "refusé.pdf", refused.bytes);
        EXPECT_EQ(fresh.look(t0).front().state, State::arriving);
        const ArrivedScan scan = fresh.look(t0 + settle).front();
        EXPECT_EQ(scan.state, State::refused);
        EXPECT_EQ(scan.reason, refused.reason);
        QFile::remove(path);
    }
}

// Only the PDF files of the folder itself, newest first; a file replaced by another of the same size
// is a new arrival; a file gone is forgotten.
TEST_F(ScanArrivalsTest, ListsThePdfsOfTheFolderNewestFirst) {
    const QByteArray pdf = threePages();
    writeFile(dir.path(), "ancien.pdf", pdf);
    writeFile(dir.path(), "récent.PDF", pdf);
    writeFile(dir.path(), "notes.txt", "rien");
    writeFile(dir.path(), ".en-cours.pdf", pdf);
    QDir(dir.path()).mkpath("Triés");
    writeFile(dir.filePath("Triés"), "trié.pdf", pdf);
    touch(dir.filePath("ancien.pdf"), 0);
    touch(dir.filePath("récent.PDF"), 60);

    std::vector<ArrivedScan> scans = arrivals.look(t0);
    ASSERT_EQ(scans.size(), 2u);
    EXPECT_EQ(scans[0].fileName(), "récent.PDF");
    EXPECT_EQ(scans[1].fileName(), "ancien.pdf");
    scans = arrivals.look(t0 + settle);
    EXPECT_EQ(scans[0].state, State::ready);
    EXPECT_EQ(scans[1].state, State::ready);

    touch(dir.filePath("ancien.pdf"), 120); // rewritten: newest now, and read again once still
    QFile::remove(dir.filePath("récent.PDF"));
    scans = arrivals.look(t0 + 2 * settle);
    ASSERT_EQ(scans.size(), 1u);
    EXPECT_EQ(scans[0].state, State::arriving);
    EXPECT_EQ(arrivals.look(t0 + 3 * settle)[0].state, State::ready);

    EXPECT_TRUE(ScanArrivals(dir.filePath("absent"), settle).look(t0).empty());
}
