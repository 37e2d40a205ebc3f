/*
 * Checks settings at two levels: first the controller and the stored preferences, called directly,
 * then the sheet itself, driven by clicks and keys. A typical test writes a corrections.jsonl log
 * into a temporary folder, builds a controller on that folder or opens the sheet, and compares the
 * French texts that come back. Counts and export messages arrive after the call that asks for
 * them, so the tests wait for them with waitUntil. The log has to be on disk before the controller
 * is built or the sheet opens, because the count is read then.
 */
#include "app/ScreenFixture.h"
#include "model/Preferences.h"
#include "model/SettingsController.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace folvan;
using namespace folvan::testing;

namespace {

// A log of n corrections in the folder.
void writeLog(const QString& folder, int n) {
    QFile file(QDir(folder).filePath("corrections.jsonl"));
    // Truncate lets a test call this twice on one folder: a log of 12 followed by a log of 1
    // leaves one line, not thirteen. ASSERT_TRUE returns from the function it stands in, so this
    // helper has to be void.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (int i = 0; i < n; ++i)
        file.write(QStringLiteral("{\"fichier\":\"scan.pdf\",\"page\":%1}\n").arg(i + 1).toUtf8());
}

} // namespace

TEST(SettingsController, CountLine) {
    EXPECT_EQ(SettingsController::countText(0), "Aucune correction enregistrée");
    // Zero has a sentence of its own, and one record takes the singular in both noun and
    // participle; 12 shows the plural.
    EXPECT_EQ(SettingsController::countText(1), "1 correction enregistrée");
    EXPECT_EQ(SettingsController::countText(12), "12 corrections enregistrées");
}

TEST(SettingsController, ProposedExportNameCarriesTodaysDate) {
    EXPECT_EQ(SettingsController::proposedName(QDate(2024, 3, 7)), "Folvan-corrections-2024-03-07.json");
}

TEST(SettingsController, ExportWritesTheChosenFileAndSaysWhere) {
    ensureApplication();
    QTemporaryDir log;
    QTemporaryDir out;
    writeLog(log.path(), 2);
    const QString target = out.filePath("corrections.json");
    ScriptedPanels panels({{"json", target}});
    // The panels are declared before the controller that receives their address: locals are
    // destroyed in reverse order, so the panels outlive it.
    SettingsController controller(&panels, log.path(), "1.2.3");
    EXPECT_TRUE(waitUntil([&] { return controller.count() == 2; })) << "read off the window's thread";
    controller.exportLog();
    ASSERT_TRUE(waitUntil([&] { return !controller.message().isEmpty(); }));
    EXPECT_EQ(controller.message(),
              "Corrections exportées dans corrections.json. Envoyez ce fichier à l’équipe qui développe "
              "Folvan : il sert à améliorer la reconnaissance des documents.");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The log holds one object per line; the export is a single indented JSON array, so it opens
    // with a bracket and an object two spaces in.
    EXPECT_TRUE(file.readAll().startsWith("[\n  {"));
    EXPECT_EQ(controller.count(), 2) << "an export does not change the count";
}

TEST(SettingsController, FailedExportShowsTheReasonAndCancelChangesNothing) {
    ensureApplication();
    QTemporaryDir log;
    writeLog(log.path(), 1);
    // The test does not create missing/folder, so the chosen path has no folder to hold the file
    // and the export fails after the panel has answered.
    ScriptedPanels failing({{"json", log.filePath("missing/folder/corrections.json")}});
    SettingsController controller(&failing, log.path(), "");
    controller.exportLog();
    EXPECT_TRUE(waitUntil([&] { return !controller.message().isEmpty(); }));
    EXPECT_FALSE(controller.message().startsWith("Corrections exportées"));

    // Without a scripted answer the panel gives no path, which stands for a cancelled choice:
    // neither a success text nor an error may appear.
    ScriptedPanels cancelled({});
    SettingsController other(&cancelled, log.path(), "");
    other.exportLog();
    EXPECT_EQ(other.message(), "");
}

