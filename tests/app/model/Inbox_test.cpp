// The scanner's folder as the window's inbox: scans appearing, growing, offered once complete,
// opened, moved into "Triés" once their set is saved, and failing, on an event loop and a settling
// time of a fifth of a second.

#include "app/ModelHarness.h"
#include "model/Inbox.h"
#include "platform/FileLocation.h"

#include "support/PrintQt.h"
#include "support/TestPdf.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utime.h>

using namespace folvan;
using namespace folvan::testing;
using namespace std::chrono_literals;

namespace {

// A PDF of `pages` text pages.
QByteArray textPdf(int pages) {
    std::vector<VectorPage> sheets(size_t(pages), VectorPage{});
    for (int i = 0; i < pages; ++i)
        sheets[size_t(i)].lines = {QStringLiteral("Page %1").arg(i + 1)};
    return vectorPdf(sheets);
}

// Spins the event loop until the condition holds; false after 20 seconds.
bool waitFor(const std::function<bool()>& condition) {
    const QDeadlineTimer deadline(20000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

QStringList names(const InboxListModel& list) {
    QStringList names;
    for (const InboxScan& scan : list.scans())
        names.append(scan.fileName);
    return names;
}

// Sets a file's modification time, minutes after an arbitrary origin.
void touch(const QString& path, int minutes) {
    const utimbuf times{1'700'000'000 + 60 * minutes, 1'700'000'000 + 60 * minutes};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

class InboxTest : public ::testing::Test, public test::ModelFixture {
  protected:
    QTemporaryDir folder;
    QTemporaryDir saved;
    Inbox inbox{*model, 200ms, 1h}; // the folder's notices and the arrivals' own looks only

    InboxListModel& list() { return *inbox.list(); }
    QString sortedPath(const QString& name) const { return folder.filePath("Triés/" + name); }
};

} // namespace

// A scan being written is not offered, however long it takes, until whole and still; then its row
// tells its pages, date and the name it would be given.
TEST_F(InboxTest, AScanIsOfferedOnceTheScannerHasWrittenItWhole) {
    inbox.setFolder(folder.path());
    const QByteArray pdf = textPdf(3);
    const QString path =
        writeFile(folder.path(), "12 DUPONT_TRACTEUR AB-123-CD.pdf", pdf.left(pdf.size() / 2));
    ASSERT_TRUE(waitFor([&] { return inbox.arrivingText() == "1 scan en cours de réception…"; }));
    EXPECT_EQ(list().rowCount(), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(pdf.mid(pdf.size() / 2));
    file.close();
    touch(path, 0);
    ASSERT_TRUE(waitFor([&] { return list().rowCount() == 1; }));

    EXPECT_EQ(inbox.arrivingText(), "");
    const QVariantMap row = list().get(0);
    EXPECT_EQ(row["fileName"], "12 DUPONT_TRACTEUR AB-123-CD.pdf");
    EXPECT_EQ(row["name"], "12 DUPONT AB-123-CD");
    EXPECT_EQ(row["pagesText"], "3 pages");
    EXPECT_EQ(row["dateText"],
              QLocale(QLocale::French).toString(QFileInfo(path).lastModified(), "dd/MM/yyyy HH:mm"));
    EXPECT_EQ(row["reason"], "");
    EXPECT_EQ(FileLocation::toNative(row["location"].toString()), QFile::encodeName(path));
    EXPECT_TRUE(inbox.hasNext());
}

// Opened, saved and moved into "Triés": the folder shows only what is left, and "Suivant" opens it.
// A scan opened from elsewhere is never moved, nor one saved while moving is turned off.
TEST_F(InboxTest, ASavedScanMovesIntoSortedAndTheNextOpens) {
    platform.folder = saved.path();
    writeFile(folder.path(), "ancien.pdf", textPdf(1));
    writeFile(folder.path(), "récent.pdf", textPdf(2));
    touch(folder.filePath("ancien.pdf"), 0);
    touch(folder.filePath("récent.pdf"), 5);
    inbox.setFolder(folder.path());
    ASSERT_TRUE(waitFor([&] { return list().rowCount() == 2; }));
    EXPECT_EQ(names(list()), (QStringList{"récent.pdf", "ancien.pdf"})) << "newest first";

    inbox.open(0);
    ASSERT_TRUE(test::waitUntilIdle(*model));
    ASSERT_EQ(model->stage(), AppModel::Stage::Review);
    EXPECT_EQ(model->opener()->sourceName(), "récent.pdf");
    EXPECT_TRUE(inbox.hasNext()) << "ancien.pdf";
    model->output()->saveAll();
    ASSERT_TRUE(test::waitUntilIdle(*model));
    ASSERT_TRUE(waitFor([&] { return list().rowCount() == 1; }));
    EXPECT_EQ(names(list()), QStringList{"ancien.pdf"});
    EXPECT_TRUE(QFile::exists(sortedPath("récent.pdf")));

    inbox.openNext();
    ASSERT_TRUE(test::waitUntilIdle(*model));
    EXPECT_EQ(model->opener()->sourceName(), "ancien.pdf");
    EXPECT_FALSE(inbox.hasNext()) << "the one left is under review";
    inbox.setMoveSorted(false);
    model->output()->saveAll();
    ASSERT_TRUE(test::waitUntilIdle(*model));
    inbox.look();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
    EXPECT_TRUE(QFile::exists(folder.filePath("ancien.pdf")));

    inbox.setMoveSorted(true);
    const QString elsewhere = writeFile(saved.path(), "ailleurs.pdf", textPdf(1));
    model->opener()->open(elsewhere);
    ASSERT_TRUE(test::waitUntilIdle(*model));
    EXPECT_EQ(model->opener()->sourceName(), "ailleurs.pdf");
    model->output()->saveAll();
    ASSERT_TRUE(test::waitUntilIdle(*model));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
    EXPECT_TRUE(QFile::exists(elsewhere));
    EXPECT_FALSE(QDir(saved.path()).exists("Triés"));
    EXPECT_EQ(names(list()), QStringList{"ancien.pdf"});
    EXPECT_TRUE(inbox.hasNext()) << "ancien.pdf is no longer under review";
}

// A complete file that cannot be sorted, and one that fails when opened, stay with their reason and
// are skipped by "Suivant"; a reason goes once the file changes.
TEST_F(InboxTest, AScanThatFailsStaysWithItsReason) {
    writeFile(folder.path(), "protégé.pdf", passwordPdf());
    const QString broken = writeFile(folder.path(), "abîmé.pdf", textPdf(1));
    touch(folder.filePath("protégé.pdf"), 0);
    touch(broken, 5);
    inbox.setFolder(folder.path());
    ASSERT_TRUE(waitFor([&] { return list().rowCount() == 2; }));
    EXPECT_EQ(list().get(1)["reason"], "Ce PDF est protégé par un mot de passe.");
    EXPECT_EQ(list().get(1)["pagesText"], "");
    EXPECT_EQ(list().get(0)["reason"], "");

    // Damaged after it was found whole, keeping its size and date.
    const qint64 size = QFileInfo(broken).size();
    writeFile(folder.path(), "abîmé.pdf", QByteArray(size, 'x'));
    touch(broken, 5);
    inbox.open(0);
    ASSERT_TRUE(test::waitUntilIdle(*model));
    EXPECT_EQ(model->stage(), AppModel::Stage::Home);
    EXPECT_EQ(list().get(0)["reason"], "Ce fichier n’est pas un PDF.");
    EXPECT_EQ(list().rowCount(), 2) << "both stay";
    EXPECT_FALSE(inbox.hasNext());
    inbox.openNext();
    EXPECT_FALSE(model->busy()) << "nothing to open";

    writeFile(folder.path(), "abîmé.pdf", textPdf(2)); // written again by the scanner
    inbox.look(); // as the periodic look does: a file written over sends the folder no notice
    ASSERT_TRUE(waitFor([&] { return list().get(0)["pagesText"] == "2 pages"; }));
    EXPECT_EQ(list().get(0)["reason"], "");
    EXPECT_TRUE(inbox.hasNext());
}
