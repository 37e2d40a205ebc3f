// The whole application in a real window: `folvan_scripted` (the application as folvan runs it)
// started on a generated scan under Xvfb, driven by its script (keys and clicks on the screens),
// then the files on disk and the corrections log are checked. With FOLVAN_SCREENSHOTS set to a folder, the
// same run also takes the screenshots of the home, review, name sheet, result and settings screens.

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

// Names the current page in the name sheet, opened with its key.
void rename(QJsonArray& steps, const QString& name, const QString& screenshot = {}) {
    steps << step("key", "F2") << step("waitItem", "nameField") << step("key", "Ctrl+A")
          << step("type", name);
    if (!screenshot.isEmpty())
        steps << step("sleep", 300) << step("screenshot", screenshot);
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
    const QString shots = qEnvironmentVariable("FOLVAN_SCREENSHOTS");
    auto shot = [&](const char* name) { return shots.isEmpty() ? QString() : QDir(shots).filePath(name); };

    // The whole review from the keyboard: page 1 turned and named "Contrat", looked at enlarged,
    // page 2 set aside, page 3 named "Facture" after a look at the document menu; then the PDFs
    // are created and saved, and Folvan quits.
    QJsonArray steps;
    steps << QJsonObject{{"waitStage", "review"}, {"timeout", 600}};
    steps << step("key", "Ctrl+R") << step("waitIdle", true);
    rename(steps, "Contrat", shot("name-sheet.png"));
    steps << step("key", "Ctrl++") << step("waitItem", "zoomPicture");
    if (!shots.isEmpty())
        steps << step("sleep", 500) << step("screenshot", shot("zoom.png"));
    steps << step("key", "Right") << QJsonObject{{"expectText", "zoomTitle"}, {"text", "Aperçu · Page 2"}}
          << step("key", "Escape") << step("waitGone", "zoomTitle");
    steps << step("key", "Delete")
          << QJsonObject{{"expectText", "toggleButton"}, {"text", "Rétablir la page"}};
    steps << step("key", "Down") << step("key", "Ctrl+D") << step("waitItem", "renameItem");
    if (!shots.isEmpty())
        steps << step("sleep", 300) << step("screenshot", shot("document-menu.png"));
    steps << step("key", "Escape") << step("waitGone", "renameItem");
    rename(steps, "Facture");
    if (!shots.isEmpty())
        steps << step("sleep", 500) << step("screenshot", shot("review.png"));
    steps << QJsonObject{{"expectText", "footerText"}, {"text", "2 pages conservées   ·   1 écartée"}};
    steps << QJsonObject{{"expectText", "createButton"}, {"text", "Créer les 2 PDF"}};
    steps << step("key", "Ctrl+Return") << QJsonObject{{"waitStage", "result"}, {"timeout", 300}};
    steps << step("key", "Ctrl+S") << step("waitIdle", true);
    steps << QJsonObject{{"expectText", "resultStatus"}, {"text", "2 PDF enregistrés dans " + out}};
    if (!shots.isEmpty())
        steps << step("sleep", 300) << step("screenshot", shot("result.png"));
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
    if (!shots.isEmpty()) {
        QJsonArray home;
        home << step("sleep", 500) << step("screenshot", shot("home.png")) << step("key", "Ctrl+,")
             << QJsonObject{{"waitItem", "countLine"}} << step("sleep", 500)
             << step("screenshot", shot("settings.png")) << step("quit", true);
        const FolvanRun second = runFolvan({}, {{"steps", home}}, dataHome, scratch.path());
        EXPECT_EQ(second.exitCode, 0) << second.output.toStdString();
    }
}