TEST(SettingsController, ExportLeavesBrokenLinesOutAndSaysHowMany) {
    ensureApplication();
    QTemporaryDir log;
    QFile file(QDir(log.path()).filePath("corrections.jsonl"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Five lines, two of them records. The first is good; the second is valid JSON but an array,
    // not an object; the third is no JSON; the fourth stops inside a string, on the first byte of
    // an unfinished UTF-8 character. The last is good although no newline ends it. Hence a count
    // of 2 and, below, 3 lines left out.
    file.write("{\"page\":1}\n[1,2,3]\nnot json\n{\"page\":\"\xc3\n{\"page\":2}");
    // QFile buffers what it writes; closing puts all five lines on disk before the controller
    // reads them.
    file.close();
    const QString target = log.filePath("export.json");
    ScriptedPanels panels({{"json", target}});
    SettingsController controller(&panels, log.path(), "");
    EXPECT_TRUE(waitUntil([&] { return controller.count() == 2; })) << "bad lines hide no record";
    controller.exportLog();
    ASSERT_TRUE(waitUntil([&] { return !controller.message().isEmpty(); }));
    EXPECT_EQ(controller.message(),
              "Corrections exportées dans export.json. Envoyez ce fichier à l’équipe qui développe Folvan : "
              "il sert à améliorer "
              "la reconnaissance des documents. 3 lignes illisibles du journal ont été laissées de côté.");
    // The singular is checked on the text function alone: one line changes noun, adjective, verb
    // and participle.
    EXPECT_EQ(SettingsController::exportedText("a.json", 1),
              "Corrections exportées dans a.json. Envoyez ce fichier à l’équipe qui développe Folvan : il "
              "sert à améliorer la reconnaissance des documents. 1 ligne "
              "illisible du journal a été laissée de côté.");
}

TEST(SettingsController, VersionLine) {
    ScriptedPanels panels({});
    EXPECT_EQ(SettingsController(&panels, "/nowhere", "1.2.3").versionText(), "Folvan 1.2.3");
    EXPECT_EQ(SettingsController(&panels, "/nowhere", "").versionText(), "Folvan ");
}

TEST(Preferences, OldSettingsMoveOnceAndAFailedWriteIsReported) {
    ensureApplication();
    QTemporaryDir config;
    // User settings opened from here on live in the temporary folder, so the test does not touch
    // those of the person running it. setPath leaves QSettings objects that already exist as they
    // were.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    const QString organization = QCoreApplication::organizationName();
    QString oldFile;
    {
        // The block matters: QSettings writes pending changes when it is destroyed, so the old
        // file is on disk before the move looks for it.
        QSettings old("Unknown Organization", QCoreApplication::applicationName());
        old.setValue("pdf/searchableText", false);
        oldFile = old.fileName();
    }
    // A QSettings built without arguments takes its file from the application's organization name,
    // so the new name must be set before anything is moved or read.
    QCoreApplication::setOrganizationName("Folvan");
    Preferences::moveOldSettings();
    EXPECT_FALSE(Preferences::searchableText()) << "the earlier choice is kept";
    EXPECT_FALSE(QFile::exists(oldFile)) << "and read from its new place only";
    // Fatal on purpose: this same file is removed further down, and that must not happen outside
    // the temporary folder.
    ASSERT_TRUE(QSettings().fileName().startsWith(config.filePath("Folvan/")));

    {
        QSettings old("Unknown Organization", QCoreApplication::applicationName());
        // The opposite of the value already moved: if a second move took it over, the choice would
        // turn from false to true.
        old.setValue("pdf/searchableText", true);
    }
    Preferences::moveOldSettings();
    EXPECT_FALSE(Preferences::searchableText()) << "moved once: later old settings do not override";

    // A settings file that cannot be written: a folder stands in its place.
    const QString file = QSettings().fileName();
    ASSERT_TRUE(QFile::remove(file));
    // Opening a folder for writing fails even for a user whom file permissions would not stop, so
    // the failure does not depend on who runs the test.
    ASSERT_TRUE(QDir().mkpath(file));
    EXPECT_FALSE(Preferences::setSearchableText(true));
    SettingsController controller(nullptr, config.path(), "");
    // Asks for the opposite of the current value, so the call is a real change whichever value was
    // read.
    controller.setSearchableText(!controller.searchableText());
    EXPECT_EQ(controller.message(),
              "Ce choix n’a pas pu être enregistré : le fichier des réglages ne peut pas être écrit.");

    // Organization name and settings path belong to the whole process; they are put back so that
    // later tests do not use the temporary folder, which is deleted at the end of this one.
    QCoreApplication::setOrganizationName(organization);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::ConfigLocation));
}

// Opens the sheet in the running screen and scripts the export panel to choose export.json in a
// folder of its own. That folder is a member of this class, so answers() works only once
// construction is complete: during the base constructor neither the override nor exportDir is
// available.
class SettingsScreen : public ScreenFixture {
  protected:
    QJsonObject answers() const override { return {{"json", exportDir.filePath("export.json")}}; }
    void openSheet() {
        click("settingsButton");
        // A timeout here is recorded as a failure and ends openSheet only; the calling test goes
        // on to its next line.
        ASSERT_TRUE(waitUntil([&] { return shown("settingsView"); }));
    }

    QTemporaryDir exportDir;
};

TEST_F(SettingsScreen, EmptyLogDisablesBothActions) {
    openSheet();
    EXPECT_EQ(text("countLine"), "Aucune correction enregistrée");
    EXPECT_FALSE(enabled("clearButton"));
    EXPECT_FALSE(enabled("exportButton"));
    EXPECT_EQ(text("versionLine"), "Folvan 1.2.3");
}

