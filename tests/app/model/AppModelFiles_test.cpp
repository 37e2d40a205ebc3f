// The model on real dossiers: turning pages with their thumbnails and title reading, previews,
// reading a scan, generating and saving, with an event loop.

#include "app/ModelHarness.h"
#include "model/GenerationJob.h"
#include "model/ImageProviders.h"
#include "model/PageImages.h"
#include "model/PageListModel.h"
#include "model/ReadingJob.h"
#include "model/TextReading.h"
#include "platform/FileLocation.h"

#include "support/ScanGenerator.h"
#include "support/TestPdf.h"

#include <FolvanCore/CorrectionLog.h>
#include <FolvanCore/DocumentType.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace folvan;

namespace {

// The fifth argument is the starting rotation, zero here, so a page built this way and turned once
// by 90 is expected at 90.
PageState page(int index, const QString& type, bool excluded = false) {
    return PageState(index, type, excluded, false, 0, 0);
}

// Each test gets a fresh model and a fresh temporary folder. loadPlain puts the page records
// straight into the model through ModelAccess, so a test chooses names, exclusions and rotations
// itself and needs no recognition; tests of the reading itself go through opener()->open instead.
class AppModelFilesTest : public ::testing::Test, public test::ModelFixture {
  protected:
    // A four-page A4 portrait scan without text.
    QString plainScan() {
        // The quit and open questions quote this file name, so changing it here means changing the
        // texts those tests expect.
        return folvan::testing::writeFile(
            files.path(), "12 DUPONT_TRACTEUR AB-123-CD.pdf",
            folvan::testing::vectorPdf(std::vector<folvan::testing::VectorPage>(4)));
    }
    void loadPlain(std::vector<PageState> pages) {
        // No thumbnails are handed over, so an image found later was drawn after the load. The
        // vehicle name "TRACTEUR 12" becomes the prefix of the written files, as in "TRACTEUR 12 -
        // Facture.pdf". The records need not match the file's four pages: a test may give fewer,
        // or an index the file does not have.
        test::ModelAccess::applyScan(*model, std::make_shared<Dossier>(plainScan()), std::move(pages), {},
                                     "TRACTEUR 12");
    }
    // Looks a page up by its index in the scan, not by its row in the list. A missing page throws,
    // which gtest reports as a failure of the test.
    const PageState& record(int index) const {
        for (const PageState& p : model->review()->pages()) {
            if (p.index == index)
                return p;
        }
        throw std::out_of_range("no page with that index");
    }
    QTemporaryDir files;
};

TEST_F(AppModelFilesTest, TurningReducesTheRotationAndRendersOnlyThatThumbnail) {
    // Three pages are loaded and the middle one is turned, so a drawing or a row change that
    // strays to a neighbour would show.
    loadPlain({page(0, "Kbis"), page(1, "Facture"), page(2, "Mandat")});
    model->review()->setSelection(1);
    // Both spies are made after the load and the selection, so they hold only what the turns
    // cause.
    QSignalSpy thumbs(&model->thumbnails(), &ThumbnailCache::changed);
    QSignalSpy rows(model->pageList(), &QAbstractItemModel::dataChanged);

    model->review()->rotate(-90);
    // Rotations are kept from 0 up to 270: 0 - 90 is stored as 270, not as -90.
    EXPECT_EQ(record(1).rotation, 270);
    EXPECT_EQ(model->pageList()->get(1)["thumbnail"].toString(), QString())
        << "no thumbnail while it is drawn on a worker";
    ASSERT_TRUE(test::waitForThumbnails(*model));
    ASSERT_FALSE(thumbs.isEmpty());
    // The signal's first argument is the page index; each change must name the turned page.
    for (const QList<QVariant>& change : thumbs)
        EXPECT_EQ(change[0].toInt(), 1);
    ASSERT_TRUE(model->thumbnails().images().contains(1));
    EXPECT_FALSE(model->thumbnails().images().contains(0));
    const QImage turned = model->thumbnails().images().value(1);
    // An A4 page is 210 by 297 mm, so with a long edge of 240 pixels the turned page is 240 wide
    // and about 170 high.
    EXPECT_EQ(turned.width(), 240) << "a portrait page turned a quarter lies on its long side";
    EXPECT_LT(turned.height(), 240);
    for (const QList<QVariant>& change : rows)
        EXPECT_EQ(change[0].toModelIndex().row(), 1) << "only the turned page's row changes";
    // Kept for the comparison after the next turn. The source must differ from one drawing to the
    // next, because QML reloads an image only when its source changes.
    const QString source = model->pageList()->get(1)["thumbnail"].toString();
    EXPECT_TRUE(source.startsWith("image://thumbs/1/")) << source.toStdString();

    model->review()->rotate(90);
    EXPECT_EQ(record(1).rotation, 0);
    ASSERT_TRUE(test::waitForThumbnails(*model));
    EXPECT_NE(model->pageList()->get(1)["thumbnail"].toString(), source)
        << "a new revision for the new image";
    EXPECT_EQ(model->thumbnails().images().value(1).height(), 240);
    // Four quarter turns go 90, 180, 270 and back to 0, so a full circle leaves no trace in the
    // record.
    for (int turn = 0; turn < 4; ++turn)
        model->review()->rotate(90);
    EXPECT_EQ(record(1).rotation, 0);
    // A single call may turn by more than a quarter: 0 + 270 gives 270, then 90 more gives 360,
    // stored as 0.
    model->review()->rotate(270);
    model->review()->rotate(90);
    EXPECT_EQ(record(1).rotation, 0) << "270 + 90 wraps to 0";
    EXPECT_FALSE(model->busy()) << "a named page is not read again";
    EXPECT_EQ(model->status(), QString());
}

TEST_F(AppModelFilesTest, ThumbnailOfAnEarlierTurnNeverShows) {
    const auto dossier = std::make_shared<Dossier>(plainScan());
    // Drawn here directly from the dossier, so the test holds the very image that undoing both
    // turns must bring back.
    const QImage upright = dossier->image(page(1, "Facture"), thumbnailEdge);
    test::ModelAccess::applyScan(*model, dossier, {page(0, "Kbis"), page(1, "Facture")}, {{1, upright}}, "A");
    model->review()->setSelection(1);
    QList<QSize> shown;
    // Notes the size of page 1's image at each change. A change that leaves the page without an
    // image is skipped, so the list holds only what could have been seen.
    QObject::connect(&model->thumbnails(), &ThumbnailCache::changed, [&](int index) {
        if (index == 1 && model->thumbnails().images().contains(1))
            shown << model->thumbnails().images().value(1).size();
    });

    // Turned twice before the first thumbnail is drawn: only the upside-down one is shown.
    model->review()->rotate(90);
    // No event is processed between the two turns, so the drawing for 90 cannot be delivered in
    // between. Had it been shown, the list would hold a second size, or one that is 240 wide and
    // less than 240 high.
    model->review()->rotate(90);
    ASSERT_TRUE(test::waitForThumbnails(*model));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].height(), 240) << "upside down, the page stands as it did";

    // Undone: the thumbnail kept with the edit is back at once, and a late drawing never replaces it.
    model->review()->history()->undo();
    // Each turn is its own edit, so two undos are needed: 180 to 90, then 90 to 0.
    model->review()->history()->undo();
    EXPECT_EQ(record(1).rotation, 0);
    EXPECT_FALSE(model->thumbnails().drawing());
    ASSERT_TRUE(model->thumbnails().images().contains(1));
    // QImage compares by content, so this checks the pixels and not only the size, which would be
    // the same for the page upside down.
    EXPECT_EQ(model->thumbnails().images().value(1), upright);

    // A new scan drops the drawings of the last one.
    model->review()->rotate(90);
    // The load comes straight after the turn, while its drawing is still under way; the new scan
    // has a page 1 too, and a late image would land on the wrong scan.
    loadPlain({page(0, "Kbis"), page(1, "Facture")});
    EXPECT_FALSE(model->thumbnails().drawing());
}

