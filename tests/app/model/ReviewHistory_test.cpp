// Undo and redo of the review: sequences of edits taken back to where they started and done again,
// with the records and thumbnails restored exactly; the title read after a turn; the lock while a
// job runs; the history cleared by another scan.

#include "app/ModelHarness.h"
#include "model/ReviewHistory.h"

#include "support/TestPdf.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace folvan;

namespace {

// The index counts from 0 while the history's texts count from 1: page(2, "") appears as "la page
// 3". Rotation and skew start at 0.
PageState page(int index, const QString& type, bool excluded = false) {
    return PageState(index, type, excluded, false, 0, 0);
}

// Snapshots are compared by their pixels, so the image is filled with one colour: a new QImage
// holds uninitialised memory and two of them could differ by chance.
QImage image(QRgb colour) {
    QImage result(4, 6, QImage::Format_RGB32);
    result.fill(colour);
    return result;
}

// Records what the history puts back.
class Target : public ReviewTarget {
  public:
    // Only restorePages writes lastPages, so a test that finds a record here knows the history
    // itself handed it over, on undo, on redo or when a title is folded in.
    std::vector<PageSnapshot> lastPages;
    QString vehicle;
    void restorePages(const std::vector<PageSnapshot>& pages, bool) override { lastPages = pages; }
    void restoreVehicle(const QString& value) override { vehicle = value; }
};

} // namespace

TEST(ReviewHistory, TurnAndTheNameItsTitleGaveAreOneEdit) {
    test::application();
    Target target;
    ReviewHistory history(target);
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(history.undoText(), "Annuler");
    EXPECT_EQ(history.redoText(), "Rétablir");

    PageState upright = page(2, "");
    PageState turned = upright;
    turned.rotation = 90;
    PageState named = turned;
    named.type = "Facture";
    // Each edit is given as two snapshots, the page before and the page after, record and
    // thumbnail together; undo puts back the first and redo the second.
    history.turned({upright, image(qRgb(1, 1, 1))}, {turned, image(qRgb(2, 2, 2))});
    history.setLocked(true); // the title is being read
    EXPECT_FALSE(history.canUndo());
    // The lock refuses the undo but does not hide the edit: the text still names it.
    EXPECT_EQ(history.undoText(), "Annuler « Tourner la page 3 »");
    // The state before the title equals the state after the turn, and no other edit lies between,
    // so the name joins the turn. The count stays 1, and one undo goes from named straight to
    // upright.
    history.titled({turned, image(qRgb(2, 2, 2))}, {named, image(qRgb(2, 2, 2))});
    history.setLocked(false);
    EXPECT_EQ(history.count(), 1);
    EXPECT_EQ(target.lastPages.front().page, named);

    history.undo();
    EXPECT_EQ(target.lastPages.front().page, upright);
    EXPECT_EQ(target.lastPages.front().thumb, image(qRgb(1, 1, 1)));
    EXPECT_EQ(history.redoText(), "Rétablir « Tourner la page 3 »");
    history.redo();
    EXPECT_EQ(target.lastPages.front().page, named);

    // A name found after another edit is an edit of its own.
    history.turned({named, {}}, {upright, {}});
    // The exclusion of another page comes between the turn and its title, so the title can no
    // longer join the turn: one edit from above, then turn, exclusion and title make 4.
    history.excluded({page(0, "Kbis"), {}}, {page(0, "Kbis", true), {}});
    history.titled({upright, {}}, {named, {}});
    EXPECT_EQ(history.count(), 4);
    EXPECT_EQ(history.undoText(), "Annuler « Classer la page 3 en Facture »");
    history.undo();
    EXPECT_EQ(history.undoText(), "Annuler « Écarter la page 1 »");
}

TEST(ReviewHistory, KeystrokesInARowMakeOneEditOfTheCommonName) {
    test::application();
    Target target;
    ReviewHistory history(target);
    // The second call starts from the value the first one ended with, so both become one edit from
    // "12 DUP" to "12 DUPON"; the undo skips "12 DUPO".
    history.vehicleEdited("12 DUP", "12 DUPO");
    history.vehicleEdited("12 DUPO", "12 DUPON");
    EXPECT_EQ(history.count(), 1);
    EXPECT_EQ(history.undoText(), "Annuler « Modifier le nom commun »");
    history.undo();
    EXPECT_EQ(target.vehicle, "12 DUP");
    history.redo();
    EXPECT_EQ(target.vehicle, "12 DUPON");
    // Typed back to where it was: nothing left to take back.
    history.vehicleEdited("12 DUPON", "12 DUP");
    // The last keystroke still joins the edit, even after an undo and a redo. Its start and end
    // are now both "12 DUP", so it is dropped rather than kept as an undo that changes nothing.
    EXPECT_EQ(history.count(), 0);
    EXPECT_FALSE(history.canUndo());
}

