// The model's fields, derived properties, review actions and stage machine, on injected pages and
// on files that fail to open.

#include "app/ModelHarness.h"
#include "model/PageListModel.h"

#include <FolvanCore/DocumentType.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace folvan;

namespace {

// Builds a record from the properties most tests vary. Excluded and blank are independent: an
// excluded page that is not blank reads as put aside by hand, while one that is both reads as a
// blank page. Flags such as damaged, showThrough and recto are set on the returned record by the
// tests that need them.
PageState page(int index, const QString& type, bool excluded = false, bool blank = false) {
    return PageState(index, type, excluded, blank, 0, 0);
}

// The model and platform used below come from ModelFixture. Tests set platform.pdf and
// platform.folder as the answers the file panels will give, an empty string being a cancelled
// panel, then read back what was asked through pdfPanels, pdfStarts, folderPanels and
// folderStarts.
class AppModelTest : public ::testing::Test, public test::ModelFixture {
  protected:
    // Injects pages as if a scan had just been read, without a file. The null argument means no
    // dossier is open, which the rotation test depends on. The default common name is valid, so a
    // test that does not pass one is not held back by its name.
    void load(std::vector<PageState> pages, const QString& vehicle = QStringLiteral("TRACTEUR 12")) {
        test::ModelAccess::applyScan(*model, nullptr, std::move(pages), {}, vehicle);
    }
    QString typeOf(int index) const {
        for (const PageState& p : model->review()->pages()) {
            if (p.index == index)
                return p.type;
        }
        return QStringLiteral("<none>");
    }
    // A file that no PDF reader accepts.
    QString garbageFile(const QString& name = QStringLiteral("12 DUPONT AB-123-CD.pdf")) {
        const QString path = files.filePath(name);
        QFile file(path);
        // EXPECT is required here: the ASSERT macros return without a value and do not compile in
        // a function that returns a QString. The file object is destroyed on return, which flushes
        // and closes it before the caller hands the path to the model.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a pdf at all");
        return path;
    }
    // The status line after saving a set with no PDF: a line that an opening must leave alone.
    QString savedStatus() {
        // Without a folder answer the panel would count as cancelled and the status would stay as
        // it was. The check for a non-empty line matters to callers, since comparing two empty
        // strings later would not show that an opening left the status alone.
        platform.folder = files.path();
        model->output()->saveAll();
        EXPECT_TRUE(test::waitUntilIdle(*model));
        EXPECT_NE(model->status(), QString());
        return model->status();
    }
    // GoogleTest builds a new fixture object for each test, so each one gets its own folder and
    // files from one test cannot be seen by another.
    QTemporaryDir files;
};

TEST_F(AppModelTest, FreshModelHasNothingOpen) {
    EXPECT_EQ(model->stage(), AppModel::Stage::Home);
    EXPECT_FALSE(model->busy());
    EXPECT_FALSE(model->review()->current());
    // currentPage() can be dereferenced even when current() is empty; valid() is what tells
    // whether it describes a page.
    EXPECT_FALSE(model->review()->currentPage()->valid());
    EXPECT_EQ(model->review()->selection(), -1);
    EXPECT_EQ(model->review()->documentNames(), DocumentType::all());
    EXPECT_EQ(model->review()->documentCount(), 0);
    EXPECT_FALSE(model->review()->canGenerate());
    EXPECT_EQ(model->review()->summary(), QStringLiteral("Vérifiez le nom commun des fichiers."));
    EXPECT_EQ(model->opener()->sourceName(), QString());
    EXPECT_EQ(model->pageList()->rowCount(), 0);
    // The session folder is named but not created.
    const QRegularExpression form(
        QStringLiteral("^Folvan-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(form.match(QFileInfo(test::ModelAccess::session(*model)).fileName()).hasMatch())
        << test::ModelAccess::session(*model).toStdString();
    // absolutePath() of a QFileInfo is the parent folder, so this checks that the session folder
    // sits directly under the system's temporary folder.
    EXPECT_EQ(QFileInfo(test::ModelAccess::session(*model)).absolutePath(),
              QDir(QDir::tempPath()).absolutePath());
    EXPECT_FALSE(QFileInfo::exists(test::ModelAccess::session(*model)));
}

// Checks the summary line together with the two values that go with it, because a summary that
// asks for something does not necessarily block generation: pages left to classify keep
// canGenerate true, while a bad name or no kept page turns it off.
TEST_F(AppModelTest, SummaryAndCountsFollowNameAndPages) {
    struct Case {
        const char* name;
        QString vehicle;
        std::vector<PageState> pages;
        QString summary;
        int documents;
        bool canGenerate;
    };
    const QString f = DocumentType::facture;
    // In the too-long case the name takes 120 × 2 = 240 bytes in UTF-8. Adding " - Kbis.pdf" gives
    // 251 bytes, which fits the common limit of 255, but " - Contrat de location.pdf" gives 266.
    // The name itself stays under the 140 characters allowed, so the limit has to be judged on the
    // complete file names. In the last case "Facture" and "facture" make one document, "Kbis" a
    // second, and the excluded "Mandat" none, hence 2.
    const std::vector<Case> cases{
        {"no common name", "", {page(0, f)}, "Vérifiez le nom commun des fichiers.", 1, false},
        {"every page excluded",
         "A",
         {page(0, f, true), page(1, "", true)},
         "Rétablissez au moins une page.",
         0,
         false},
        {"one page to classify",
         "A",
         {page(0, ""), page(1, f), page(2, "", true)},
         "1 page à classer",
         1,
         true}, // written apart, after a question
        {"two pages to classify", "A", {page(0, ""), page(1, ""), page(2, f)}, "2 pages à classer", 1, true},
        {"one kept page", "A", {page(0, f)}, "1 page conservée   ·   0 écartée", 1, true},
        {"excluded page without type",
         "A",
         {page(0, f), page(1, "", true)},
         "1 page conservée   ·   1 écartée",
         1,
         true},
        // A name that every file system takes with one document but not with a longer one: "Créer"
        // stays off rather than let generation fail.
        {"name too long for one file name",
         QString(120, QChar(0x00C9)), // "É", two bytes each
         {page(0, "Kbis"), page(1, "Contrat de location")},
         "Ce nom est trop long pour un nom de fichier. Raccourcissez-le.",
         2,
         false},
        {"types differing in case count once",
         "A",
         {page(0, "Facture"), page(1, "facture"), page(2, "Kbis"), page(3, "Mandat", true)},
         "3 pages conservées   ·   1 écartée",
         2,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same model serves all the cases, so each load must fully replace the pages and the
        // name left by the one before.
        load(c.pages, c.vehicle);
        EXPECT_EQ(model->review()->summary(), c.summary);
        EXPECT_EQ(model->review()->documentCount(), c.documents);
        EXPECT_EQ(model->review()->canGenerate(), c.canGenerate);
    }

    std::vector<PageState> many;
    // Indices 12, 13 and 14 are excluded, which leaves 12 kept and 3 put aside. This covers the
    // plural of both words, which the table above does not reach for the excluded pages.
    for (int i = 0; i < 15; ++i)
        many.push_back(page(i, f, i >= 12));
    load(many);
    EXPECT_EQ(model->review()->summary(), QStringLiteral("12 pages conservées   ·   3 écartées"));
}

// The common name's field says why a name cannot name the files, and what to check in a name
// proposed from the pages; each note goes once the name no longer says it.
TEST_F(AppModelTest, CommonNameSaysWhatIsWrongAndWhereItComesFrom) {
    const QString checkIt = QStringLiteral("Nom lu dans les pages du scan : vérifiez-le.");
    const QString otherPlate =
        QStringLiteral("Les pages portent l’immatriculation AB-123-CD, pas celle du nom du fichier.");
    // A problem blocks generation, whereas a note merely asks the user to check. The two are
    // expected separately so that a note can never pass for a problem.
    struct Case {
        const char* name;
        Naming::VehicleProposal proposal;
        QString typed; // "" = the proposal is left as it is
        QString problem;
        QString note;
    };
    // The proposal's second value marks a name read from the pages, and its third is a plate found
    // there that differs from the one in the name. Since "" means that nothing is typed, the
    // empty-name case types a single space, which must count as empty. The slash occurs twice in
    // "12/DUPONT: A/B" but is listed once, in order of first appearance. The too-long name has 141
    // characters, one over the limit.
    const Case cases[] = {
        {"from the file", {"12 DUPONT AB-123-CD"}, "", "", ""},
        {"read from the pages", {"DUPONT AB-123-CD", true}, "", "", checkIt},
        {"read, then edited", {"DUPONT AB-123-CD", true}, "12 DUPONT AB-123-CD", "", ""},
        {"the pages give another plate", {"12 DUPONT EF-456-GH", false, "AB-123-CD"}, "", "", otherPlate},
        {"the user took the plate read",
         {"12 DUPONT EF-456-GH", false, "AB-123-CD"},
         "12 DUPONT AB-123-CD",
         "",
         ""},
        {"forbidden characters, each once",
         {"12 DUPONT"},
         "12/DUPONT: A/B",
         "Caractères interdits : / :",
         ""},
        {"a backslash", {"12 DUPONT"}, "12\\DUPONT", "Caractères interdits : \\", ""},
        {"empty", {"12 DUPONT"}, " ", "Le nom est vide.", ""},
        {"too long", {"12 DUPONT"}, QString(141, u'A'), "Nom trop long : 140 caractères au plus.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Calls applyScan directly because load() passes a plain name, while these cases need the
        // whole proposal with its origin and plate.
        test::ModelAccess::applyScan(*model, nullptr, {page(0, DocumentType::facture)}, {}, c.proposal);
        // Created after the scan is applied, so that it records only what setVehicle() emits and
        // not the signals of the loading.
        QSignalSpy notes(model.get(), &AppModel::vehicleNoteChanged);
        if (!c.typed.isEmpty()) {
            model->setVehicle(c.typed);
            // The signal is expected for every typed name, even where the note is empty both
            // before and after, as with the forbidden characters.
            EXPECT_FALSE(notes.isEmpty());
        }
        EXPECT_EQ(model->vehicleProblem(), c.problem);
        EXPECT_EQ(model->vehicleNote(), c.note);
        // The single page is kept and classified, so the name is the only thing that can block
        // generation here. The cases with a note but no problem must still allow it.
        EXPECT_EQ(model->review()->canGenerate(), c.problem.isEmpty());
    }
}

TEST_F(AppModelTest, DocumentNamesAddOwnTypesOnceInFirstForm) {
    // "facture" must add nothing because it matches a built-in type when case is ignored. "DEVIS
    // ATELIER" comes after "Devis atelier" and is dropped in favour of the first spelling. "Bon de
    // livraison" appears only on an excluded page and is still offered.
    load({page(0, "Devis atelier"), page(1, "facture"), page(2, "DEVIS ATELIER", true), page(3, ""),
          page(4, "Devis atelier"), page(5, "Bon de livraison", true)});
    // The user's own names follow the built-in ones, in the order in which the pages first use
    // them.
    QStringList expected = DocumentType::all();
    expected << "Devis atelier"
             << "Bon de livraison";
    EXPECT_EQ(model->review()->documentNames(), expected);
}

TEST_F(AppModelTest, FileNameTrimsOnlySpacesAndTabsOfTheCommonName) {
    load({page(0, "Facture"), page(1, "")}, QStringLiteral("  TRACTEUR 12  "));
    // The name is read both through fileName() and through the map that mapOf() returns, so that
    // the two routes cannot drift apart.
    EXPECT_EQ(model->pageList()->fileName(model->review()->pages()[0]),
              QStringLiteral("TRACTEUR 12 - Facture.pdf"));
    EXPECT_EQ(model->pageList()->mapOf(0)["fileName"].toString(),
              QStringLiteral("TRACTEUR 12 - Facture.pdf"));
    // The leading tab goes but the trailing newline stays, so the expected file name really
    // contains a line break before " - Facture.pdf". A general whitespace trim would remove it and
    // fail here.
    model->setVehicle(QStringLiteral("\tTRACTEUR 12\n"));
    EXPECT_EQ(model->pageList()->mapOf(0)["fileName"].toString(),
              QStringLiteral("TRACTEUR 12\n - Facture.pdf"));
}

TEST_F(AppModelTest, CurrentFollowsSelectionByPageIndex) {
    // The indices 4, 7 and 9 differ from the rows 0, 1 and 2, so code that confused a page's index
    // with its position would pick the wrong page or none.
    load({page(4, "Kbis"), page(7, "", false), page(9, "", true, true)});
    EXPECT_EQ(model->review()->selection(), 4) << "the first record is selected";

    model->review()->setSelection(7);
    ASSERT_TRUE(model->review()->current());
    EXPECT_EQ(model->review()->current()->index, 7);
    const CurrentPage& current = *model->review()->currentPage();
    // The number shown to the user counts from one: index 7 gives page 8.
    EXPECT_EQ(current.number(), 8);
    EXPECT_EQ(current.destination(), QStringLiteral("Choisissez le PDF de destination ci-dessous."));
    EXPECT_EQ(current.menuLabel(), QStringLiteral("Choisir un document…"));

    // Page 9 has no type either, so this also fixes the priority: an excluded page announces its
    // exclusion rather than asking for a destination.
    model->review()->setSelection(9);
    EXPECT_EQ(model->review()->currentPage()->destination(),
              QStringLiteral("Cette page sera écartée à l’export."));
    model->review()->setSelection(4);
    EXPECT_EQ(model->review()->currentPage()->destination(), QStringLiteral("TRACTEUR 12 - Kbis.pdf"));
    EXPECT_EQ(model->review()->currentPage()->menuLabel(), QStringLiteral("Kbis"));

    // 5 lies between existing indices, so a lookup that settled for the nearest page would be
    // caught. The selection is accepted, but no page becomes current.
    model->review()->setSelection(5);
    EXPECT_FALSE(model->review()->current()) << "no page has index 5";
    EXPECT_FALSE(model->review()->currentPage()->valid());
    EXPECT_EQ(model->pageList()->mapOf(5)["fileName"].toString(), QString());
}

TEST_F(AppModelTest, SetTypeRenamesTheGroupIgnoringCase) {
    // The three spellings of "Facture" form one group, and page 1 belongs to it although it is
    // excluded.
    load({page(0, "Facture"), page(1, "FACTURE", true), page(2, "facture"), page(3, "Kbis"), page(4, "")});
    model->review()->setSelection(2);
    // With true, each page whose type matches the current page's old type takes the new one. The
    // spaces around " Devis " are kept in the stored type, so setType() does not tidy its input.
    model->review()->setType(QStringLiteral(" Devis "), true);
    EXPECT_EQ(typeOf(0), QStringLiteral(" Devis "));
    EXPECT_EQ(typeOf(1), QStringLiteral(" Devis "));
    EXPECT_EQ(typeOf(2), QStringLiteral(" Devis "));
    EXPECT_EQ(typeOf(3), QStringLiteral("Kbis"));
    EXPECT_EQ(model->review()->selection(), 2);

    // With false only the selected page 2 changes; page 0, which shared its type a moment ago,
    // keeps " Devis ".
    model->review()->setType(QStringLiteral("Facture"), false);
    EXPECT_EQ(typeOf(0), QStringLiteral(" Devis "));
    EXPECT_EQ(typeOf(2), QStringLiteral("Facture"));

    // A page without a name renames only itself, even with renameGroup.
    model->review()->setSelection(4);
    model->review()->setType(QStringLiteral("Mandat"), true);
    EXPECT_EQ(typeOf(4), QStringLiteral("Mandat"));
    EXPECT_EQ(typeOf(3), QStringLiteral("Kbis"));
}

TEST_F(AppModelTest, ActionsWithoutCurrentPageDoNothing) {
    load({page(0, "Kbis"), page(1, "")});
    // Loading selects the first page, so the selection has to be cleared explicitly to reach the
    // case without a current page.
    model->review()->setSelection(-1);
    QSignalSpy pages(model->pageList(), &PageListModel::pagesEdited);
    model->review()->setType(QStringLiteral("Mandat"), true);
    model->review()->toggleExcluded();
    model->review()->rotate(90);
    EXPECT_EQ(pages.count(), 0);
    EXPECT_FALSE(model->busy());
}

TEST_F(AppModelTest, ToggleExcludedTwiceRestoresThePage) {
    load({page(0, "Kbis"), page(1, "")});
    // A copy, not a reference, since the record itself is about to be edited. Comparing whole
    // records at the end checks more than the excluded flag: the second toggle must leave no trace
    // of a correction. No selection is set because loading already selected page 0.
    const PageState before = model->review()->pages()[0];
    model->review()->toggleExcluded();
    EXPECT_TRUE(model->review()->pages()[0].excluded);
    EXPECT_TRUE(model->review()->pages()[0].corrected());
    model->review()->toggleExcluded();
    EXPECT_EQ(model->review()->pages()[0], before);
}

TEST_F(AppModelTest, UpdateChangesOnlyTheRecordWithThatIndex) {
    load({page(3, "Kbis"), page(8, "")});
    QSignalSpy pages(model->pageList(), &PageListModel::pagesEdited);
    // No record has index 5, so the edit must neither reach another page nor emit pagesEdited. The
    // next edit uses index 8, which is in row 1, and gives exactly one signal.
    model->pageList()->edit(5, [](PageState& p) { p.type = "Mandat"; });
    EXPECT_EQ(pages.count(), 0);
    model->pageList()->edit(8, [](PageState& p) { p.type = "Mandat"; });
    EXPECT_EQ(pages.count(), 1);
    EXPECT_EQ(typeOf(8), QStringLiteral("Mandat"));
    EXPECT_EQ(typeOf(3), QStringLiteral("Kbis"));
}

TEST_F(AppModelTest, RotateNeedsAnOpenDossier) {
    load({page(0, "")});
    // load() passes no dossier, so although a page is selected the request must leave its rotation
    // at 0 and start no job.
    model->review()->rotate(90);
    EXPECT_EQ(model->review()->pages()[0].rotation, 0);
    EXPECT_FALSE(model->busy());
}

TEST_F(AppModelTest, PageRowsShowStateTexts) {
    PageState damaged = page(4, "");
    damaged.damaged = true;
    PageState verso = page(5, "", true, true);
    verso.showThrough = true;
    // The last page is both blank and showThrough, and the expected text shows that the verso
    // wording wins over the blank one. Likewise the damaged page has no type, and its damage is
    // shown instead of the invitation to choose a document.
    load({page(0, "", true, true), page(1, "", true, false), page(2, "Kbis"), page(3, ""), damaged, verso});
    struct Row {
        int row;
        const char* title;
        const char* detail;
        const char* kind;
    };
    const Row rows[] = {{0, "Page 1  ·  À écarter", "Page blanche", "discarded"},
                        {1, "Page 2  ·  À écarter", "Écartée manuellement", "discarded"},
                        {2, "Page 3  ·  Conservée", "TRACTEUR 12 - Kbis.pdf", "classified"},
                        {3, "Page 4  ·  À classer", "Choisir un document", "unclassified"},
                        {4, "Page 5  ·  À classer", "Page endommagée dans le PDF", "unclassified"},
                        {5, "Page 6  ·  À écarter", "Verso (transparence)", "discarded"}};
    for (const Row& r : rows) {
        // get() takes a row, unlike mapOf(), which takes a page index. The pages are numbered from
        // 0 without gaps here, so the row can also serve as the expected pageIndex.
        const QVariantMap row = model->pageList()->get(r.row);
        SCOPED_TRACE(r.title);
        EXPECT_EQ(row["title"].toString(), QString::fromUtf8(r.title));
        EXPECT_EQ(row["detail"].toString(), QString::fromUtf8(r.detail));
        EXPECT_EQ(row["detailKind"].toString(), QString::fromUtf8(r.kind));
        EXPECT_EQ(row["pageIndex"].toInt(), r.row);
        EXPECT_EQ(row["thumbnail"].toString(), QString()) << "no thumbnail: the grey box";
        EXPECT_FALSE(row["hasThumbnail"].toBool());
    }
}

TEST_F(AppModelTest, PageListSignalsOnlyChangedRowsAndRoles) {
    load({page(0, "Kbis"), page(1, ""), page(2, "Facture")});
    PageListModel* list = model->pageList();
    // Both spies start after the load, so its own signals are not counted. The reset spy runs to
    // the end of the test: a reset would refresh every row and defeat the fine-grained updates
    // checked here.
    QSignalSpy changed(list, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(list, &QAbstractItemModel::modelReset);

    model->review()->setSelection(1);
    model->review()->toggleExcluded();
    // ASSERT rather than EXPECT, because the next lines index into the first recorded signal and
    // would read out of range without one.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 1);
    // The arguments of dataChanged are the first index, the last index and the list of roles. An
    // empty role list means in Qt that everything may have changed, so the expected roles have to
    // be named explicitly.
    QList<int> roles = changed[0][2].value<QList<int>>();
    EXPECT_TRUE(roles.contains(PageListModel::ExcludedRole));
    EXPECT_TRUE(roles.contains(PageListModel::TitleRole));
    EXPECT_TRUE(roles.contains(PageListModel::RevisionRole));
    EXPECT_FALSE(roles.contains(PageListModel::TypeRole));
    EXPECT_FALSE(roles.contains(PageListModel::ThumbnailRole));

    // A new common name changes every file name, and line 2 of classified pages only.
    changed.clear();
    model->setVehicle(QStringLiteral("PORTEUR 3"));
    // One signal per row, in row order. Row 1 has no type, so its second line does not show a file
    // name and its detail must not be reported, though its file name still depends on the common
    // name.
    ASSERT_EQ(changed.count(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(changed[row][0].toModelIndex().row(), row);
        roles = changed[row][2].value<QList<int>>();
        // The order of the roles in the signal is not part of what is checked. Sorting makes the
        // comparison independent of it, with DetailRole expected before FileNameRole as in their
        // numeric order.
        std::sort(roles.begin(), roles.end());
        if (row == 1)
            EXPECT_EQ(roles, QList<int>{PageListModel::FileNameRole});
        else
            EXPECT_EQ(roles, (QList<int>{PageListModel::DetailRole, PageListModel::FileNameRole}));
    }
    EXPECT_EQ(list->get(2)["detail"].toString(), QStringLiteral("PORTEUR 3 - Facture.pdf"));

    changed.clear();
    model->review()->setSelection(0); // selection is the model's, not a row's
    // Page 0 is already "Kbis", so setting the same type again must not emit anything.
    model->review()->setType(QStringLiteral("Kbis"), false);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(reset.count(), 0);
}

TEST_F(AppModelTest, FailedOpeningReturnsToThePreviousStageAndKeepsEverything) {
    struct Case {
        const char* name;
        AppModel::Stage before;
        AppModel::Stage after;
    };
    // The first three cases come back to where they started. Reading is not a stage to return to,
    // since nothing would be running there, so the last case falls back to Home.
    const Case cases[] = {{"from home", AppModel::Stage::Home, AppModel::Stage::Home},
                          {"from review", AppModel::Stage::Review, AppModel::Stage::Review},
                          {"from result", AppModel::Stage::Result, AppModel::Stage::Result},
                          {"from reading", AppModel::Stage::Reading, AppModel::Stage::Home}};
    load({page(0, "Kbis"), page(1, "")}, QStringLiteral("PORTEUR 3"));
    model->review()->setSelection(1);
    const std::vector<PageState> pages = model->review()->pages();
    const QString status = savedStatus();
    const QString path = garbageFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the error of the previous case; otherwise its identical message could satisfy the
        // check below even if this opening reported nothing.
        model->setError(QString());
        model->setStage(c.before);
        QSignalSpy stages(model.get(), &AppModel::stageChanged);
        model->opener()->open(path);
        // These checks come before any waiting, so they describe what open() sets up by itself:
        // the model is busy, in the Reading stage, at zero progress and showing the file's name
        // without its folder.
        EXPECT_TRUE(model->busy());
        EXPECT_EQ(model->stage(), AppModel::Stage::Reading);
        EXPECT_EQ(model->opener()->progress(), 0);
        EXPECT_EQ(model->opener()->progressText(), QStringLiteral("12 DUPONT AB-123-CD.pdf"));
        ASSERT_TRUE(test::waitUntilIdle(*model));
        EXPECT_EQ(model->stage(), c.after);
        EXPECT_EQ(model->error(), QStringLiteral("Ce fichier n’est pas un PDF."));
        EXPECT_TRUE(model->hasError());
        // The pages, name, selection and status were set once before the loop, so every failed
        // opening is compared with the same state and any gradual damage would show up.
        EXPECT_EQ(model->review()->pages(), pages);
        EXPECT_EQ(model->vehicle(), QStringLiteral("PORTEUR 3"));
        EXPECT_EQ(model->review()->selection(), 1);
        EXPECT_EQ(model->status(), status) << "the status line is still about what is shown";
    }
}

TEST_F(AppModelTest, CancelledReadingReturnsAtOnceToWhereTheUserWas) {
    load({page(0, "Kbis"), page(1, "")}, QStringLiteral("PORTEUR 3"));
    model->review()->setSelection(1);
    model->setStage(AppModel::Stage::Result);
    const std::vector<PageState> pages = model->review()->pages();
    // Taken before the opening, so that there is a visible status line for the cancelled reading
    // to preserve.
    const QString status = savedStatus();
    model->opener()->open(garbageFile());
    ASSERT_EQ(model->stage(), AppModel::Stage::Reading);
    // Set up before cancel(), so that an error raised during the call itself would be recorded
    // too.
    QSignalSpy errors(model.get(), &AppModel::errorChanged);
    model->opener()->cancel();
    EXPECT_EQ(model->stage(), AppModel::Stage::Result);
    EXPECT_FALSE(model->busy());
    // wait() runs the event loop and returns true as soon as the signal arrives, so false means
    // that no error came in 1.5 seconds. The file is not a PDF, so a reading whose result was
    // still accepted would have reported one.
    EXPECT_FALSE(errors.wait(1500)) << "the reading's outcome is dropped";
    EXPECT_EQ(model->stage(), AppModel::Stage::Result);
    EXPECT_EQ(model->review()->pages(), pages);
    EXPECT_EQ(model->vehicle(), QStringLiteral("PORTEUR 3"));
    EXPECT_EQ(model->review()->selection(), 1);
    EXPECT_EQ(model->status(), status);

    model->opener()->cancel(); // nothing to cancel
    EXPECT_EQ(model->stage(), AppModel::Stage::Result);
}

TEST_F(AppModelTest, RetypedFrontSideIsAPageLikeAny) {
    PageState front = page(0, "Carte grise");
    front.recto = true;
    load({front, page(1, "Facture")});
    model->review()->setSelection(0);
    // Differs from "Carte grise" in case alone, so the page still counts as the front side.
    // "Facture (2)" is another document and must clear the flag, or the page would keep being
    // treated as a front side under its new type.
    model->review()->setType(QStringLiteral("carte GRISE"), false);
    EXPECT_TRUE(model->review()->pages()[0].recto) << "the same document";
    model->review()->setType(QStringLiteral("Facture (2)"), false);
    EXPECT_FALSE(model->review()->pages()[0].recto);
}

TEST_F(AppModelTest, RequestsWhileBusyAreDropped) {
    const QString first = garbageFile(QStringLiteral("premier.pdf"));
    const QString second = garbageFile(QStringLiteral("second.pdf"));
    // The panel has a usable answer ready, so if choose() were not refused while busy, it would
    // have a second file to open.
    platform.pdf = second;
    model->opener()->open(QUrl::fromLocalFile(first).toString());
    ASSERT_TRUE(model->busy());
    model->opener()->open(second);
    model->opener()->choose();
    EXPECT_EQ(platform.pdfPanels, 0) << "no panel while busy";
    EXPECT_EQ(model->opener()->progressText(), QStringLiteral("premier.pdf"));
    // The spy starts when the model is already in Reading, so the return to Home is the one change
    // expected. A second request that had been queued would add its own changes of stage.
    QSignalSpy stages(model.get(), &AppModel::stageChanged);
    ASSERT_TRUE(test::waitUntilIdle(*model));
    EXPECT_EQ(stages.count(), 1) << "one job ran: back home once";

    // Idle again: the panel opens, and a cancelled panel changes nothing.
    platform.pdf.clear();
    model->opener()->choose();
    EXPECT_EQ(platform.pdfPanels, 1);
    EXPECT_FALSE(model->busy());
    platform.pdf = second;
    model->opener()->choose();
    EXPECT_TRUE(model->busy());
    EXPECT_EQ(model->opener()->progressText(), QStringLiteral("second.pdf"));
    // Waits for the last reading so that it does not outlast the test and its temporary files.
    ASSERT_TRUE(test::waitUntilIdle(*model));
}

TEST_F(AppModelTest, SavingNoOutputsReportsZero) {
    const QTemporaryDir target;
    // An empty folder stands for a cancelled panel. The panel is still shown, which is why its two
    // texts are recorded although the status does not change.
    platform.folder.clear();
    model->output()->saveAll();
    EXPECT_EQ(model->status(), QString()) << "a cancelled panel changes nothing";
    EXPECT_EQ(platform.folderPanels, (QStringList{QStringLiteral("Choisissez le dossier pour vos PDF."),
                                                  QStringLiteral("Enregistrer ici")}));
    platform.folder = target.path();
    model->output()->saveAll();
    ASSERT_TRUE(test::waitUntilIdle(*model));
    // No page was loaded, so there is nothing to write, yet the save completes and reports zero in
    // the singular, as French requires, followed by the chosen folder.
    EXPECT_EQ(model->status(), QStringLiteral("0 PDF enregistré dans ") + target.path());
}

TEST_F(AppModelTest, PanelsOpenWhereTheUserLastWas) {
    // Nothing yet: the platform's own default.
    model->opener()->choose();
    model->output()->saveAll();
    // The open panel follows the last scan, opened or not, from a path or a dropped URL.
    const QString scan = garbageFile();
    // The scan is given as a file URL, while the start folder expected below is a plain local
    // path, so the URL has to be converted before its folder is remembered.
    model->opener()->open(QUrl::fromLocalFile(scan).toString());
    ASSERT_TRUE(test::waitUntilIdle(*model));
    model->setError({});
    model->opener()->choose();
    // The folder panel follows the last folder saved to; a cancelled panel does not count.
    const QTemporaryDir target;
    platform.folder = target.path();
    model->output()->saveAll();
    ASSERT_TRUE(test::waitUntilIdle(*model));
    platform.folder.clear();
    // The first of these calls shows that the panel starts in the folder saved to. Its panel is
    // cancelled, and the second call shows that this did not make the model forget that folder.
    model->output()->saveAll();
    model->output()->saveAll();
    EXPECT_EQ(platform.pdfStarts, (QStringList{QString(), QFileInfo(scan).absolutePath()}));
    // One entry per saveAll(): the first two start without a folder because nothing had been saved
    // before either panel opened, and the last two start in the target.
    EXPECT_EQ(platform.folderStarts, (QStringList{QString(), QString(), target.path(), target.path()}));
}

TEST_F(AppModelTest, DestroyingTheModelRemovesTheSessionFolder) {
    const QString session = test::ModelAccess::session(*model);
    // The model only names its session folder, so the test creates it, with a subfolder and a file
    // inside. Removal must therefore be recursive, as a plain rmdir fails on a folder that is not
    // empty.
    ASSERT_TRUE(QDir().mkpath(session + "/RUN"));
    QFile file(session + "/RUN/a.pdf");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Closed before the model goes, because some systems, Windows among them, refuse to delete a
    // file that is still open.
    file.close();
    model.reset();
    EXPECT_FALSE(QFileInfo::exists(session));
}

} // namespace