TEST_F(AppModelFilesTest, ThumbnailProviderServesTheTurnedPage) {
    loadPlain({page(0, "Kbis"), page(1, "Facture")});
    model->review()->rotate(90);
    ASSERT_TRUE(test::waitForThumbnails(*model));
    ThumbnailProvider thumbs(model->images());
    PreviewProvider previews(model->images());
    QSize size;
    // Qt hands an image provider only the part of the source after the provider's name, so the
    // prefix is cut off before the provider is called directly.
    const QString id =
        model->pageList()->get(0)["thumbnail"].toString().mid(QStringLiteral("image://thumbs/").size());
    EXPECT_EQ(thumbs.requestImage(id, &size, {}).size(),
              QSize(240, model->thumbnails().images().value(0).height()));

    const QString preview = model->review()->currentPage()->preview();
    // The id begins with the page index and the long edge in pixels: page 0 at 1050. Turned on its
    // side, an A4 page drawn at that edge is 1050 wide and about 742 high.
    ASSERT_TRUE(preview.startsWith("image://preview/0/1050/")) << preview.toStdString();
    const QImage image = test::awaitImage(previews, preview.mid(QStringLiteral("image://preview/").size()));
    EXPECT_EQ(image.width(), 1050) << "rendered turned, at the long edge of the id";
    EXPECT_LT(image.height(), 1050);
}

TEST_F(AppModelFilesTest, PageThatCannotBeRenderedLosesItsThumbnailButTurns) {
    // The pixels are left unset, as only the presence of an image for the page matters.
    QImage thumb(10, 10, QImage::Format_RGB32);
    // The file has pages 0 to 3, so index 9 can be listed in the review but not drawn.
    test::ModelAccess::applyScan(*model, std::make_shared<Dossier>(plainScan()), {page(9, "Kbis")},
                                 {{9, thumb}}, "A");
    ASSERT_TRUE(model->pageList()->get(0)["hasThumbnail"].toBool());
    model->review()->rotate(90);
    EXPECT_EQ(record(9).rotation, 90);
    // The wait must also end when a drawing fails, not only when an image arrives. The old
    // thumbnail is then gone for good, since it would show the page before the turn.
    ASSERT_TRUE(test::waitForThumbnails(*model));
    EXPECT_FALSE(model->thumbnails().images().contains(9));
    EXPECT_EQ(model->pageList()->get(0)["thumbnail"].toString(), QString());
}

TEST_F(AppModelFilesTest, TurningAnExcludedPageReadsNoTitle) {
    // The page has no name, which would start a title reading when it is turned; being excluded is
    // what prevents it here. The next test turns the same kind of page while it is kept.
    loadPlain({page(0, "", true)});
    model->review()->rotate(90);
    EXPECT_EQ(record(0).rotation, 90);
    EXPECT_FALSE(model->busy());
    EXPECT_EQ(model->status(), QString());
}

TEST_F(AppModelFilesTest, TurningAnUnnamedPageReadsItsTitleWhileBusy) {
    loadPlain({page(0, ""), page(1, "Facture")});
    // Made before the turn, so that it counts both changes of the line: the one that sets it and
    // the one that clears it.
    QSignalSpy status(model.get(), &AppModel::statusChanged);
    model->review()->rotate(90);
    // Checked without running the event loop: the model is busy as soon as rotate returns, so no
    // second action can slip in before the job starts.
    EXPECT_TRUE(model->busy());
    EXPECT_EQ(model->status(), QStringLiteral("Lecture du titre…"));
    EXPECT_FALSE(model->review()->canGenerate());

    // Dropped while the title is read: turning, opening.
    model->review()->rotate(90);
    // No such file is written, and none is needed: a call made while the model is busy is dropped.
    // The rotation stays at 90 rather than 180 for the same reason.
    model->opener()->open(files.filePath("other.pdf"));
    EXPECT_EQ(record(0).rotation, 90);
    EXPECT_EQ(model->stage(), AppModel::Stage::Review);
    // Allowed: naming and discarding.
    model->review()->toggleExcluded();
    model->review()->toggleExcluded();

    ASSERT_TRUE(test::waitUntilIdle(*model));
    EXPECT_EQ(model->status(), QString());
    EXPECT_EQ(status.count(), 2);
    EXPECT_EQ(record(0).type, QString()) << "a page without text stays without a name";
}

TEST_F(AppModelFilesTest, MissingRecognitionModelIsReportedWhenOpening) {
    loadPlain({page(0, "Kbis")});
    // The result stage is set by hand so that a failed opening can be seen to leave the user where
    // they were, with the one loaded page still in the review.
    model->setStage(AppModel::Stage::Result);
    const QTemporaryDir noModels;
    const QByteArray saved = qgetenv("TESSDATA_PREFIX");
    // Tesseract looks for its language data in the folder this variable names, so an empty folder
    // makes the French model impossible to find.
    qputenv("TESSDATA_PREFIX", noModels.path().toUtf8());
    model->opener()->open(plainScan());
    // The result is kept and checked only after the variable is restored. An ASSERT here would
    // leave the test at once, and later tests in the same process would look for the model in an
    // empty folder.
    const bool idle = test::waitUntilIdle(*model);
    if (saved.isNull())
        qunsetenv("TESSDATA_PREFIX");
    else
        qputenv("TESSDATA_PREFIX", saved);
    ASSERT_TRUE(idle);
    EXPECT_EQ(model->error(), QStringLiteral("Le modèle de reconnaissance du français est introuvable."));
    EXPECT_EQ(model->stage(), AppModel::Stage::Result);
    EXPECT_EQ(model->review()->pages().size(), 1u);
}

// A scan whose pages are sample documents scanned a quarter turn clockwise: each reads upright
// at rotation 270.
QString turnedDocuments(const QString& folder, const QStringList& types) {
    // Pages follow the order of the types asked for, so the first type is page 0. A type with no
    // sample adds no page, which would shift the indexes of those after it.
    std::vector<QImage> pages;
    for (const QString& type : types) {
        for (const folvan::testing::SampleDocument& sample : folvan::testing::sampleDocuments()) {
            if (sample.type == type)
                pages.push_back(
                    folvan::testing::scanned(folvan::testing::typesetPage(sample.text, 150), 90, 0, 7));
        }
    }
    return folvan::testing::writeFile(folder, "documents.pdf", folvan::testing::imagePdf(pages, 150));
}

