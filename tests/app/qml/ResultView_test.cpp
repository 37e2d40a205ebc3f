/*
 * Drives the result screen through its QML items and checks the texts, the buttons and the files
 * that saving leaves behind. The fixture's show() puts a scan, a list of outputs and the result
 * stage into the model, then waits for the screen. Saving goes to a temporary folder that
 * answers() supplies, so a test reads that folder to see what was written. The FileDrag test needs
 * no screen and looks only at the data made for a dragged file.
 */
#include "app/ScreenFixture.h"
#include "platform/FileDrag.h"
#include "support/TestPdf.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace folvan;
using namespace folvan::testing;

class ResultView : public ScreenFixture {
  protected:
    QJsonObject answers() const override { return {{"folder", saveDir.path()}}; }

    void show(const std::vector<OutputPdf>& outputs) {
        // applyScan() leads to the review, as the ReviewView tests rely on, so the result stage is
        // set after it.
        test::ModelAccess::applyScan(model(), nullptr, {PageState(0, "Facture", false, false, 0, 0)}, {},
                                     "12 DUPONT AB-123-CD");
        model().outputList()->setOutputs(outputs);
        model().setStage(AppModel::Stage::Result);
        ASSERT_TRUE(waitUntil([&] { return shown("resultView"); }));
        settle();
    }

    // Each test has a fixture of its own, so a file saved by one test cannot make a name taken in
    // another.
    QTemporaryDir saveDir;
};

TEST_F(ResultView, RowsNameTheFilesAndTheirPages) {
    show({{"/tmp/out/12 DUPONT AB-123-CD - Facture.pdf", "Pages 2, 3, 5"},
          {"/tmp/out/12 DUPONT AB-123-CD - Kbis.pdf", "Page 1"}});
    const QList<QQuickItem*> rows = items("outputRow");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(textBelow(rows[0], "outputName"), "12 DUPONT AB-123-CD - Facture.pdf");
    EXPECT_EQ(textBelow(rows[0], "outputPages"), "Pages 2, 3, 5 du scan");
    EXPECT_EQ(textBelow(rows[1], "outputPages"), "Page 1 du scan");
    EXPECT_EQ(text("reviewAgainButton"), "Revoir les pages");
    EXPECT_EQ(text("revealButton"), "Afficher dans le gestionnaire de fichiers");
    EXPECT_EQ(text("saveAllButton"), "Enregistrer dans un dossier…");
}

TEST_F(ResultView, StatusLineCountsTheReadyFiles) {
    struct Case {
        int files;
        QString line;
    };
    // French keeps the singular for 0 and 1, so the plural is tried with 3. From the second case
    // on the view is already shown, and settle() alone gives the line time to change.
    for (const Case& c : {Case{0, "0 PDF prêt"}, Case{1, "1 PDF prêt"}, Case{3, "3 PDF prêts"}}) {
        std::vector<OutputPdf> outputs;
        for (int i = 0; i < c.files; ++i)
            outputs.push_back(
                {QStringLiteral("/tmp/out/%1.pdf").arg(i), QStringLiteral("Page %1").arg(i + 1)});
        show(outputs);
        EXPECT_EQ(text("resultStatus"), c.line);
        EXPECT_TRUE(enabled("reviewAgainButton"));
        EXPECT_TRUE(enabled("revealButton"));
        EXPECT_TRUE(enabled("saveAllButton"));
    }
}

TEST_F(ResultView, SavingShowsTheModelsStatusInsteadOfTheCount) {
    show({});
    click("saveAllButton");
    EXPECT_TRUE(waitUntil([&] { return text("resultStatus") == "0 PDF enregistré dans " + saveDir.path(); }));
}