TEST_F(SettingsScreen, SearchableTextIsAChoiceKeptForTheNextLaunch) {
    // Stored before the sheet opens, so the box starts checked whatever an earlier test left
    // behind.
    Preferences::setSearchableText(true);
    openSheet();
    EXPECT_EQ(text("searchableTextBox"), "Permettre la recherche dans le texte des PDF créés");
    EXPECT_TRUE(need("searchableTextBox")->property("checked").toBool());
    // The review's own flag starts at true, so finding it false afterwards proves that the click
    // reached it.
    model().review()->setSearchableText(true);
    click("searchableTextBox");
    EXPECT_FALSE(Preferences::searchableText());
    EXPECT_FALSE(model().review()->searchableText()) << "the review under way follows the choice";
    // A new controller has only the stored settings to go by, as at the next launch.
    EXPECT_FALSE(SettingsController(nullptr, logDir.path(), "").searchableText()) << "kept";
    click("searchableTextBox");
    EXPECT_TRUE(Preferences::searchableText());
    EXPECT_TRUE(model().review()->searchableText());
}

TEST_F(SettingsScreen, SheetHasFermerAndEscapeClosesIt) {
    openSheet();
    EXPECT_EQ(text("closeSettingsButton"), "Fermer");
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !shown("settingsView"); }));
    openSheet();
    click("closeSettingsButton");
    ASSERT_TRUE(waitUntil([&] { return !shown("settingsView"); }));
}

TEST_F(SettingsScreen, CountIsReadWhenTheSheetOpensAndExportShowsItsMessage) {
    // The screen is already running when the log appears, so a count of 12 can only come from a
    // reading made afterwards.
    writeLog(logDir.path(), 12);
    openSheet();
    EXPECT_TRUE(waitUntil([&] { return text("countLine") == "12 corrections enregistrées"; }));
    EXPECT_TRUE(enabled("exportButton"));
    click("exportButton");
    ASSERT_TRUE(waitUntil([&] { return shown("exportMessage"); }));
    EXPECT_EQ(text("exportMessage"),
              "Corrections exportées dans export.json. Envoyez ce fichier à l’équipe qui développe Folvan : "
              "il sert à améliorer la reconnaissance des documents.");
    EXPECT_TRUE(QFile::exists(exportDir.filePath("export.json")));

    // A sheet opened again starts without the message.
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !shown("settingsView"); }));
    // Replaces the log while the sheet is closed; the count must fall from 12 to 1 when it opens
    // again.
    writeLog(logDir.path(), 1);
    openSheet();
    EXPECT_TRUE(waitUntil([&] { return text("countLine") == "1 correction enregistrée"; }));
    EXPECT_FALSE(shown("exportMessage"));
}

TEST_F(SettingsScreen, ClearingAsksFirst) {
    writeLog(logDir.path(), 3);
    openSheet();
    ASSERT_TRUE(waitUntil([&] { return enabled("exportButton"); }));
    click("exportButton");
    // The message is brought up first so that the end of the test can show that clearing hides it.
    ASSERT_TRUE(waitUntil([&] { return shown("exportMessage"); }));

    click("clearButton");
    ASSERT_TRUE(waitUntil([&] { return shown("confirmClearButton"); }));
    EXPECT_EQ(text("alertTitle"), "Effacer toutes les corrections enregistrées sur cet ordinateur ?");
    click("cancelClearButton");
    ASSERT_TRUE(waitUntil([&] { return !shown("confirmClearButton"); }));
    EXPECT_EQ(text("countLine"), "3 corrections enregistrées");
    EXPECT_TRUE(QFile::exists(QDir(logDir.path()).filePath("corrections.jsonl")));

    click("clearButton");
    ASSERT_TRUE(waitUntil([&] { return shown("confirmClearButton"); }));
    click("confirmClearButton");
    ASSERT_TRUE(waitUntil([&] { return !shown("confirmClearButton"); }));
    // The dialog closing does not mean the new count has arrived, so the text is waited for
    // separately.
    EXPECT_TRUE(waitUntil([&] { return text("countLine") == "Aucune correction enregistrée"; }));
    EXPECT_FALSE(shown("exportMessage"));
    EXPECT_FALSE(enabled("clearButton"));
    EXPECT_FALSE(enabled("exportButton"));
    EXPECT_FALSE(QFile::exists(QDir(logDir.path()).filePath("corrections.jsonl")));
}

TEST_F(SettingsScreen, MenuOpensTheSameSheetWithFermerAndEscapeClosesIt) {
    key(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return shown("settingsView"); }));
    EXPECT_EQ(text("closeSettingsButton"), "Fermer");
    EXPECT_EQ(text("countLine"), "Aucune correction enregistrée");
    // topLevelWindows also lists hidden windows, so only a visible one with a name other than
    // mainWindow fails.
    for (QWindow* each : QGuiApplication::topLevelWindows())
        EXPECT_FALSE(each->isVisible() && each->objectName() != "mainWindow") << "no second window";
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !shown("settingsView"); }));
    key(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return shown("settingsView"); }));
    click("closeSettingsButton");
    ASSERT_TRUE(waitUntil([&] { return !shown("settingsView"); }));
}
