// The whole application in a real window: `folvan_scripted` (the application as folvan runs it)
// started on a generated scan under Xvfb, driven by its script (keys and clicks on the screens),
// then the files on disk and the corrections log are checked. With FOLVAN_SCREENSHOTS set to a folder, the
// same runs also take the screenshots of the home, review, enlarged view, name sheet, result and settings
// screens.

#include "support/SampleScan.h"
#include "support/ScanGenerator.h"
#include "support/TestPdf.h"

#include <FolvanCore/DocumentType.h>
#include <FolvanCore/Dossier.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace folvan;
using namespace folvan::testing;

namespace {

constexpr int runTimeoutMs = 15 * 60 * 1000;

QString folvanBinary() {
    const QString configured = qEnvironmentVariable("FOLVAN_BINARY");
    if (!configured.isEmpty())
        return configured;
    return QDir(QCoreApplication::applicationDirPath()).filePath("folvan_scripted");
}

QImage sample(const QString& type, double dpi) {
    for (const SampleDocument& document : sampleDocuments()) {
        if (document.type == type)
            return typesetPage(document.text, dpi);
    }
    return {};
}

// Three scanned pages: an invoice, a Kbis extract and a mandate.
QByteArray threePageScan() {
    constexpr double dpi = 110;
    std::vector<QImage> pages;
    pages.push_back(scanned(sample(DocumentType::facture, dpi), 0, 0.6, 1));
    pages.push_back(scanned(sample(DocumentType::kbis, dpi), 0, -0.4, 2));
    pages.push_back(scanned(sample(DocumentType::mandat, dpi), 0, 0.3, 3));
    return imagePdf(pages, dpi, 70);
}

QJsonObject step(const char* key, const QJsonValue& value) {
    return QJsonObject{{key, value}};
}

bool takingScreenshots() {
    return !qEnvironmentVariableIsEmpty("FOLVAN_SCREENSHOTS");
}

// When screenshots are taken: the screen as it is, once it has settled, into that file of the
// FOLVAN_SCREENSHOTS folder.
void screenshot(QJsonArray& steps, const char* file, int settleMs = 300) {
    if (takingScreenshots())
        steps << step("sleep", settleMs)
              << step("screenshot", QDir(qEnvironmentVariable("FOLVAN_SCREENSHOTS")).filePath(file));
}

// Names the current page in the name sheet, opened with its key; the sheet is shot into `file` if given.
void rename(QJsonArray& steps, const QString& name, const char* file = nullptr) {
    steps << step("key", "F2") << step("waitItem", "nameField") << step("key", "Ctrl+A")
          << step("type", name);
    if (file)
        screenshot(steps, file);
    steps << step("key", "Return") << step("waitGone", "nameField");
}

struct FolvanRun {
    int exitCode = -1;
    QString output;
};

FolvanRun runFolvan(const QStringList& arguments, const QJsonObject& script, const QString& dataHome,
                    const QString& scratch) {
    const QString scriptPath = QDir(scratch).filePath(QStringLiteral("script-%1.json").arg(qHash(arguments)));
    QFile file(scriptPath);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(script).toJson());
    file.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM");
    environment.insert("FOLVAN_AUTOMATION", scriptPath);
    environment.insert("XDG_DATA_HOME", dataHome);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start("xvfb-run", QStringList{"-a", "-s", "-screen 0 1280x1024x24", folvanBinary()} + arguments);
    FolvanRun run;
    if (!process.waitForFinished(runTimeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

} // namespace

TEST(EndToEnd, ReviewAScanAndWriteItsPdfs) {
    if (QStandardPaths::findExecutable("xvfb-run").isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    QTemporaryDir scratch;
    // Drawing the pages makes the test's (offscreen) application, which locates the binary.
    const QString scan = writeFile(scratch.path(), "12 DUPONT_TRACTEUR AB-123-CD.pdf", threePageScan());
    ASSERT_TRUE(QFile::exists(folvanBinary())) << folvanBinary().toStdString();
    const QString out = QDir(scratch.path()).filePath("out");
    const QString dataHome = QDir(scratch.path()).filePath("data");
    ASSERT_TRUE(QDir().mkpath(out));

    // The whole review from the keyboard: page 1 turned and named "Contrat", looked at enlarged,
    // page 2 set aside, page 3 named "Facture" after a look at the document menu; then the PDFs
    // are created and saved, and Folvan quits.
    QJsonArray steps;
    steps << QJsonObject{{"waitStage", "review"}, {"timeout", 600}};
    steps << step("key", "Ctrl+R") << step("waitIdle", true);
    rename(steps, "Contrat", "name-sheet.png");
    steps << step("key", "Ctrl++") << step("waitItem", "zoomPicture");
    steps << step("key", "Right") << QJsonObject{{"expectText", "zoomTitle"}, {"text", "Aperçu · Page 2"}}
          << step("key", "Escape") << step("waitGone", "zoomTitle");
    steps << step("key", "Delete")
          << QJsonObject{{"expectText", "toggleButton"}, {"text", "Rétablir la page"}};
    steps << step("key", "Down") << step("key", "Ctrl+D") << step("waitItem", "renameItem");
    screenshot(steps, "document-menu.png");
    steps << step("key", "Escape") << step("waitGone", "renameItem");
    rename(steps, "Facture");
    steps << QJsonObject{{"expectText", "footerText"}, {"text", "2 pages conservées   ·   1 écartée"}};
    steps << QJsonObject{{"expectText", "createButton"}, {"text", "Créer les 2 PDF"}};
    steps << step("key", "Ctrl+Return") << QJsonObject{{"waitStage", "result"}, {"timeout", 300}};
    steps << step("key", "Ctrl+S") << step("waitIdle", true);
    steps << QJsonObject{{"expectText", "resultStatus"}, {"text", "2 PDF enregistrés dans " + out}};
    screenshot(steps, "result.png");
    steps << step("key", "Ctrl+Q");

    const FolvanRun review = runFolvan({scan}, {{"panels", QJsonObject{{"folder", out}}}, {"steps", steps}},
                                       dataHome, scratch.path());
    ASSERT_EQ(review.exitCode, 0) << review.output.toStdString();

    // The two documents, named after the vehicle, each with its one page.
    QStringList written = QDir(out).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(written,
              (QStringList{"12 DUPONT AB-123-CD - Contrat.pdf", "12 DUPONT AB-123-CD - Facture.pdf"}));
    for (const QString& name : written)
        EXPECT_EQ(Dossier(QDir(out).filePath(name)).count(), 1) << name.toStdString();

    // The log holds the manual corrections: page 1 turned and renamed, page 2 set aside.
    QFile log(QDir(dataHome).filePath("Folvan/corrections.jsonl"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    QHash<int, QJsonObject> byPage;
    for (const QByteArray& line : log.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const QJsonObject record = QJsonDocument::fromJson(line).object();
        EXPECT_EQ(record.value("fichier").toString(), "12 DUPONT_TRACTEUR AB-123-CD.pdf");
        byPage.insert(record.value("page").toInt(), record);
    }
    ASSERT_TRUE(byPage.contains(1));
    ASSERT_TRUE(byPage.contains(2));
    const QJsonObject first = byPage.value(1).value("corrige").toObject();
    EXPECT_EQ(first.value("type").toString(), "Contrat");
    EXPECT_EQ(first.value("rotation").toInt(),
              (byPage.value(1).value("detecte").toObject().value("rotation").toInt() + 90) % 360);
    EXPECT_TRUE(byPage.value(2).value("corrige").toObject().value("ecartee").toBool());

    // The home screen and the settings sheet, on a second launch without a file.
    if (takingScreenshots()) {
        QJsonArray home;
        screenshot(home, "home.png", 500);
        home << step("key", "Ctrl+,") << QJsonObject{{"waitItem", "countLine"}};
        screenshot(home, "settings.png", 500);
        home << step("quit", true);
        const FolvanRun second = runFolvan({}, {{"steps", home}}, dataHome, scratch.path());
        EXPECT_EQ(second.exitCode, 0) << second.output.toStdString();
    }
}

// A dossier as an office scans it, ten full pages in any order and any way up, reviewed in the window
// without a correction: every page is kept or set aside as it should be, the enlarged view shows the
// page it is opened on. The screenshots of the review and of the enlarged view are taken here.
TEST(EndToEnd, ReviewATenPageDossier) {
    if (QStandardPaths::findExecutable("xvfb-run").isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    QTemporaryDir scratch;
    const QString scan =
        writeFile(scratch.path(), "12 DUPONT_TRACTEUR AB-123-CD.pdf", sampleScanPdf(sampleDossier()));
    ASSERT_TRUE(QFile::exists(folvanBinary())) << folvanBinary().toStdString();

    // The review on page 3 (an invoice scanned on its side), then page 8 (the mandate, tilted) enlarged.
    QJsonArray steps;
    steps << QJsonObject{{"waitStage", "review"}, {"timeout", 600}};
    steps << QJsonObject{{"expectText", "footerText"}, {"text", "8 pages conservées   ·   2 écartées"}};
    steps << QJsonObject{{"expectText", "createButton"}, {"text", "Créer les 7 PDF"}};
    steps << step("key", "Down") << step("key", "Down") << step("waitReady", "previewPicture");
    screenshot(steps, "review.png", 500);
    for (int page = 3; page < 8; ++page)
        steps << step("key", "Down");
    steps << step("key", "Ctrl++") << step("waitReady", "zoomPicture")
          << QJsonObject{{"expectText", "zoomTitle"}, {"text", "Aperçu · Page 8"}};
    screenshot(steps, "zoom.png", 500);
    steps << step("key", "Escape") << step("waitGone", "zoomTitle") << step("quit", true);

    const FolvanRun review =
        runFolvan({scan}, {{"steps", steps}}, QDir(scratch.path()).filePath("data"), scratch.path());
    EXPECT_EQ(review.exitCode, 0) << review.output.toStdString();
}