// Saving into a folder that holds a file of the same name asks once, with the three choices; a set
// already there offers no replacing and writes nothing unless a second copy is asked for.
TEST_F(ResultView, SavingOverATakenNameAsks) {
    // The two files share a name but not their bytes, so the contents tell which one lies in the
    // save folder.
    QTemporaryDir generated;
    const QString name = QStringLiteral("12 DUPONT AB-123-CD - Facture.pdf");
    const QString ours = writeFile(generated.path(), name, "%PDF-1.7 ours");
    writeFile(saveDir.path(), name, "%PDF-1.7 the user's");
    show({{ours, "Page 1"}});
    // show() sets the outputs on outputList() alone; this gives the model itself the same set
    // before the first save.
    test::ModelAccess::setOutputs(model(), {{ours, "Page 1"}});
    // Reads the file afresh at each call. One that cannot be opened gives an empty array, which
    // matches neither content.
    const auto contents = [&] {
        QFile file(saveDir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    click("saveAllButton");
    ASSERT_TRUE(waitUntil([&] { return shown("replaceButton"); }));
    EXPECT_EQ(text("alertTitle"), "Fichiers déjà présents");
    EXPECT_EQ(
        text("alertMessage"),
        QStringLiteral("Le dossier « %1 » contient déjà un fichier nommé « %2 ».").arg(saveDir.path(), name));
    EXPECT_EQ(text("cancelSaveButton"), "Annuler");
    EXPECT_EQ(text("keepBothButton"), "Garder les deux");
    EXPECT_EQ(text("replaceButton"), "Remplacer");
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !shown("replaceButton"); }));
    EXPECT_EQ(contents(), QByteArray("%PDF-1.7 the user's"));
    EXPECT_EQ(text("resultStatus"), "1 PDF prêt");

    // Cancelling wrote nothing, so the same question comes back.
    click("saveAllButton");
    ASSERT_TRUE(waitUntil([&] { return shown("replaceButton"); }));
    click("replaceButton");
    ASSERT_TRUE(waitUntil([&] {
        return text("resultStatus") == "1 PDF enregistré dans " + saveDir.path() + ", dont 1 remplacé";
    }));
    EXPECT_EQ(contents(), QByteArray("%PDF-1.7 ours"));

    // The saved file now equals the output byte for byte, so the message changes and only the
    // second copy is on offer.
    click("saveAllButton");
    ASSERT_TRUE(waitUntil([&] { return shown("keepBothButton"); }));
    EXPECT_EQ(text("alertMessage"),
              QStringLiteral("Ce PDF est déjà enregistré dans « %1 ».").arg(saveDir.path()));
    EXPECT_FALSE(shown("replaceButton"));
    click("keepBothButton");
    ASSERT_TRUE(
        waitUntil([&] { return QFile::exists(saveDir.filePath("12 DUPONT AB-123-CD - Facture (2).pdf")); }));
}

TEST_F(ResultView, RevoirLesPagesReturnsToTheSameReview) {
    show({{"/tmp/out/a.pdf", "Page 1"}});
    click("reviewAgainButton");
    EXPECT_EQ(model().stage(), AppModel::Stage::Review);
    ASSERT_TRUE(waitUntil([&] { return shown("reviewView"); }));
    EXPECT_EQ(model().review()->selection(), 0);
    EXPECT_EQ(text("vehicleField"), "12 DUPONT AB-123-CD");
    EXPECT_EQ(model().outputList()->rowCount(), 1) << "the outputs stay until the next generation";
}

TEST(FileDrag, CarriesTheFileItselfOrNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("12 DUPONT - Facture.pdf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
    file.close();

    // The caller owns the returned object, hence the unique_ptr.
    const std::unique_ptr<QMimeData> data(FileDrag::mimeData(path));
    ASSERT_EQ(data->urls().size(), 1);
    EXPECT_EQ(data->urls().first(), QUrl::fromLocalFile(path));
    EXPECT_TRUE(data->urls().first().isLocalFile());

    // A path without a file still gives an object, with no URL in it, so it can be read without a
    // null check.
    const std::unique_ptr<QMimeData> missing(FileDrag::mimeData(dir.filePath("gone.pdf")));
    EXPECT_TRUE(missing->urls().isEmpty());
}
