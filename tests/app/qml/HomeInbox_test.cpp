// The inbox on the home screen and its folder in the settings, on the offscreen platform.
#include "app/ScreenFixture.h"
#include "model/Inbox.h"
#include "model/Preferences.h"
#include "qml/Theme.h"

#include "support/TestPdf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace folvan;
using namespace folvan::testing;

namespace {

class HomeInbox : public ScreenFixture {
  protected:
    QJsonObject answers() const override { return {{"folder", scans.path()}}; }
    void TearDown() override {
        Preferences::setScanFolder({}); // the next launches watch nothing
        ScreenFixture::TearDown();
    }

    // Two rows: a scan that opens (its reading fails, as the file is no PDF), and one refused.
    void showRows() {
        const QString damaged = writeFile(scans.path(), "12 DUPONT_TRACTEUR AB-123-CD.pdf", "pas un PDF");
        model().inbox()->list()->setScans(
            {{QFile::encodeName(damaged), "12 DUPONT_TRACTEUR AB-123-CD.pdf", "12 DUPONT AB-123-CD",
              QDateTime(QDate(2026, 12, 17), QTime(9, 5)), 3, ""},
             {QFile::encodeName(scans.filePath("protégé.pdf")), "protégé.pdf", "protégé",
              QDateTime(QDate(2026, 12, 16), QTime(18, 40)), 0, "Ce PDF est protégé par un mot de passe."}});
        ASSERT_TRUE(waitUntil([&] { return items("inboxRow").size() == 2; }));
        settle();
    }

    QTemporaryDir scans;
};

} // namespace

// The settings choose the folder the home screen watches, and let it go.
TEST_F(HomeInbox, TheSettingsChooseTheFolderTheHomeScreenWatches) {
    EXPECT_FALSE(shown("inboxPanel"));
    click("settingsButton");
    ASSERT_TRUE(waitUntil([&] { return shown("settingsView"); }));
    EXPECT_EQ(text("scanFolderLine"), "Aucun dossier choisi");
    EXPECT_FALSE(enabled("moveSortedBox"));
    click("chooseScanFolderButton");
    EXPECT_EQ(text("scanFolderLine"), scans.path());
    EXPECT_EQ(model().inbox()->folder(), scans.path());
    EXPECT_EQ(Preferences::scanFolder(), scans.path()) << "kept for the next launch";
    EXPECT_EQ(text("moveSortedBox"), "Ranger les scans triés dans le sous-dossier « Triés »");
    EXPECT_TRUE(need("moveSortedBox")->property("checked").toBool());
    click("moveSortedBox");
    EXPECT_FALSE(Preferences::moveSortedScans());
    click("moveSortedBox");
    EXPECT_TRUE(Preferences::moveSortedScans());
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return shown("inboxPanel"); }));
    EXPECT_EQ(text("inboxTitle"), "Aucun scan en attente dans le dossier de numérisation");

    click("settingsButton");
    ASSERT_TRUE(waitUntil([&] { return shown("forgetScanFolderButton"); }));
    click("forgetScanFolderButton");
    EXPECT_EQ(model().inbox()->folder(), "");
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !shown("settingsView"); }));
    EXPECT_FALSE(shown("inboxPanel"));
}

// Each row tells the name it would get, its file, pages and date, or why it cannot be opened; a
// click opens it, and so does Entrée on the current row.
TEST_F(HomeInbox, RowsTellTheScansAndOpenOnClickOrEnter) {
    // Rows of files elsewhere: the look at this empty folder, done first, finds none.
    QTemporaryDir watched;
    model().inbox()->setFolder(watched.path());
    QTest::qWait(300);
    showRows();
    EXPECT_EQ(text("inboxTitle"), "Scans en attente dans le dossier de numérisation");
    const QList<QQuickItem*> rows = items("inboxRow");
    EXPECT_EQ(textBelow(rows[0], "inboxName"), "12 DUPONT AB-123-CD");
    EXPECT_EQ(textBelow(rows[0], "inboxDetails"),
              "12 DUPONT_TRACTEUR AB-123-CD.pdf · 3 pages · 17/12/2026 09:05");
    EXPECT_EQ(ItemFinder::findBelow(rows[0], "inboxReason", true), nullptr);
    EXPECT_EQ(textBelow(rows[1], "inboxDetails"), "protégé.pdf · 16/12/2026 18:40");
    EXPECT_EQ(textBelow(rows[1], "inboxReason"), "Ce PDF est protégé par un mot de passe.");
    EXPECT_EQ(colorBelow(rows[1], "inboxReason"), Theme::red());

    click("inboxName");
    ASSERT_TRUE(waitUntil([&] { return shown("alertMessage"); }));
    EXPECT_EQ(text("alertMessage"), "Ce fichier n’est pas un PDF.");
    click("errorOkButton");
    ASSERT_TRUE(waitUntil([&] { return !shown("alertMessage"); }));

    showRows();
    need("inboxList")->forceActiveFocus(); // as after Tab: the list has the keyboard, on its first row
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return shown("alertMessage"); }));
    EXPECT_EQ(text("alertMessage"), "Ce fichier n’est pas un PDF.");
}