class ReviewHistoryModel : public ::testing::Test, public test::ModelFixture {
  protected:
    // Puts the model in the state a finished scan leaves, without running one. The PDF needs as
    // many pages as there are records, because each thumbnail is drawn from it.
    void load(std::vector<PageState> pages) {
        const QString path = folvan::testing::writeFile(
            files.path(), "12 DUPONT AB-123-CD.pdf",
            folvan::testing::vectorPdf(std::vector<folvan::testing::VectorPage>(pages.size())));
        auto dossier = std::make_shared<Dossier>(path);
        QHash<int, QImage> thumbs;
        for (const PageState& p : pages)
            thumbs.insert(p.index, dossier->image(p, 240));
        // The records are moved into the model here, so the loop that draws the thumbnails has to
        // come first.
        test::ModelAccess::applyScan(*model, dossier, std::move(pages), thumbs, "12 DUPONT AB-123-CD");
    }
    struct State {
        std::vector<PageState> pages;
        QHash<int, QImage> thumbs;
        QString vehicle;
        // Compares member by member, thumbnails by their pixels, so a page drawn again with the
        // same content counts as restored.
        bool operator==(const State&) const = default;
    };
    State state() const { return {model->review()->pages(), model->thumbnails().images(), model->vehicle()}; }
    QTemporaryDir files;
};

TEST_F(ReviewHistoryModel, EveryEditUndoneEndsWhereTheReviewStartedAndRedoneWhereItEnded) {
    // "Facture" and "facture" differ in case only and form one group, which the rename below
    // relies on. Page 3 starts excluded, so toggling it gives a "Rétablir" edit.
    load({page(0, "Facture"), page(1, "facture"), page(2, ""), page(3, "Kbis", true)});
    ReviewHistory& history = *model->review()->history();
    const State start = state();
    QStringList done;

    model->review()->setSelection(0);
    model->review()->rotate(90);
    ASSERT_FALSE(model->busy()) << "a named page reads no title";
    // The turned thumbnail arrives after rotate returns; without this wait, the end state could be
    // captured with the old image and the comparison after the redo would mean nothing.
    ASSERT_TRUE(test::waitForThumbnails(*model));
    ASSERT_NE(model->thumbnails().images().value(0), start.thumbs.value(0));
    model->review()->setSelection(1);
    model->review()->toggleExcluded();
    model->review()->setSelection(0);
    model->review()->setType("Mandat", true);
    model->review()->setSelection(3);
    model->review()->toggleExcluded();
    model->setVehicle("12 DUPONT AB-123-C");
    model->setVehicle("12 DUPONT AB-123-");
    model->review()->setSelection(2);
    model->review()->setType("Contrat", false);
    model->review()->setType("Contrat", false); // no change, no edit
    const State end = state();
    EXPECT_EQ(end.pages[0].type, "Mandat");
    EXPECT_EQ(end.pages[1].type, "Mandat") << "renamed with its group, excluded as it is";
    EXPECT_EQ(model->review()->selection(), 2) << "edits leave the selection alone";

    // Newest first, the order in which undo meets them. The two setVehicle calls share one entry
    // and the repeated setType has none, which leaves six.
    const QStringList expected{"Annuler « Classer la page 3 en Contrat »",
                               "Annuler « Modifier le nom commun »",
                               "Annuler « Rétablir la page 4 »",
                               "Annuler « Renommer 2 pages en Mandat »",
                               "Annuler « Écarter la page 2 »",
                               "Annuler « Tourner la page 1 »"};
    while (history.canUndo()) {
        done << history.undoText();
        history.undo();
    }
    EXPECT_EQ(done, expected);
    EXPECT_TRUE(state() == start) << "records, thumbnails and common name as they were";
    EXPECT_EQ(model->review()->selection(), 0) << "the page of the edit taken back is shown";
    EXPECT_EQ(model->pageList()->get(0)["rotation"].toInt(), 0);

    while (history.canRedo())
        history.redo();
    EXPECT_TRUE(state() == end);
    EXPECT_EQ(history.redoText(), "Rétablir");

    // Half way back, then a new edit: what was undone cannot be redone any more.
    for (int i = 0; i < 3; ++i)
        history.undo();
    // Three of the six edits are undone, leaving the turn, the first exclusion and the rename. The
    // new exclusion goes on top of these and drops the three that could be redone.
    model->review()->setSelection(2);
    model->review()->toggleExcluded();
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.undoText(), "Annuler « Écarter la page 3 »");

    // Another scan starts with no history.
    load({page(0, "Facture")});
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.count(), 0);
}