TEST_F(AppModelFilesTest, TitleOfATurnedPageNamesItUnlessTheUserDid) {
    const QString path = turnedDocuments(files.path(), {DocumentType::facture, DocumentType::carteGrise});
    // The file holds two pages; the record with index 5 has no page behind it. It is there to
    // occupy the name "Facture", so that the title read on page 0 has to be numbered.
    auto dossier = std::make_shared<Dossier>(path);
    // Starts at 180, so one quarter turn brings the page to 270, where its text is upright and the
    // title can be read.
    auto turnedPage = [](int index) { return PageState(index, "", false, false, 180, 0); };
    test::ModelAccess::applyScan(*model, dossier, {turnedPage(0), turnedPage(1), page(5, "Facture")}, {},
                                 "A");

    struct Case {
        int index;
        QString type;
        bool recto;
    };
    // Page 0 reads as an invoice, but page 5 already has that name, so it becomes "Facture (2)".
    // Page 1 reads as a carte grise, a name still free, and is marked as its recto as well.
    const Case cases[] = {{0, "Facture (2)", false}, {1, DocumentType::carteGrise, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        model->review()->setSelection(c.index);
        model->review()->rotate(90);
        EXPECT_EQ(model->status(), QStringLiteral("Lecture du titre…"));
        ASSERT_TRUE(test::waitUntilIdle(*model));
        EXPECT_EQ(record(c.index).rotation, 270);
        EXPECT_EQ(record(c.index).type, c.type);
        EXPECT_EQ(record(c.index).recto, c.recto);
        EXPECT_EQ(model->status(), QString());
    }

    // Named by the user while the title was read: the user's name stays.
    model->pageList()->edit(0, [](PageState& p) {
        p.type.clear();
        p.rotation = 180;
    });
    model->review()->setSelection(0);
    model->review()->rotate(90);
    ASSERT_TRUE(model->busy());
    // Set while the job is running. When the title arrives the page already has a name, and the
    // reading must leave it alone.
    model->review()->setType("Devis", false);
    ASSERT_TRUE(test::waitUntilIdle(*model));
    EXPECT_EQ(record(0).type, QStringLiteral("Devis"));
}

TEST_F(AppModelFilesTest, ReadingAScanReportsEachPageThenShowsTheReview) {
    // A previous generation and save, so that opening from the result screen can be checked.
    loadPlain({page(0, "Kbis")});
    model->output()->generate();
    ASSERT_TRUE(test::waitUntilIdle(*model));
    ASSERT_EQ(model->stage(), AppModel::Stage::Result);
    ASSERT_EQ(model->output()->outputs().size(), 1u);
    // The run's folder and what it holds are the user's alone.
    const QString written = model->output()->outputs().front().url;
    // The bits that group and others could hold. The owner's bits are left out, so the check does
    // not depend on what the owner may do.
    constexpr auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Checks the written file, the folder of its run and the session folder above it.
    for (const QString& path :
         {written, QFileInfo(written).path(), QFileInfo(QFileInfo(written).path()).path()})
        EXPECT_EQ(QFile::permissions(path) & others, QFileDevice::Permissions()) << path.toStdString();
    model->setError("");
    const QTemporaryDir saved;
    // The fixture's platform answers the folder panel with this path, so saveAll runs without a
    // real dialog.
    platform.folder = saved.path();
    model->output()->saveAll();
    ASSERT_TRUE(test::waitUntilIdle(*model));
    ASSERT_TRUE(model->status().startsWith("1 PDF enregistré dans "));
    // Kept so that the end of the test can show the line was not empty before the opening cleared
    // it.
    const QString statusBefore = model->status();

    // The name has dashes, a lower-case plate and a space inside it. The vehicle read from it is
    // expected tidied: "7 MARTIN AB-456-CD".
    const QString path =
        folvan::testing::writeFile(files.path(), "7-Martin-ab 456 cd.pdf",
                                   folvan::testing::vectorPdf(std::vector<folvan::testing::VectorPage>(4)));
    std::vector<std::pair<double, QString>> reports;
    QStringList timesLeft;
    // The three values are read in the same callback, so entry n of timesLeft belongs to entry n
    // of reports.
    QObject::connect(model->opener(), &ScanOpener::progressTextChanged, model.get(), [&] {
        reports.emplace_back(model->opener()->progress(), model->opener()->progressText());
        timesLeft << model->opener()->timeLeft();
    });
    // Made after the first generation, so the single change counted is the old set being dropped
    // by the new scan.
    QSignalSpy outputs(model->output(), &OutputSession::outputsChanged);
    // Opens without a question, because the earlier set has been saved and nothing has been edited
    // since.
    model->opener()->open(path);
    ASSERT_TRUE(test::waitUntilIdle(*model));
    ASSERT_EQ(model->error(), QString());

    // The file name comes first, before the page count is known. Then page n of 4 is announced
    // with the share already done, (n - 1) / 4: page 3 gives 2 / 4 = 0.5. Quarters are exact in
    // binary, so comparing doubles for equality is sound here.
    const std::vector<std::pair<double, QString>> expected{{0, "7-Martin-ab 456 cd.pdf"},
                                                           {0, "Analyse de la page 1 sur 4"},
                                                           {0.25, "Analyse de la page 2 sur 4"},
                                                           {0.5, "Analyse de la page 3 sur 4"},
                                                           {0.75, "Analyse de la page 4 sur 4"}};
    EXPECT_EQ(reports, expected);
    // The time left shows from the second page on.
    ASSERT_EQ(timesLeft.size(), 5);
    // These two entries are the file name and page 1: no page has been finished yet, so there is
    // no pace to estimate from.
    EXPECT_EQ(timesLeft.mid(0, 2), (QStringList{"", ""}));
    // The texts depend on the machine's speed, so only their form is checked. The optional s
    // allows for the singular "1 min restante".
    const QRegularExpression timeLeft(
        "^(Environ \\d+ s restantes|Environ \\d+ min restantes?|Moins de 5 s restantes)$");
    for (const QString& text : timesLeft.mid(2))
        EXPECT_TRUE(timeLeft.match(text).hasMatch()) << text.toStdString();
    EXPECT_EQ(model->stage(), AppModel::Stage::Review);
    ASSERT_EQ(model->review()->pages().size(), 4u);
    // The selection holds a page index, not a row, and starts on the first page of the review.
    EXPECT_EQ(model->review()->selection(), model->review()->pages().front().index);
    EXPECT_EQ(model->vehicle(), QStringLiteral("7 MARTIN AB-456-CD"));
    EXPECT_EQ(model->opener()->sourceName(), QStringLiteral("7-Martin-ab 456 cd.pdf"));
    EXPECT_EQ(model->thumbnails().images().size(), 4);
    for (const QImage& thumb : model->thumbnails().images())
        EXPECT_EQ(thumb.height(), 240);
    EXPECT_TRUE(model->output()->outputs().empty());
    EXPECT_EQ(outputs.count(), 1);
    EXPECT_EQ(model->outputList()->rowCount(), 0);
    EXPECT_NE(statusBefore, QString());
    EXPECT_EQ(model->status(), QString()) << "the last save's line is not about this scan";
    EXPECT_EQ(model->pageList()->rowCount(), 4);
    EXPECT_TRUE(model->pageList()->get(3)["thumbnail"].toString().startsWith("image://thumbs/3/"));
}

// A PDF locked by a password asks for it instead of failing; a wrong one asks again, saying so; the
// right one opens the scan; giving up leaves the model as it was.
TEST_F(AppModelFilesTest, LockedScanAsksForItsPassword) {
    const QString path =
        folvan::testing::writeFile(files.path(), "verrouille.pdf", folvan::testing::passwordPdf());
    model->opener()->open(path);
    ASSERT_TRUE(test::waitUntilIdle(*model));
    EXPECT_EQ(model->error(), QString());
    // A locked file is not an error: the stage stays where it was and only the password request is
    // filled in.
    EXPECT_EQ(model->stage(), AppModel::Stage::Home);
    EXPECT_EQ(model->opener()->passwordRequest(), "« verrouille.pdf » est protégé par un mot de passe.");

    // Differs from the right password by its capital letter alone, so this also shows that case
    // counts.
    model->opener()->unlock("Secret");
    ASSERT_TRUE(test::waitUntilIdle(*model));
    EXPECT_EQ(model->error(), QString());
    EXPECT_EQ(model->opener()->passwordRequest(), "Ce mot de passe n’ouvre pas le PDF.");

    model->opener()->dropPassword();
    EXPECT_EQ(model->opener()->passwordRequest(), QString());
    model->opener()->unlock("secret"); // nothing waits any more
    EXPECT_FALSE(model->busy());

    // The request was dropped, so the file has to be opened again before a password can be given.
    model->opener()->open(path);
    ASSERT_TRUE(test::waitUntilIdle(*model));
    model->opener()->unlock("secret");
    ASSERT_TRUE(test::waitUntilIdle(*model));
    EXPECT_EQ(model->error(), QString());
    EXPECT_EQ(model->opener()->passwordRequest(), QString());
    EXPECT_EQ(model->stage(), AppModel::Stage::Review);
    EXPECT_EQ(model->review()->pages().size(), 1u);
    EXPECT_EQ(model->thumbnails().images().size(), 1) << "the thumbnails are drawn with the password too";
}

// The first page's line shows as soon as the file is open, before the recognition engine loads (which
// takes seconds): with an engine that cannot load, the line came before the failure.
TEST_F(AppModelFilesTest, ReadingReportsTheFirstPageBeforeTheEngineLoads) {
    const QString path = folvan::testing::writeFile(
        files.path(), "scan.pdf", folvan::testing::vectorPdf(std::vector<folvan::testing::VectorPage>(3)));
    QTemporaryDir noModels;
    // Whether the variable was set is kept apart from its value, so that an unset variable is
    // unset again and not left with an empty value.
    const bool wasSet = qEnvironmentVariableIsSet("TESSDATA_PREFIX");
    const QByteArray saved = qgetenv("TESSDATA_PREFIX");
    qputenv("TESSDATA_PREFIX", QFile::encodeName(noModels.path() + "/"));
    std::mutex mutex;
    std::vector<std::pair<int, int>> reports;
    ReadingJob::Outcome outcome;
    // A thread of its own: no engine is loaded on it yet.
    std::thread reader([&] {
        // The job is built and called in one expression, on this thread. It hands a failure back
        // in its outcome and does not throw, as an exception leaving the thread would end the
        // process.
        outcome = ReadingJob{NativePath{FileLocation::toNative(path)},
                             [&](int done, int total) {
                                 const std::lock_guard lock(mutex);
                                 reports.emplace_back(done, total);
                             },
                             {}}();
    });
    // The job must have ended before the variable is restored, since it looks for the model while
    // it runs. The join is also what lets the reports be read afterwards without the lock.
    reader.join();
    if (wasSet)
        qputenv("TESSDATA_PREFIX", saved);
    else
        qunsetenv("TESSDATA_PREFIX");
    ASSERT_TRUE(outcome.failure.has_value()) << "the engine loaded from an empty folder";
    ASSERT_FALSE(reports.empty());
    // Page 1 of 3. Only the first report is checked, as the engine's failure decides whether
    // others follow.
    EXPECT_EQ(reports.front(), std::make_pair(1, 3));
}

// What was corrected shows on each page; a tilt set by hand moves by half degrees, as one edit that
// "Annuler" takes back.
TEST_F(AppModelFilesTest, CorrectionsShowOnThePageAndTheTiltIsSetByHand) {
    PageState tilted = page(1, "Kbis");
    tilted.rotation = 90;
    // Shown as 2,6°: rounded to one decimal, without its sign and with a French decimal comma.
    tilted.skew = -2.63;
    PageState verso(4, "", true, true, 0, 0);
    // Page 4 is otherwise set up like page 2, which shows as "Page blanche". This flag alone
    // changes the text to the one for a verso with show-through.
    verso.showThrough = true;
    loadPlain(
        {page(0, "Facture"), tilted, PageState(2, "", true, true, 0, 0), page(3, "Mandat", true), verso});
    // One text per row. Row 3 is excluded but has nothing corrected, so it stays empty: setting a
    // page aside is not a correction of its image.
    const QStringList expected{"", "Tournée de 90° · redressée de 2,6°", "Page blanche", "",
                               "Verso (transparence)"};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(model->pageList()->get(row)["fixes"].toString(), expected[row]) << row;
    model->review()->setSelection(4);
    EXPECT_EQ(model->review()->currentPage()->fixes(), "Verso (transparence)") << "the preview says it too";

    model->review()->setSelection(0);
    // One step lowers the skew by half a degree: 0 becomes -0.5. The sign of the step is the
    // opposite of the sign of the skew.
    model->review()->tilt(1);
    EXPECT_DOUBLE_EQ(record(0).skew, -0.5);
    EXPECT_EQ(model->review()->currentPage()->fixes(), "Redressée de 0,5°");
    // Three steps the other way: -0.5 + 3 × 0.5 = 1.0. They count as a single edit, so one undo
    // goes back to -0.5 and not to 0.5.
    model->review()->tilt(-3);
    EXPECT_DOUBLE_EQ(record(0).skew, 1.0);
    // The label counts pages from 1, so index 0 is "page 1".
    EXPECT_EQ(model->review()->history()->undoText(), "Annuler « Redresser la page 1 »");
    model->review()->history()->undo();
    EXPECT_DOUBLE_EQ(record(0).skew, -0.5);
    model->review()->history()->undo();
    EXPECT_DOUBLE_EQ(record(0).skew, 0);
    EXPECT_EQ(model->review()->currentPage()->fixes(), "");
    model->review()->history()->redo();
    EXPECT_DOUBLE_EQ(record(0).skew, -0.5);
}

// Most of these tests start from loadReviewed: three kept pages with three different names, so a
// run writes three PDFs, and two corrections, which is unsaved work that makes opening or quitting
// ask first. An ASSERT that fails inside loadReviewed ends only that helper, and the calling test
// goes on.
class GenerationTest : public AppModelFilesTest {
  protected:
    // Pages 0 Facture, 1 Kbis (turned by the user), 2 Mandat, 3 excluded by the user.
    void loadReviewed() {
        loadPlain({page(0, "Facture"), page(1, "Kbis"), page(2, "Mandat"), page(3, "Kbis")});
        model->review()->setSelection(1);
        model->review()->rotate(90);
        model->review()->setSelection(3);
        model->review()->toggleExcluded();
        // The turned page already has a name, so no title reading starts and the tests can act at
        // once.
        ASSERT_FALSE(model->busy());
        ASSERT_TRUE(model->review()->canGenerate());
    }
    // Reads the log from the folder under the fixture's data folder. The test of a log that cannot
    // be written puts a file at this same path.
    QStringList logLines() const { return CorrectionLog(dataFolder() + "/Folvan").lines(); }
    QStringList names() const {
        QStringList result;
        for (const OutputPdf& output : model->output()->outputs())
            result << QFileInfo(output.url).fileName();
        return result;
    }
};

TEST_F(GenerationTest, WordsAreReadDuringTheReviewAndAgainAfterATurn) {
    loadReviewed(); // page 1 turned, page 3 set aside
    // Lets the event loop run until the count is reached or two minutes have passed. The result
    // compares the count once more instead of looking at the clock, so a count reached at the very
    // end still passes.
    const auto readAll = [&](int count) {
        const QDeadlineTimer deadline(120000);
        while (model->review()->textReading().readCount() != count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return model->review()->textReading().readCount() == count;
    };
    model->review()->setSearchableText(true);
    ASSERT_TRUE(readAll(3)) << "the kept pages, not the one set aside";
    // Each page's words are stored with the rotation they were read at, which tells whether they
    // still fit the page.
    EXPECT_EQ(model->review()->textReading().text().read.value(1).rotation, 90);

    model->review()->setSelection(1);
    model->review()->rotate(90);
    ASSERT_TRUE(test::waitUntilIdle(*model));
    ASSERT_TRUE(readAll(3));
    // The count alone could not show a second reading, since it is 3 before the turn and after it.
    // The stored rotation moving from 90 to 180 does.
    EXPECT_EQ(model->review()->textReading().text().read.value(1).rotation, 180);

    model->output()->generate();
    ASSERT_TRUE(test::waitUntilIdle(*model));
    EXPECT_EQ(model->output()->outputs().size(), 3u);
    // Switching the option off drops the words already read, so the count goes back to 0.
    model->review()->setSearchableText(false);
    EXPECT_EQ(model->review()->textReading().readCount(), 0);
}

// The words reading waits while a scan is read; a reading cancelled gives it back its turn.
TEST_F(GenerationTest, CancelledReadingResumesTheWordsReading) {
    loadReviewed();
    const QString garbage = folvan::testing::writeFile(files.path(), "abime.pdf", "not a pdf at all");
    // This only asks, because the review holds corrections; the reading starts with the answer on
    // the next line. No event is processed before the cancel, so the reading cannot end by itself
    // first.
    model->opener()->open(garbage);
    model->opener()->answer(true); // the review's corrections may go
    ASSERT_EQ(model->stage(), AppModel::Stage::Reading);
    model->review()->setSearchableText(true); // starts paused: the scan has every core
    model->opener()->cancel();
    const QDeadlineTimer deadline(120000);
    while (model->review()->textReading().readCount() != 3 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The three kept pages of the old review, so the cancelled opening left that review in place
    // and its words reading running.
    EXPECT_EQ(model->review()->textReading().readCount(), 3);
}

TEST_F(GenerationTest, EachRunWritesANewFolderAndLogsCorrectionsOnce) {
    loadReviewed();
    model->output()->generate();
    // The job starts inside the call, so the busy state and the status line can be checked before
    // any event is processed.
    EXPECT_TRUE(model->busy());
    EXPECT_EQ(model->status(), QStringLiteral("Création des PDF…"));
    EXPECT_FALSE(model->review()->canGenerate());
    model->review()->setSelection(2);
    model->review()->toggleExcluded(); // after the job took its copy: not in this run's files
    ASSERT_TRUE(test::waitUntilIdle(*model));
    ASSERT_EQ(model->error(), QString());
    EXPECT_EQ(model->stage(), AppModel::Stage::Result);
    EXPECT_EQ(model->status(), QString());
    // The third file is there although its page was excluded during the run, which shows that the
    // job works on the pages as they were when it started.
    EXPECT_EQ(names(), (QStringList{"TRACTEUR 12 - Facture.pdf", "TRACTEUR 12 - Kbis.pdf",
                                    "TRACTEUR 12 - Mandat.pdf"}));
    const QString first = QFileInfo(model->output()->outputs().front().url).absolutePath();
    // The run's folder sits directly inside the session folder, so removing the session removes
    // the files of each run made in it.
    EXPECT_EQ(QFileInfo(first).absolutePath(),
              QFileInfo(test::ModelAccess::session(*model)).absoluteFilePath());
    for (const OutputPdf& output : model->output()->outputs())
        EXPECT_TRUE(QFileInfo::exists(output.url));
    EXPECT_EQ(model->outputList()->rowCount(), 3);
    EXPECT_EQ(model->outputList()->get(1)["pagesLabel"].toString(),
              model->output()->outputs()[1].pages + " du scan");
    const QStringList logged = logLines();
    EXPECT_EQ(logged.size(), 2) << "the turned page and the excluded one";

    // The run ended on the result screen; the second one starts from the review, where page 2 is
    // now excluded, so only two files are written.
    model->setStage(AppModel::Stage::Review);
    model->output()->generate();
    ASSERT_TRUE(test::waitUntilIdle(*model));
    EXPECT_EQ(names(), (QStringList{"TRACTEUR 12 - Facture.pdf", "TRACTEUR 12 - Kbis.pdf"}));
    const QString second = QFileInfo(model->output()->outputs().front().url).absolutePath();
    EXPECT_NE(second, first);
    EXPECT_TRUE(QFileInfo::exists(first + "/TRACTEUR 12 - Mandat.pdf")) << "earlier sets stay until teardown";
    // 2 lines from the first run plus 1 for page 2. The turned page and the page excluded earlier
    // are not logged a second time.
    EXPECT_EQ(logLines().size(), 3) << "only the newly excluded page is added";

    // Destroying the model removes the session folder, and both runs' folders with it.
    model.reset();
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_FALSE(QFileInfo::exists(second));
}

// Kept pages that no document fits can be written all the same into "NAME - À classer.pdf", as
// folvan-batch writes them, once the question has been asked; the log keeps them as unclassified.
TEST_F(GenerationTest, PagesToClassifyAreWrittenApartAfterTheQuestion) {
    // One named page, two kept pages without a name and one unnamed page set aside. That makes two
    // PDFs, the invoice and the file of pages to classify. The question speaks of 2 pages, since
    // the excluded one does not count.
    loadPlain({page(0, "Facture"), page(1, ""), page(2, ""), page(3, "", true)});
    EXPECT_TRUE(model->review()->canGenerate());
    EXPECT_EQ(model->review()->createLabel(), "Créer les 2 PDF");
    EXPECT_EQ(
        model->review()->unsortedQuestion(),
        "Les 2 pages à classer seront enregistrées dans « TRACTEUR 12 - À classer.pdf ». Créer les PDF ?");
    model->review()->setSelection(2);
    // Naming one of the two leaves a single page to classify, so the question turns to the
    // singular.
    model->review()->setType("Kbis", false);
    EXPECT_EQ(model->review()->unsortedQuestion(),
              "La page à classer sera enregistrée dans « TRACTEUR 12 - À classer.pdf ». Créer les PDF ?");

    model->output()->generate();
    ASSERT_TRUE(test::waitUntilIdle(*model));
    ASSERT_EQ(model->error(), QString());
    // The files come in the order of their first page: page 0 the invoice, page 1 the one to
    // classify, page 2 the Kbis.
    EXPECT_EQ(names(), (QStringList{"TRACTEUR 12 - Facture.pdf", "TRACTEUR 12 - À classer.pdf",
                                    "TRACTEUR 12 - Kbis.pdf"}));
    EXPECT_EQ(model->review()->pages()[1].type, "") << "the review keeps the page to classify";
    for (const QString& line : logLines())
        EXPECT_FALSE(line.contains("À classer")) << line.toStdString();

    model->setStage(AppModel::Stage::Review);
    model->review()->setSelection(1);
    // The last kept page without a name gets one. An empty question means that the PDFs can be
    // created without asking.
    model->review()->setType("Mandat", false);
    EXPECT_EQ(model->review()->unsortedQuestion(), "");
}

TEST_F(GenerationTest, FailureKeepsTheReviewAndALogFailureIsSilent) {
    loadReviewed();
    // The session folder's place is taken by a file: no output folder can be made.
    {
        // The block around this closes the file before the run starts, but the file stays on disk:
        // a folder cannot be made where a file has the same name.
        QFile blocker(test::ModelAccess::session(*model));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    model->output()->generate();
    ASSERT_TRUE(test::waitUntilIdle(*model));
    // Only the beginning is compared, as the rest holds a path that changes from run to run.
    EXPECT_TRUE(model->error().startsWith("Impossible de créer le dossier « "))
        << model->error().toStdString();
    EXPECT_EQ(model->stage(), AppModel::Stage::Review);
    EXPECT_EQ(model->status(), QString());
    EXPECT_TRUE(model->output()->outputs().empty());
    // Frees the path, so that the next run can make its folder and only the log is left to fail.
    QFile::remove(test::ModelAccess::session(*model));

    // The log's folder is a file: nothing can be appended, and nothing is said.
    model->setError("");
    {
        // A file where the log expects its folder. The PDFs matter more than the log, so the run
        // still ends on the result screen with its three files.
        QFile blocker(dataFolder() + "/Folvan");
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    model->output()->generate();
    ASSERT_TRUE(test::waitUntilIdle(*model));
    EXPECT_EQ(model->error(), QString());
    EXPECT_EQ(model->stage(), AppModel::Stage::Result);
    EXPECT_EQ(model->output()->outputs().size(), 3u);
}

TEST_F(GenerationTest, SavingNumbersRepeatsAndStopsAtTheFirstFailedCopy) {
    loadReviewed();
    model->output()->generate();
    ASSERT_TRUE(test::waitUntilIdle(*model));
    ASSERT_EQ(model->output()->outputs().size(), 3u);

    const QTemporaryDir target;
    platform.folder = target.path();
    // Round 1 writes the plain names without a question. Rounds 2 and 3 find the same bytes in
    // place, ask, and with KeepBoth write "(2)" and then "(3)", so nine files are in the folder at
    // the end.
    for (int round = 1; round <= 3; ++round) {
        model->output()->saveAll();
        EXPECT_TRUE(model->busy()) << "copies are made on a worker";
        ASSERT_TRUE(test::waitUntilIdle(*model));
        // Saved again: the set is there already, and copies are made only when asked for.
        if (round > 1) {
            EXPECT_EQ(model->output()->saveQuestion(),
                      QStringLiteral("Ces PDF sont déjà enregistrés dans « %1 ».").arg(target.path()));
            model->output()->answerSave(OutputSession::SaveAnswer::KeepBoth);
            ASSERT_TRUE(test::waitUntilIdle(*model));
        }
        EXPECT_EQ(model->status(),
                  QStringLiteral("3 PDF enregistrés dans ") + target.path() +
                      (round > 1 ? QStringLiteral(", dont 3 sous un nom numéroté") : QString()));
    }
    // The list shows the names the copies were written with.
    EXPECT_EQ(model->outputList()->get(1).value("fileName").toString(), "TRACTEUR 12 - Kbis (3).pdf");
    EXPECT_EQ(model->outputList()->get(1).value("path").toString(),
              target.filePath("TRACTEUR 12 - Kbis (3).pdf"));
    QStringList saved = QDir(target.path()).entryList(QDir::Files, QDir::Name);
    // Sorted by name, and a space comes before a dot, so the numbered copies stand ahead of the
    // plain file.
    EXPECT_EQ(saved, (QStringList{"TRACTEUR 12 - Facture (2).pdf", "TRACTEUR 12 - Facture (3).pdf",
                                  "TRACTEUR 12 - Facture.pdf", "TRACTEUR 12 - Kbis (2).pdf",
                                  "TRACTEUR 12 - Kbis (3).pdf", "TRACTEUR 12 - Kbis.pdf",
                                  "TRACTEUR 12 - Mandat (2).pdf", "TRACTEUR 12 - Mandat (3).pdf",
                                  "TRACTEUR 12 - Mandat.pdf"}));
    // The outputs still point to the generated files in the session folder, not to the saved
    // copies, so this compares a copy with its source.
    QFile original(model->output()->outputs()[1].url);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QFile copy(target.filePath("TRACTEUR 12 - Kbis (3).pdf"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), original.readAll());

    // The second of three copies fails: the first stays, the third is not tried.
    ASSERT_TRUE(QFile::remove(model->output()->outputs()[1].url));
    const QTemporaryDir other;
    platform.folder = other.path();
    const QString status = model->status();
    model->output()->saveAll();
    ASSERT_TRUE(test::waitUntilIdle(*model));
    EXPECT_EQ(model->error(),
              QStringLiteral("1 PDF enregistré(s) avant l’interruption. Impossible d’enregistrer le "
                             "fichier « TRACTEUR 12 - Kbis.pdf » : le fichier d’origine est "
                             "introuvable ou illisible"));
    EXPECT_EQ(QDir(other.path()).entryList(QDir::Files), QStringList{"TRACTEUR 12 - Facture.pdf"});
    // A save that fails leaves the line of the last complete save as it was; what happened this
    // time is told by the error alone.
    EXPECT_EQ(model->status(), status);

    model->output()->revealAll();
    ASSERT_EQ(platform.revealed.size(), 1);
    // Each file where it was last saved: the one copy made before the failure, then the earlier ones.
    EXPECT_EQ(platform.revealed[0], (QStringList{other.filePath("TRACTEUR 12 - Facture.pdf"),
                                                 target.filePath("TRACTEUR 12 - Kbis (3).pdf"),
                                                 target.filePath("TRACTEUR 12 - Mandat (3).pdf")}));

    // Where no file manager answers, the user is told and pointed to saving.
    model->setError({});
    platform.fileManager = false;
    model->output()->revealAll();
    const QString noFileManager = QStringLiteral("Aucun gestionnaire de fichiers n’a répondu. Enregistrez "
                                                 "les PDF avec « Enregistrer dans un dossier… ».");
    EXPECT_EQ(model->error(), noFileManager);

    // The file manager answers later: the window goes on meanwhile, the answer is shown when it
    // comes, and one that comes after the model has gone changes nothing.
    model->setError({});
    platform.answerLater = true;
    model->output()->revealAll();
    EXPECT_EQ(model->error(), QString()) << "nothing is known before the answer";
    ASSERT_TRUE(platform.pending);
    // Taking the callback out before calling it leaves pending empty, so the next check that it is
    // set can only see a new request.
    std::exchange(platform.pending, {})(false);
    EXPECT_EQ(model->error(), noFileManager);
    model->output()->revealAll();
    ASSERT_TRUE(platform.pending);
    // The answer comes after the model is destroyed. The callback must notice this and do nothing,
    // since whatever it would have updated no longer exists.
    model.reset();
    std::exchange(platform.pending, {})(false);
}

// Saving into a folder that holds files of the set's names asks once for the whole set, and says
// afterwards what was written, replaced or already there. Files of the same bytes are never written
// again unless a second copy is asked for; nothing is written before the answer.
TEST_F(GenerationTest, SavingOverTakenNamesAsksOnceForTheSet) {
    loadReviewed();
    model->output()->generate();
    ASSERT_TRUE(test::waitUntilIdle(*model));
    ASSERT_EQ(names(), (QStringList{"TRACTEUR 12 - Facture.pdf", "TRACTEUR 12 - Kbis.pdf",
                                    "TRACTEUR 12 - Mandat.pdf"}));
    // A file that cannot be read gives a text no PDF here has, so a missing file differs from an
    // empty one when the contents are compared.
    const auto bytesOf = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(absent)");
    };
    const QByteArray facture = bytesOf(model->output()->outputs()[0].url);
    const QByteArray kbis = bytesOf(model->output()->outputs()[1].url);
    const QByteArray mandat = bytesOf(model->output()->outputs()[2].url);
    const QByteArray mine = "%PDF-1.7 a file of the user's";
    using Answer = OutputSession::SaveAnswer;

    // One row is one save into a fresh folder: what is in it beforehand, what the user is asked,
    // what they answer, and what must then be in the status line and on disk.
    struct Case {
        const char* name;
        QHash<QString, QByteArray> before; // in the folder, by file name
        QString question;                  // %1 = the folder
        QString replaceLabel;
        Answer answer;
        QString status;                   // %1 = the folder; "" = unchanged
        QHash<QString, QByteArray> after; // the whole folder afterwards
    };
    const QString f = "TRACTEUR 12 - Facture.pdf";
    const QString k = "TRACTEUR 12 - Kbis.pdf";
    const QString m = "TRACTEUR 12 - Mandat.pdf";
    // Files in the folder are compared by content. In "one the same, one of the user's", Facture
    // has the same bytes and is not written, Kbis differs and is replaced, and Mandat is new: 2
    // written, 1 of them replaced, 1 already there. In "part of the set saved before" only Mandat
    // is missing, so there is nothing to replace and the button offers to save the others. With
    // the whole set in place the button has no label and the answer writes nothing.
    const Case cases[] = {
        {"one file of the user's, replaced",
         {{f, mine}},
         "Le dossier « %1 » contient déjà un fichier nommé « TRACTEUR 12 - Facture.pdf ».",
         "Remplacer",
         Answer::Replace,
         "3 PDF enregistrés dans %1, dont 1 remplacé",
         {{f, facture}, {k, kbis}, {m, mandat}}},
        {"one file of the user's, kept beside",
         {{f, mine}},
         "Le dossier « %1 » contient déjà un fichier nommé « TRACTEUR 12 - Facture.pdf ».",
         "Remplacer",
         Answer::KeepBoth,
         "3 PDF enregistrés dans %1, dont 1 sous un nom numéroté",
         {{f, mine}, {"TRACTEUR 12 - Facture (2).pdf", facture}, {k, kbis}, {m, mandat}}},
        {"cancelled",
         {{f, mine}},
         "Le dossier « %1 » contient déjà un fichier nommé « TRACTEUR 12 - Facture.pdf ».",
         "Remplacer",
         Answer::Cancel,
         "",
         {{f, mine}}},
        {"one the same, one of the user's",
         {{f, facture}, {k, mine}},
         "Le dossier « %1 » contient déjà 2 fichiers aux noms de ces PDF, dont 1 identique.",
         "Remplacer",
         Answer::Replace,
         "2 PDF enregistrés dans %1, dont 1 remplacé ; 1 autre y était déjà",
         {{f, facture}, {k, kbis}, {m, mandat}}},
        {"part of the set saved before",
         {{f, facture}, {k, kbis}},
         "2 de ces PDF sont déjà enregistrés dans « %1 ».",
         "Enregistrer les autres",
         Answer::Replace,
         "1 PDF enregistré dans %1 ; 2 autres y étaient déjà",
         {{f, facture}, {k, kbis}, {m, mandat}}},
        {"the whole set saved before",
         {{f, facture}, {k, kbis}, {m, mandat}},
         "Ces PDF sont déjà enregistrés dans « %1 ».",
         "",
         Answer::Replace,
         "Ces PDF sont déjà enregistrés dans « %1 ».",
         {{f, facture}, {k, kbis}, {m, mandat}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir target;
        for (auto it = c.before.cbegin(); it != c.before.cend(); ++it)
            folvan::testing::writeFile(target.path(), it.key(), it.value());
        platform.folder = target.path();
        // Each case saves the same generated set, so the stage is put back to where saving is
        // offered.
        model->setStage(AppModel::Stage::Result);
        // A cancelled save must leave this line as it is, so it is kept for the comparison at the
        // end.
        const QString status = model->status();
        QSignalSpy questions(model->output(), &OutputSession::saveQuestionChanged);

        model->output()->saveAll();
        ASSERT_TRUE(test::waitUntilIdle(*model));
        EXPECT_EQ(questions.count(), 1);
        EXPECT_EQ(model->output()->saveQuestion(), QString(c.question).arg(target.path()));
        EXPECT_EQ(model->output()->replaceLabel(), c.replaceLabel);
        EXPECT_EQ(model->status(), status) << "nothing is said before the answer";
        EXPECT_EQ(QDir(target.path()).entryList(QDir::Files).size(), c.before.size())
            << "nothing is written before the answer";
        // A second save while the question is open must not ask again or start copying.
        model->output()->saveAll();
        EXPECT_EQ(questions.count(), 1) << "one question at a time";

        model->output()->answerSave(c.answer);
        EXPECT_EQ(model->output()->saveQuestion(), QString());
        ASSERT_TRUE(test::waitUntilIdle(*model));
        EXPECT_EQ(model->error(), QString());
        EXPECT_EQ(model->status(), c.status.isEmpty() ? status : QString(c.status).arg(target.path()));
        QHash<QString, QByteArray> after;
        // Hidden files are listed too, since the temporary files of a copy have names that begin
        // with a dot and a plain listing would miss them on Unix.
        for (const QString& name :
             QDir(target.path()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            after.insert(name, bytesOf(target.filePath(name)));
        EXPECT_EQ(after, c.after) << "no temporary file is left either";
    }
}

// A temporary file that a copy cut short by a crash left in the folder goes at the next save into
// it; files that are not such leftovers stay.
TEST_F(GenerationTest, SavingRemovesTheTemporaryFilesOfCopiesThatNeverFinished) {
    const QTemporaryDir target;
    // A day back puts a file well before the start of this run, which is how a leftover is told
    // from a copy in progress.
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-1);
    // Only the first name is a leftover: it has the prefix and the ending, and it is old. The
    // second has another ending, the third lacks the prefix, and the fourth is recent.
    const QStringList names{".folvan-3k9x2a.part", ".folvan-other.partial", "notes.part", ".folvan-new.part"};
    for (const QString& name : names) {
        QFile file(folvan::testing::writeFile(target.path(), name, "%PDF-1.7 cut sh"));
        // Opened for writing because the modification time can only be set on an open file.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // All but one from before this run began; that one may be another program's, in progress.
        if (name != ".folvan-new.part") {
            ASSERT_TRUE(file.setFileTime(past, QFileDevice::FileModificationTime));
        }
    }
    // The output is put in place directly, as this test needs something to save but no generation.
    test::ModelAccess::setOutputs(*model,
                                  {{folvan::testing::writeFile(files.path(), "A.pdf", "%PDF-1.7"), "1"}});
    platform.folder = target.path();
    model->output()->saveAll();
    ASSERT_TRUE(test::waitUntilIdle(*model));
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{".folvan-new.part", ".folvan-other.partial", "A.pdf", "notes.part"}));
}

// Quitting over unsaved work asks as opening another scan does; with nothing unsaved, or once
// confirmed, the window may close.
TEST_F(GenerationTest, QuittingOverUnsavedWorkAsksFirst) {
    OutputSession& output = *model->output();
    QSignalSpy questions(&output, &OutputSession::quitQuestionChanged);
    QSignalSpy confirmed(&output, &OutputSession::quitConfirmed);
    EXPECT_TRUE(output.mayQuit()) << "nothing open";

    loadReviewed();
    // mayQuit does more than answer: when it refuses, it also raises the question. The second call
    // finds the question already open and does not raise it again.
    EXPECT_FALSE(output.mayQuit());
    EXPECT_FALSE(output.mayQuit());
    EXPECT_EQ(questions.count(), 1) << "asked once";
    EXPECT_EQ(output.quitQuestion(), QStringLiteral("Les corrections de « 12 DUPONT_TRACTEUR AB-123-CD.pdf » "
                                                    "et les PDF non enregistrés seront perdus."));
    // A refusal clears the question without sending quitConfirmed, so the next attempt to quit
    // asks afresh.
    output.answerQuit(false);
    EXPECT_EQ(output.quitQuestion(), QString());
    EXPECT_EQ(confirmed.count(), 0);

    // Written, not saved: asks; saved: quits at once.
    model->output()->generate();
    ASSERT_TRUE(test::waitUntilIdle(*model));
    EXPECT_FALSE(output.mayQuit());
    output.answerQuit(false);
    const QTemporaryDir target;
    platform.folder = target.path();
    output.saveAll();
    ASSERT_TRUE(test::waitUntilIdle(*model));
    EXPECT_TRUE(output.mayQuit());
    EXPECT_EQ(output.quitQuestion(), QString());

    // Edited again, then confirmed: the window may close, and is told so once.
    model->setVehicle("TRACTEUR 13");
    EXPECT_FALSE(output.mayQuit());
    output.answerQuit(true);
    // The first answer closed the question, so this one has nothing to confirm and the signal is
    // not sent twice.
    output.answerQuit(true);
    EXPECT_EQ(confirmed.count(), 1);
    // The work is still unsaved, but the confirmation stands: closing the window asks mayQuit
    // again and must not meet a second question.
    EXPECT_TRUE(output.mayQuit());
}

// The saved-files line goes as soon as the review changes; a line about something else stays.
TEST_F(GenerationTest, SavedLineGoesWithTheFirstEditAfterIt) {
    loadReviewed();
    model->output()->generate();
    ASSERT_TRUE(test::waitUntilIdle(*model));
    const QTemporaryDir target;
    platform.folder = target.path();
    model->output()->saveAll();
    ASSERT_TRUE(test::waitUntilIdle(*model));
    ASSERT_EQ(model->status(), "3 PDF enregistrés dans " + target.path());

    model->setStage(AppModel::Stage::Review);
    EXPECT_EQ(model->status(), "3 PDF enregistrés dans " + target.path()) << "looking changes nothing";
    model->review()->setSelection(0);
    model->review()->toggleExcluded();
    EXPECT_EQ(model->status(), QString());
    // Undoing brings the pages back to what was saved, yet the line does not return.
    model->review()->history()->undo();
    EXPECT_EQ(model->status(), QString()) << "gone for good";

    // While a title is read, an edit leaves its line alone.
    loadPlain({page(0, ""), page(1, "Facture")});
    model->review()->rotate(90);
    ASSERT_EQ(model->status(), QStringLiteral("Lecture du titre…"));
    // The edit is made on the other page while the title of page 0 is being read. Only the
    // saved-files line may be cleared by an edit; this one belongs to the job and goes when the
    // job ends.
    model->review()->setSelection(1);
    model->review()->toggleExcluded();
    EXPECT_EQ(model->status(), QStringLiteral("Lecture du titre…"));
    ASSERT_TRUE(test::waitUntilIdle(*model));
}

// Edits made while the PDFs are written are not in them: saving that set leaves them unsaved.
TEST_F(GenerationTest, EditsMadeDuringAGenerationStayUnsaved) {
    // The three kinds of edit that would change the files: which pages are kept, what a page is
    // called, and the name the files start with.
    const std::function<void()> edits[] = {[&] { model->review()->toggleExcluded(); },
                                           [&] { model->review()->setType("Contrat", false); },
                                           [&] { model->setVehicle("TRACTEUR 13"); }};
    for (const auto& edit : edits) {
        // Loads everything afresh, the vehicle name included, so that no edit carries over into
        // the next round.
        loadReviewed();
        model->review()->setSelection(0);
        model->output()->generate();
        ASSERT_TRUE(model->busy());
        // No event has been processed since generate, so its outcome cannot have been applied yet
        // and the edit surely falls during the run.
        edit();
        ASSERT_TRUE(test::waitUntilIdle(*model));
        ASSERT_EQ(model->stage(), AppModel::Stage::Result);
        const QTemporaryDir target;
        platform.folder = target.path();
        model->output()->saveAll();
        ASSERT_TRUE(test::waitUntilIdle(*model));
        ASSERT_EQ(model->error(), QString());
        // The set on disk is complete, but it was made from the pages before the edit, so the
        // review is still ahead of it.
        EXPECT_TRUE(model->output()->unsavedWork());
        EXPECT_FALSE(model->output()->mayQuit());
        // Answers the question that mayQuit has just raised, so the next round starts with none
        // open.
        model->output()->answerQuit(false);
    }
}

TEST_F(AppModelFilesTest, DestroyingTheModelDuringAJobIsSafe) {
    const QString path = plainScan();
    model->opener()->open(path);
    ASSERT_TRUE(model->busy());
    // The path is taken while the model still exists, as it cannot be asked for afterwards.
    const QString session = test::ModelAccess::session(*model);
    // Made by hand, so that there is a folder whose removal can be seen even if the job has not
    // written anything.
    ASSERT_TRUE(QDir().mkpath(session));
    model.reset(); // waits for the job; its outcome is never applied
    EXPECT_FALSE(QFileInfo::exists(session));
    // Delivers whatever the job left in the event queue; a result that still reached for the
    // destroyed model would show up here.
    QCoreApplication::processEvents();
}

} // namespace

TEST_F(GenerationTest, OpeningAnotherScanOverUnsavedWorkAsksFirst) {
    // A file that opens and is then refused as a PDF. It shows that a reading was started without
    // replacing the review, so one scan can serve for the whole test.
    const QString other = folvan::testing::writeFile(files.path(), "13 MARTIN.pdf", "not a pdf at all");
    const QString question =
        QStringLiteral("Les corrections de « 12 DUPONT_TRACTEUR AB-123-CD.pdf » seront perdues.");
    // Opens at once (the file is refused, the review stays) or only asks.
    const auto opens = [&] {
        // Clears the error that the refused file left the time before. If the model is not busy
        // after open, it has only asked; otherwise the reading is awaited, so that the next step
        // starts from an idle model.
        model->setError({});
        model->opener()->open(other);
        if (!model->busy())
            return false;
        EXPECT_EQ(model->opener()->progressText(), "13 MARTIN.pdf");
        EXPECT_TRUE(test::waitUntilIdle(*model));
        return true;
    };

    loadPlain({page(0, "Facture"), page(1, "Kbis")});
    EXPECT_TRUE(opens()) << "nothing done on the scan yet";

    loadReviewed();
    // A copy of the pages with both corrections, to show that refusing the question changes none
    // of them.
    const std::vector<PageState> reviewed = model->review()->pages();
    QSignalSpy questions(model->opener(), &ScanOpener::questionChanged);
    // This call raises the question for the first file, and opens() then gives a second file. The
    // question names the scan that would be lost, not the one to come, so its text stays the same
    // and is signalled once.
    model->opener()->open(folvan::testing::writeFile(files.path(), "14 LEROY.pdf", "not a pdf either"));
    EXPECT_FALSE(opens());
    EXPECT_EQ(questions.count(), 1) << "a second scan given while asking replaces the first";
    EXPECT_EQ(model->opener()->question(), question);
    EXPECT_EQ(model->stage(), AppModel::Stage::Review);
    model->opener()->answer(false);
    EXPECT_EQ(model->opener()->question(), "");
    EXPECT_FALSE(model->busy());
    EXPECT_EQ(model->review()->pages(), reviewed);

    // Written but not saved: asks; confirmed, the last scan given is read.
    model->output()->generate();
    ASSERT_TRUE(test::waitUntilIdle(*model));
    ASSERT_EQ(model->stage(), AppModel::Stage::Result);
    // The earlier refusal forgot the waiting scan, so this asks anew. The answer then reads "13
    // MARTIN.pdf", the last one given, as the progress text shows.
    EXPECT_FALSE(opens());
    model->opener()->answer(true);
    EXPECT_EQ(model->opener()->question(), "");
    EXPECT_TRUE(model->busy());
    EXPECT_EQ(model->opener()->progressText(), "13 MARTIN.pdf");
    ASSERT_TRUE(test::waitUntilIdle(*model));
    EXPECT_EQ(model->stage(), AppModel::Stage::Result) << "the refused file leaves the set as it was";

    // Saved into a folder: nothing to lose.
    const QTemporaryDir target;
    platform.folder = target.path();
    model->output()->saveAll();
    ASSERT_TRUE(test::waitUntilIdle(*model));
    EXPECT_TRUE(opens());

    // An edit after saving asks again; undone, it does not.
    model->setStage(AppModel::Stage::Review);
    model->review()->setSelection(0);
    model->review()->toggleExcluded();
    EXPECT_FALSE(opens());
    model->opener()->answer(false);
    // With the edit undone the review matches the saved set again, so there is nothing to lose.
    // The earlier answer of no kept the scan from opening but did not touch the edit.
    model->review()->history()->undo();
    EXPECT_TRUE(opens());
    model->opener()->answer(true); // nothing waits: nothing happens
    EXPECT_FALSE(model->busy());
}

TEST_F(GenerationTest, StoppedGenerationRemovesItsFolderAndLogsNothing) {
    loadReviewed();
    std::stop_source stop;
    // Requested before the job starts, so the outcome does not depend on how fast the job runs.
    stop.request_stop();
    const QString folder = files.filePath("run/set");
    // The job is called directly on this thread, without the model's worker. A stop is reported as
    // a failure with no outputs, and the folder made for the set must not stay behind.
    const GenerationJob::Outcome outcome =
        GenerationJob{model->review()->dossier(), model->review()->pages(),  "TRACTEUR 12",   folder, "1.0",
                      dataFolder() + "/Folvan",   SearchableText{false, {}}, stop.get_token()}();
    EXPECT_TRUE(outcome.failure);
    EXPECT_TRUE(outcome.outputs.empty());
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(logLines().isEmpty());
}

TEST_F(AppModelFilesTest, ScanWhoseNameIsNotTextOpens) {
    // The byte E9 is é in Latin-1 and is not valid UTF-8 in front of a space. The space is also
    // what ends the escape, which would otherwise take in a following digit.
    const QByteArray name = QFile::encodeName(files.path()) + "/caf\xE9 12.pdf";
    const QByteArray bytes = folvan::testing::vectorPdf({folvan::testing::VectorPage{}});
    // Written with the C library, which takes the name as raw bytes; QFile would need it as a
    // QString first.
    std::FILE* file = std::fopen(name.constData(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file), size_t(bytes.size()));
    std::fclose(file);

    // fromNative turns the raw bytes into a string that open accepts and that still leads back to
    // the same file.
    model->opener()->open(FileLocation::fromNative(name));
    ASSERT_TRUE(test::waitUntilIdle(*model));
    EXPECT_EQ(model->error(), "");
    EXPECT_EQ(model->stage(), AppModel::Stage::Review);
    EXPECT_EQ(model->review()->pages().size(), 1u);
    std::remove(name.constData()); // the temporary folder cannot list a name that is not text
}
