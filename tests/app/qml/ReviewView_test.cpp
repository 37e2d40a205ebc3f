/*
 * Drives the review screen with clicks and keys and checks both what it shows and what reaches the
 * model. ReviewView's show() loads hand-made page states without a dossier, which is enough for
 * texts, colours, selection and menus. ReviewOnScan's showScan() writes a PDF and opens it, for
 * the tests that render, turn or create. Input goes in through the window, and the results are
 * read from the QML items or from model().review(), which holds the pages, the selection and the
 * edits. Menus and sheets take time to open, so a test waits for one to be shown before typing
 * into it.
 */
#include "app/ScreenFixture.h"
#include "qml/Palette.h"
#include "qml/Theme.h"
#include "support/TestPdf.h"

#include <FolvanCore/DocumentType.h>
#include <FolvanCore/Dossier.h>

#include <QAccessible>
#include <QSet>
#include <QTemporaryDir>
#include <functional>

#include <gtest/gtest.h>

using namespace folvan;
using namespace folvan::testing;

namespace {

// The expected file names are built from this common name, as in vehicle + " - Facture.pdf".
const QString vehicle = QStringLiteral("12 DUPONT AB-123-CD");

// A classified page, a blank verso set aside, a page still to classify, a page set aside by hand.
std::vector<PageState> fourPages() {
    // The first flag sets the page aside and the second marks it blank: (true, true) reads "Page
    // blanche", (true, false) "Écartée manuellement". An empty type on a kept page means it is
    // still to classify. Indexes start at 0, the page numbers on screen at 1.
    return {PageState(0, "Facture", false, false, 0, 0), PageState(1, "", true, true, 0, 0),
            PageState(2, "", false, false, 0, 0), PageState(3, "Kbis", true, false, 0, 0)};
}

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// Compares the four channels with a tolerance, since a colour may be rounded on its way through
// QML. An alpha of 0.08 held in eight bits is 20/255, about 0.078, and still matches. Alpha counts
// too, so a transparent background differs from a tinted one.
bool sameColor(const QColor& a, const QColor& b) {
    return std::abs(a.redF() - b.redF()) < 0.01 && std::abs(a.greenF() - b.greenF()) < 0.01 &&
           std::abs(a.blueF() - b.blueF()) < 0.01 && std::abs(a.alphaF() - b.alphaF()) < 0.01;
}

} // namespace

class ReviewView : public ScreenFixture {
  protected:
    // Can be called again within a test to replace the pages. The view is then already shown and
    // the wait ends at once, so settle() is what lets the items catch up with the new pages.
    void show(std::vector<PageState> pages, QHash<int, QImage> thumbs = {}) {
        test::ModelAccess::applyScan(model(), nullptr, std::move(pages), std::move(thumbs), vehicle);
        ASSERT_TRUE(waitUntil([&] { return shown("reviewView"); }));
        settle();
    }
    QList<QQuickItem*> rows() { return items("pageRow"); }
};

TEST_F(ReviewView, RowsShowStateWordDetailAndColours) {
    // Thumbnails are keyed by page index, and only page 0 is given one, so the rows can be
    // compared with and without a picture.
    QImage thumb(24, 34, QImage::Format_RGB32);
    thumb.fill(Qt::white);
    show(fourPages(), {{0, thumb}});
    const QList<QQuickItem*> list = rows();
    ASSERT_EQ(list.size(), 4);

    struct Expected {
        QString line1, line2;
        QColor line2Color, background;
    };
    // The expected colours come from Palette and Theme, so a change of shade there does not break
    // the test. Both pages set aside share one red, and only the second line tells a blank page
    // from one discarded by hand.
    const Expected expected[] = {
        {"Page 1  ·  Conservée", vehicle + " - Facture.pdf", Palette::green(), QColor(Qt::transparent)},
        {"Page 2  ·  À écarter", "Page blanche", Theme::red(), withAlpha(Theme::red(), 0.08)},
        {"Page 3  ·  À classer", "Choisir un document", Palette::amber(), Palette::amberBack()},
        {"Page 4  ·  À écarter", "Écartée manuellement", Theme::red(), withAlpha(Theme::red(), 0.08)},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(textBelow(list[i], "pageLine1"), expected[i].line1);
        EXPECT_EQ(textBelow(list[i], "pageLine2"), expected[i].line2);
        EXPECT_EQ(colorBelow(list[i], "pageLine2"), expected[i].line2Color);
        EXPECT_TRUE(sameColor(list[i]->property("color").value<QColor>(), expected[i].background));
    }
    EXPECT_EQ(textBelow(list[1], "pageFixes"), "<none>") << "the blank label is not said twice";

    // The first page has its thumbnail; the others show the grey box.
    QQuickItem* image = ItemFinder::findBelow(list[0], "thumbnail", true);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->property("status").toInt(), 1) << "Image.Ready";
    QQuickItem* missing = ItemFinder::findBelow(list[2], "thumbnail", true);
    ASSERT_NE(missing, nullptr);
    // Any status but Ready passes here: the test does not depend on how the image reports that it
    // has no picture.
    EXPECT_NE(missing->property("status").toInt(), 1);
}

TEST_F(ReviewView, NameBarShowsTheCommonNameAndTypingWritesIt) {
    show(fourPages());
    EXPECT_EQ(text("vehicleField"), vehicle);
    EXPECT_EQ(text("sourceLine"), "Source · ") << "no dossier open";
    click("vehicleField");
    // The click may put the caret inside the name; End makes sure that " B" is added after it.
    key(Qt::Key_End);
    type(" B");
    // The model has the new name without Return or a change of focus.
    EXPECT_EQ(model().vehicle(), vehicle + " B");
}

// A name that cannot name the files marks the field and says which characters are refused; a name read
// from the pages says so under the field until the user changes it.
TEST_F(ReviewView, NameBarMarksARefusedNameAndNotesANameReadFromThePages) {
    show(fourPages());
    EXPECT_EQ(item("vehicleField")->property("placeholderText").toString(), "Numéro, nom et immatriculation");
    EXPECT_FALSE(shown("vehicleProblem"));
    EXPECT_FALSE(shown("vehicleRefusedFrame"));
    EXPECT_FALSE(shown("vehicleNote"));
    click("vehicleField");
    key(Qt::Key_End);
    // Five characters, with the slash typed twice. The message names each refused character once,
    // in the order met: "/ :".
    type("/A:B/");
    EXPECT_EQ(text("vehicleProblem"), "Caractères interdits : / :");
    EXPECT_TRUE(shown("vehicleRefusedFrame"));
    EXPECT_EQ(color("vehicleField"), Theme::red());
    // Takes back the five characters typed above, which leaves the accepted name and clears both
    // marks.
    for (int i = 0; i < 5; ++i)
        key(Qt::Key_Backspace);
    EXPECT_FALSE(shown("vehicleProblem"));
    EXPECT_FALSE(shown("vehicleRefusedFrame"));

    // The true in the proposal marks the name as read from the pages. show() passes a plain string
    // instead, which is why no note appeared earlier in this test.
    test::ModelAccess::applyScan(model(), nullptr, fourPages(), {},
                                 Naming::VehicleProposal{"TRANSPORTS DUPONT AB-123-CD", true});
    settle();
    EXPECT_EQ(text("vehicleField"), "TRANSPORTS DUPONT AB-123-CD");
    EXPECT_EQ(text("vehicleNote"), "Nom lu dans les pages du scan : vérifiez-le.");
    click("vehicleField");
    // Home puts "12 " in front of the name. The text that was read is still there in full, yet
    // this edit is enough to remove the note.
    key(Qt::Key_Home);
    type("12 ");
    EXPECT_FALSE(shown("vehicleNote"));
}

TEST_F(ReviewView, DetailPanelFollowsTheStateOfTheCurrentPage) {
    show(fourPages());
    // A new scan starts on its first page, so nothing has to be selected here.
    EXPECT_EQ(text("previewTitle"), "Aperçu · Page 1");
    EXPECT_EQ(text("destinationLine"), vehicle + " - Facture.pdf");
    EXPECT_EQ(color("destinationLine"), Palette::ink());
    EXPECT_EQ(text("documentMenuButton"), "Facture");
    EXPECT_TRUE(enabled("documentMenuButton"));
    EXPECT_EQ(text("toggleButton"), "Écarter la page");
    EXPECT_EQ(need("rotateLeftButton")->property("help").toString(),
              "Tourner la page d’un quart de tour vers la gauche");
    EXPECT_EQ(need("rotateRightButton")->property("help").toString(),
              "Tourner la page d’un quart de tour vers la droite (deux fois pour la retourner)");
    EXPECT_EQ(text("zoomButton"), "Agrandir");

    // A discarded page: menu disabled, red destination, green "Rétablir la page".
    model().review()->setSelection(1);
    settle();
    EXPECT_EQ(text("previewTitle"), "Aperçu · Page 2");
    EXPECT_EQ(text("destinationLine"), "Cette page sera écartée à l’export.");
    EXPECT_EQ(color("destinationLine"), Theme::red());
    EXPECT_FALSE(enabled("documentMenuButton"));
    EXPECT_EQ(text("toggleButton"), "Rétablir la page");

    // Restoring it turns the button into "Écarter la page"; the page has no document yet.
    click("toggleButton");
    // fourPages() gives page 2 no type, so once restored it is a page to classify and the menu
    // asks for a document.
    EXPECT_FALSE(model().review()->current()->excluded);
    EXPECT_EQ(text("toggleButton"), "Écarter la page");
    EXPECT_EQ(text("documentMenuButton"), "Choisir un document…");
    EXPECT_TRUE(enabled("documentMenuButton"));
    EXPECT_EQ(text("destinationLine"), "Choisissez le PDF de destination ci-dessous.");
    EXPECT_EQ(color("destinationLine"), Palette::ink());
}

TEST_F(ReviewView, ArrowKeysMoveThroughThePagesAndTheListFollowsTheSelection) {
    show(fourPages());
    EXPECT_EQ(model().review()->selection(), 0);
    key(Qt::Key_Down);
    EXPECT_EQ(model().review()->selection(), 1);
    // Two steps take the selection from 1 to 3, the last index; the next Down must leave it there
    // instead of wrapping to 0.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(model().review()->selection(), 3);
    key(Qt::Key_Down);
    EXPECT_EQ(model().review()->selection(), 3) << "the last page stays current";
    key(Qt::Key_Up);
    EXPECT_EQ(model().review()->selection(), 2);
    key(Qt::Key_Home);
    EXPECT_EQ(model().review()->selection(), 0);
    key(Qt::Key_End);
    EXPECT_EQ(model().review()->selection(), 3);
    key(Qt::Key_PageUp); // the four rows show at once: a page up goes to the first
    EXPECT_EQ(model().review()->selection(), 0);
    key(Qt::Key_PageDown);
    EXPECT_EQ(model().review()->selection(), 3);
    click("pageRow"); // the first row
    EXPECT_EQ(model().review()->selection(), 0);
}

TEST_F(ReviewView, DocumentMenuListsTheNamesAndSetsTheType) {
    show(fourPages());
    model().review()->setSelection(2);
    settle();
    click("documentMenuButton");
    ASSERT_TRUE(waitUntil([&] { return shown("renameItem"); }));
    // The menu's entries: the document names in order, then the name sheet's entry.
    QStringList entries;
    // The entries are compared as a whole list, so a missing, added or moved name fails. "Autre
    // document…" has an object name of its own and is not among them.
    for (QQuickItem* entry : items("documentMenuItem"))
        entries << entry->property("text").toString();
    EXPECT_EQ(entries, model().review()->documentNames());
    EXPECT_EQ(text("renameItem"), "Autre document…");

    // Every document entry has the same object name, so the wanted one is found by its text and
    // clicked by position.
    QQuickItem* mandat = nullptr;
    for (QQuickItem* entry : items("documentMenuItem")) {
        if (entry->property("text").toString() == "Mandat")
            mandat = entry;
    }
    ASSERT_NE(mandat, nullptr);
    // The mouse event needs window coordinates, so the centre of the entry is mapped from its own
    // frame to the scene.
    const QPointF centre = mandat->mapToScene(QPointF(mandat->width() / 2, mandat->height() / 2));
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    // Choosing an entry closes the menu. Waiting for that keeps the second click on the button
    // below from meeting a menu that is still open.
    ASSERT_TRUE(waitUntil([&] { return !shown("renameItem"); }));
    EXPECT_EQ(model().review()->current()->type, "Mandat");
    EXPECT_EQ(text("documentMenuButton"), "Mandat");

    // The last entry opens the name sheet.
    click("documentMenuButton");
    ASSERT_TRUE(waitUntil([&] { return shown("renameItem"); }));
    click("renameItem");
    ASSERT_TRUE(waitUntil([&] { return shown("nameField"); }));
}

TEST_F(ReviewView, CreateButtonLabelFollowsTheNumberOfDocuments) {
    struct Case {
        const char* name;
        std::vector<PageState> pages;
        QString label;
        bool enabled;
    };
    // The label counts the PDFs to be made: the different types among the kept pages, capitals
    // ignored, plus one when a page is still to classify. "Facture" and "facture" give one;
    // Facture, Kbis and Mandat give three, as the discarded Carte grise does not count; Facture
    // with a page to classify gives 1 + 1 = 2. One PDF is named without a number, and with none
    // the button is disabled.
    const Case cases[] = {
        // Pages without a document make one of their own, after a question.
        {"a page to classify alone", {PageState(0, "", false, false, 0, 0)}, "Créer le PDF", true},
        {"nothing kept", {PageState(0, "Facture", true, false, 0, 0)}, "Créer les PDF", false},
        {"one document over two pages",
         {PageState(0, "Facture", false, false, 0, 0), PageState(1, "facture", false, false, 0, 0)},
         "Créer le PDF",
         true},
        {"three documents",
         {PageState(0, "Facture", false, false, 0, 0), PageState(1, "Kbis", false, false, 0, 0),
          PageState(2, "Mandat", false, false, 0, 0), PageState(3, "Carte grise", true, false, 0, 0)},
         "Créer les 3 PDF",
         true},
        {"one document and one page to classify",
         {PageState(0, "Facture", false, false, 0, 0), PageState(1, "", false, false, 0, 0)},
         "Créer les 2 PDF",
         true},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, since all of them run through the same two checks.
        SCOPED_TRACE(c.name);
        show(c.pages);
        EXPECT_EQ(text("createButton"), c.label);
        EXPECT_EQ(enabled("createButton"), c.enabled);
    }
}

// "Créer" with pages to classify asks first; "Annuler" leaves the review as it was.
TEST_F(ReviewView, CreatingWithPagesToClassifyAsksFirst) {
    show(fourPages());
    click("createButton");
    ASSERT_TRUE(waitUntil([&] { return shown("unsortedCreateButton"); }));
    // The alert is looked up as a plain QObject and its question read from the title property.
    // Pages 2 and 3 both lack a document, but page 2 is set aside, so the question speaks of a
    // single page.
    const QObject* alert = window()->findChild<QObject*>("unsortedAlert");
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->property("title").toString(),
              "La page à classer sera enregistrée dans « " + vehicle + " - À classer.pdf ». Créer les PDF ?");
    click("cancelUnsortedButton");
    ASSERT_TRUE(waitUntil([&] { return !shown("unsortedCreateButton"); }));
    // The stage alone would not show that creation had begun in the background, so busy() is
    // checked as well.
    EXPECT_EQ(model().stage(), AppModel::Stage::Review);
    EXPECT_FALSE(model().busy());
}

TEST_F(ReviewView, FooterShowsTheSummaryOrTheStatus) {
    show(fourPages());
    EXPECT_EQ(text("footerText"), "1 page à classer");
    // Page 3 is the only one to classify. Once it is a Mandat, pages 1 and 3 are kept and pages 2
    // and 4 discarded, which gives the "2" and "2" of the summary.
    model().review()->setSelection(2);
    model().review()->setType("Mandat", false);
    settle();
    EXPECT_EQ(text("footerText"), "2 pages conservées   ·   2 écartées");
    // An empty common name takes the place of the summary, even with every kept page classified.
    model().setVehicle("");
    settle();
    EXPECT_EQ(text("footerText"), "Vérifiez le nom commun des fichiers.");
}

TEST_F(ReviewView, ZoomOpensFromTheButtonAndFromAClickOnThePreviewAndEscapeClosesIt) {
    show(fourPages());
    click("zoomButton");
    ASSERT_TRUE(waitUntil([&] { return shown("zoomTitle"); }));
    EXPECT_EQ(text("zoomTitle"), "Aperçu · Page 1");
    EXPECT_EQ(text("closeZoomButton"), "Fermer");
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !shown("zoomTitle"); }));

    // Works only if closing the sheet gave the keyboard back to the list. It also moves to page 2,
    // so the next title shows that the sheet opens on the current page and not on the one shown
    // before.
    key(Qt::Key_Down);
    click("previewImage");
    ASSERT_TRUE(waitUntil([&] { return shown("zoomTitle"); }));
    EXPECT_EQ(text("zoomTitle"), "Aperçu · Page 2");
    click("closeZoomButton");
    ASSERT_TRUE(waitUntil([&] { return !shown("zoomTitle"); }));
    key(Qt::Key_Down);
    EXPECT_EQ(model().review()->selection(), 2) << "the list has the keyboard again";
}

// The review on a real scan, so that previews render and pages turn.
class ReviewOnScan : public ReviewView {
  protected:
    // Writes a PDF with one page per state, so that each state's index has a page behind it. The
    // size is read before the vector is moved into the model. The file stays in the temporary
    // folder while the dossier is in use.
    void showScan(std::vector<PageState> pages) {
        ASSERT_TRUE(files.isValid());
        const QString path = writeFile(files.path(), "12 DUPONT AB-123-CD.pdf",
                                       vectorPdf(std::vector<VectorPage>(pages.size())));
        test::ModelAccess::applyScan(model(), std::make_shared<Dossier>(path), std::move(pages), {}, vehicle);
        ASSERT_TRUE(waitUntil([&] { return shown("reviewView"); }));
        settle();
    }
    // A missing item gives a default size, so the comparison fails without a null pointer being
    // followed.
    QSizeF size(const char* name) {
        QQuickItem* found = need(name);
        return found ? found->size() : QSizeF();
    }
    // The current upright page turned from the keyboard, once per key (a quarter turn right, then two
    // left), then discarded.
    void turnAndDiscardByKeys() {
        // Needs a current page at rotation 0 that is not discarded. The angle wraps within a full
        // turn: 0 + 90 is 90, then two quarter turns left give -90, kept as 270. Delete switches
        // the page between kept and discarded, so callers press it again to restore the page.
        key(Qt::Key_R, Qt::ControlModifier);
        EXPECT_EQ(model().review()->current()->rotation, 90);
        key(Qt::Key_L, Qt::ControlModifier);
        key(Qt::Key_L, Qt::ControlModifier);
        EXPECT_EQ(model().review()->current()->rotation, 270);
        key(Qt::Key_Delete);
        EXPECT_TRUE(model().review()->current()->excluded);
    }
    QTemporaryDir files;
};

TEST_F(ReviewOnScan, EnlargedPreviewOpensFittedZoomsAndMovesThroughThePages) {
    showScan({PageState(0, "Facture", false, false, 0, 0), PageState(1, "Kbis", false, false, 0, 0)});
    // With the sheet closed this key opens it; once open, the same key zooms in. The picture must
    // be ready, status 1, before its size can serve as the reference for the steps below.
    key(Qt::Key_Plus, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil(
        [&] { return shown("zoomPicture") && item("zoomPicture")->property("status").toInt() == 1; }));
    EXPECT_EQ(text("zoomTitle"), "Aperçu · Page 1");
    const QSizeF view = size("zoomView");
    const QSizeF fitted = size("zoomPicture");
    // Fitted: the whole A4 page in the view, touching its top and bottom.
    EXPECT_LE(fitted.width(), view.width() + 0.5);
    EXPECT_NEAR(fitted.height(), view.height(), 0.5);
    // The percentage is the picture's height over 1900, so a picture 950 high would read "50 %".
    // It is worked out from the measured height, since the fitted size depends on the window.
    EXPECT_EQ(text("zoomPercent"), QString::number(qRound(fitted.height() / 1900 * 100)) + " %");
    // There is nothing to fit while the page is already fitted; the button comes on once the zoom
    // differs.
    EXPECT_FALSE(enabled("fitButton"));

    // Each step multiplies or divides by 1.25. From a fitted height of 800, one step in gives 1000
    // and two steps out give 800, then 640, which is 800 / 1.25.
    key(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_NEAR(size("zoomPicture").height(), fitted.height() * 1.25, 0.5);
    key(Qt::Key_Minus, Qt::ControlModifier);
    key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(size("zoomPicture").height(), fitted.height() / 1.25, 0.5);
    EXPECT_TRUE(enabled("fitButton"));
    key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_NEAR(size("zoomPicture").height(), fitted.height(), 0.5);

    // The arrows move to the next and previous page inside the sheet, and the list follows.
    key(Qt::Key_Right);
    EXPECT_EQ(text("zoomTitle"), "Aperçu · Page 2");
    EXPECT_EQ(model().review()->selection(), 1);
    // Moving to another page loads another picture, so its status is awaited again.
    ASSERT_TRUE(waitUntil([&] { return item("zoomPicture")->property("status").toInt() == 1; }));
    key(Qt::Key_Right);
    EXPECT_EQ(model().review()->selection(), 1) << "the last page stays";
    key(Qt::Key_Up);
    EXPECT_EQ(text("zoomTitle"), "Aperçu · Page 1");
    // The page seen enlarged is turned and discarded there, as in the list.
    turnAndDiscardByKeys();
    EXPECT_TRUE(shown("zoomTitle"));
    EXPECT_FALSE(enabled("zoomDocumentButton")) << "a discarded page has no document";
    // The shortcut must respect the disabled button: no menu opens for a discarded page.
    key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_FALSE(shown("renameItem"));
    // The second Delete restores the page. Its type outlived the discard, so the button reads
    // "Facture" again.
    key(Qt::Key_Delete);

    // The document is chosen there too, with the review's menu and its type-ahead; the list follows.
    EXPECT_EQ(text("zoomDocumentButton"), "Facture  ▾");
    key(Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return shown("renameItem"); }));
    QStringList entries;
    for (QQuickItem* entry : items("documentMenuItem"))
        entries << entry->property("text").toString();
    EXPECT_EQ(entries, model().review()->documentNames());
    type("ma");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !shown("renameItem"); }));
    EXPECT_EQ(model().review()->current()->type, "Mandat");
    EXPECT_EQ(text("zoomDocumentButton"), "Mandat  ▾");
    // The button under the sheet shows the same page, so it must change together with the one in
    // the sheet.
    EXPECT_EQ(text("documentMenuButton"), "Mandat");
    // "Autre document…" opens the name sheet over the enlarged page, which stays for the next page.
    click("zoomDocumentButton");
    ASSERT_TRUE(waitUntil([&] { return shown("renameItem"); }));
    click("renameItem");
    ASSERT_TRUE(waitUntil([&] { return shown("nameField"); }));
    // Escape closes only the topmost sheet: the name sheet goes and the enlarged page stays. The
    // last Escape of the test then closes the enlarged page.
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !shown("nameField"); }));
    EXPECT_TRUE(shown("zoomTitle"));
    key(Qt::Key_Right);
    EXPECT_EQ(text("zoomTitle"), "Aperçu · Page 2");

    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !shown("zoomTitle"); }));
}

TEST_F(ReviewOnScan, KeyboardTurnsDiscardsNamesAndCreates) {
    showScan({PageState(0, "Facture", false, false, 0, 0), PageState(1, "Kbis", false, false, 0, 0)});
    // Down and back up shows that the list has the keyboard, and leaves page 1 current for the
    // turns that follow.
    key(Qt::Key_Down);
    EXPECT_EQ(model().review()->selection(), 1);
    key(Qt::Key_Up);
    EXPECT_EQ(model().review()->selection(), 0);

    turnAndDiscardByKeys();
    EXPECT_EQ(text("toggleButton"), "Rétablir la page");
    // The page was discarded by the helper, so this Delete restores it; otherwise it would be
    // missing from the PDFs created at the end.
    key(Qt::Key_Delete);
    EXPECT_FALSE(model().review()->current()->excluded);

    // The tooltips name the shortcuts.
    EXPECT_EQ(need("rotateLeftButton")->property("tip").toString(),
              "Tourner la page d’un quart de tour vers la gauche (Ctrl+L)");

    // F2 opens the name sheet, Ctrl+D the document menu; Escape closes each.
    key(Qt::Key_F2);
    ASSERT_TRUE(waitUntil([&] { return shown("nameField"); }));
    key(Qt::Key_Escape);
    // Each popup must be gone before the next shortcut is sent, or the key would reach the popup
    // instead of the list.
    ASSERT_TRUE(waitUntil([&] { return !shown("nameField"); }));
    key(Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return shown("renameItem"); }));
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !shown("renameItem"); }));
    // Typing in the document menu picks the name it begins: "ma" is Mandat, not Facture.
    key(Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return shown("renameItem"); }));
    type("ma");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !shown("renameItem"); }));
    EXPECT_EQ(model().review()->current()->type, "Mandat");

    // Keys typed in the common name stay there.
    click("vehicleField");
    // In the list this key discards the page. In the field it finds nothing after the caret, as
    // the name ends up one character short and that one is Backspace's.
    key(Qt::Key_Delete);
    key(Qt::Key_End);
    key(Qt::Key_Backspace);
    EXPECT_EQ(model().vehicle(), vehicle.left(vehicle.size() - 1));
    EXPECT_FALSE(model().review()->current()->excluded);

    // Both pages are kept and classified by now, so creation starts without the question about
    // pages to classify. The long limit leaves time for the PDFs to be written.
    key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return model().stage() == AppModel::Stage::Result; }, 60000));
}

TEST_F(ReviewView, DocumentMenuTicksTheCurrentTypeAndListsOtherNamesAfterASeparator) {
    // "facture" differs from a listed name only in capitals. "Facture (2)" and "Contrat de
    // location" are not in DocumentType::all(), so they must appear after it, in page order.
    show({PageState(0, "facture", false, false, 0, 0), PageState(1, "Facture (2)", false, false, 0, 0),
          PageState(2, "Contrat de location", false, false, 0, 0)});
    key(Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return shown("renameItem"); }));
    const QList<QQuickItem*> entries = items("documentMenuItem");
    QStringList names;
    QStringList ticked;
    for (QQuickItem* entry : entries) {
        names << entry->property("text").toString();
        if (entry->property("marked").toBool())
            ticked << entry->property("text").toString();
        // An entry narrower than its implicit width would cut its text; the half pixel allows for
        // rounding.
        EXPECT_GE(entry->width() + 0.5, entry->implicitWidth()) << "cut: " << names.last().toStdString();
    }
    EXPECT_EQ(names, DocumentType::all() + QStringList({"Facture (2)", "Contrat de location"}));
    EXPECT_EQ(ticked, QStringList{"Facture"}) << "the same document whatever its capitals";
    QQuickItem* separator = need("ownNamesSeparator");
    ASSERT_NE(separator, nullptr);
    // Heights are compared in scene coordinates, the one frame that the separator and the entries
    // share. It must lie between the last listed name, at index size - 1, and the first other
    // name, at index size.
    const double between = separator->mapToScene(QPointF(0, 0)).y();
    EXPECT_GT(between, entries[DocumentType::all().size() - 1]->mapToScene(QPointF(0, 0)).y());
    EXPECT_LT(between, entries[DocumentType::all().size()]->mapToScene(QPointF(0, 0)).y());

    // The menu opens on the current type; the arrows and Return choose another.
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !shown("renameItem"); }));
    EXPECT_EQ(model().review()->current()->type,
              DocumentType::all()[DocumentType::all().indexOf("Facture") + 1]);

    // Without other names there is no separator.
    show({PageState(0, "Kbis", false, false, 0, 0)});
    key(Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return shown("renameItem"); }));
    EXPECT_FALSE(shown("ownNamesSeparator"));
    key(Qt::Key_Escape);
}

TEST_F(ReviewView, EveryControlHasANameAndARole) {
    // Qt keeps accessibility off until something asks for it, so it is turned on before the tree
    // is read.
    QAccessible::setActive(true);
    show(fourPages());
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window());
    ASSERT_NE(root, nullptr);
    // Only these roles are counted and need a name. Nodes of other roles, such as plain
    // containers, are still walked through to reach the controls inside them.
    const QSet<QAccessible::Role> controls{
        QAccessible::Button,   QAccessible::ButtonMenu, QAccessible::EditableText, QAccessible::List,
        QAccessible::ListItem, QAccessible::CheckBox,   QAccessible::MenuItem,     QAccessible::Graphic};
    QMap<QAccessible::Role, int> seen;
    // The lambda calls itself, so it needs a declared std::function type and captures by
    // reference. An invisible node ends the walk there, which leaves its children out of the
    // counts.
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        if (!node || node->state().invisible)
            return;
        if (controls.contains(node->role())) {
            ++seen[node->role()];
            // The name is trimmed first, so one made of spaces counts as missing.
            EXPECT_FALSE(node->text(QAccessible::Name).trimmed().isEmpty())
                << "a control of role " << node->role()
                << " without a name: " << (node->object() ? node->object()->metaObject()->className() : "?")
                << " " << (node->object() ? node->object()->objectName().toStdString() : "");
        }
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    walk(root);
    // The buttons of the header, the detail panel (its two tilt steps among them) and the footer,
    // the name field, the page list and its rows, the preview.
    EXPECT_EQ(seen[QAccessible::Button], 10);
    EXPECT_EQ(seen[QAccessible::EditableText], 1);
    EXPECT_EQ(seen[QAccessible::List], 1);
    EXPECT_EQ(seen[QAccessible::ListItem], 4);
    EXPECT_EQ(seen[QAccessible::Graphic], 2) << "the icon and the preview";
}

TEST_F(ReviewOnScan, EditMenuNamesTheEditAndTheKeysTakeItBackAndRedoIt) {
    showScan({PageState(0, "Facture", false, false, 0, 0), PageState(1, "Kbis", false, false, 0, 0)});
    QObject* undo = window()->findChild<QObject*>("undoAction");
    QObject* redo = window()->findChild<QObject*>("redoAction");
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    EXPECT_EQ(undo->property("text").toString(), "Annuler");
    EXPECT_FALSE(undo->property("enabled").toBool());
    EXPECT_FALSE(redo->property("enabled").toBool());

    // Two edits on two pages, a turn of page 1 and the discard of page 2. The Down between them is
    // no edit, so two undos are enough to empty the history.
    key(Qt::Key_R, Qt::ControlModifier);
    key(Qt::Key_Down);
    key(Qt::Key_Delete);
    EXPECT_EQ(undo->property("text").toString(), "Annuler « Écarter la page 2 »");
    EXPECT_TRUE(undo->property("enabled").toBool());
    // Undo takes the latest edit first: page 2 is restored, then page 1 goes from 90 back to 0.
    // The second undo also moves the selection from page 2 to page 1.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(model().review()->pages()[1].excluded);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model().review()->pages()[0].rotation, 0);
    EXPECT_EQ(model().review()->selection(), 0) << "the page turned back is shown";
    EXPECT_FALSE(undo->property("enabled").toBool());
    EXPECT_EQ(redo->property("text").toString(), "Rétablir « Tourner la page 1 »");
    // Redo replays in the order the edits were made, so the turn comes first and the discard of
    // page 2 is named next.
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(model().review()->pages()[0].rotation, 90);
    EXPECT_EQ(redo->property("text").toString(), "Rétablir « Écarter la page 2 »");
    key(Qt::Key_Y, Qt::ControlModifier); // redo's other key
    EXPECT_TRUE(model().review()->pages()[1].excluded);
    EXPECT_FALSE(redo->property("enabled").toBool());
}

TEST_F(ReviewOnScan, TurningToolsWaitWhileATitleIsRead) {
    // The file is built here because showScan() makes pages without text, and this test needs a
    // page with a title to read.
    std::vector<VectorPage> pages(2);
    pages[1].lines = {QStringLiteral("CERTIFICAT D'IMMATRICULATION"), QStringLiteral("Numéro AB-123-CD")};
    const QString path = writeFile(files.path(), "12 DUPONT AB-123-CD.pdf", vectorPdf(pages));
    test::ModelAccess::applyScan(
        model(), std::make_shared<Dossier>(path),
        {PageState(0, "Facture", false, false, 0, 0), PageState(1, "", false, false, 0, 0)}, {}, vehicle);
    ASSERT_TRUE(waitUntil([&] { return shown("reviewView"); }));
    model().review()->setSelection(1);
    settle();
    ASSERT_TRUE(enabled("rotateRightButton"));

    key(Qt::Key_R, Qt::ControlModifier);
    // Checked right after the key, with no wait, since the reading could be over by the time a
    // wait returned. If it had not begun, the checks below would show nothing.
    ASSERT_TRUE(model().busy()) << "the turned page's title is being read";
    EXPECT_FALSE(enabled("rotateLeftButton"));
    EXPECT_FALSE(enabled("rotateRightButton"));
    // Had this turn been accepted or queued, the page would go from 90 back to 0.
    key(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(model().review()->current()->rotation, 90) << "a turn asked while busy is dropped";
    ASSERT_TRUE(waitUntil([&] { return !model().busy(); }, 60000));
    EXPECT_TRUE(enabled("rotateLeftButton"));
    EXPECT_TRUE(enabled("rotateRightButton"));
}

TEST_F(ReviewOnScan, PageMenuActsOnTheCurrentPageAndIsDisabledWhenItCannot) {
    QObject* menu = nullptr;
    // The menu is found by class name and title. Naming the class as text avoids the need for Qt's
    // private header.
    for (QObject* candidate : window()->findChildren<QObject*>()) {
        if (candidate->inherits("QQuickMenu") && candidate->property("title").toString() == "Page")
            menu = candidate;
    }
    ASSERT_NE(menu, nullptr);
    // The menu's entries by text, separators left out.
    const auto entries = [&] {
        QMap<QString, QObject*> found;
        for (int i = 0; i < menu->property("count").toInt(); ++i) {
            QQuickItem* entry = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, i));
            if (entry && !entry->property("text").toString().isEmpty())
                found.insert(entry->property("text").toString(), entry);
        }
        return found;
    };
    const auto enabledEntries = [&] {
        QStringList names;
        for (auto [name, entry] : entries().asKeyValueRange()) {
            if (entry->property("enabled").toBool())
                names << name;
        }
        return names;
    };
    // Calls the entry's own method, so the menu need not be open. The ASSERT leaves only this
    // lambda, and the test then goes on to its next check.
    const auto choose = [&](const QString& name) {
        QObject* entry = entries().value(name);
        ASSERT_NE(entry, nullptr) << name.toStdString();
        QMetaObject::invokeMethod(entry, "choose");
        settle();
    };
    // Written in the order of the map's keys. "Écarter la page" comes last because É sorts after
    // the unaccented capitals.
    const QStringList all = {
        "Agrandir l’aperçu",          "Choisir le document…", "Page précédente",  "Page suivante",
        "Saisir ou modifier le nom…", "Tourner à droite",     "Tourner à gauche", "Écarter la page"};
    EXPECT_EQ(entries().size(), all.size());
    EXPECT_TRUE(enabledEntries().isEmpty()) << "nothing to act on before a review";

    showScan({PageState(0, "Facture", false, false, 0, 0), PageState(1, "Kbis", true, false, 0, 0)});
    // With a kept page every entry is enabled, "Page précédente" included although this is the
    // first page. Comparing the lists also checks the texts.
    EXPECT_EQ(enabledEntries(), all);

    // Each entry acts on the page shown, and only on it.
    choose("Page suivante");
    ASSERT_EQ(model().review()->selection(), 1);
    EXPECT_EQ(enabledEntries(), QStringList({"Agrandir l’aperçu", "Page précédente", "Page suivante",
                                             "Rétablir la page", "Tourner à droite", "Tourner à gauche"}))
        << "a page set aside takes no document and no name";
    choose("Rétablir la page");
    EXPECT_FALSE(model().review()->pages()[1].excluded);
    choose("Tourner à droite");
    EXPECT_EQ(model().review()->pages()[1].rotation, 90);
    // From 90, two quarter turns left give 0 and then 270. Page 1 is checked as well, to show that
    // the menu left the other page alone.
    choose("Tourner à gauche");
    choose("Tourner à gauche");
    EXPECT_EQ(model().review()->pages()[1].rotation, 270);
    EXPECT_EQ(model().review()->pages()[0].rotation, 0);
    choose("Écarter la page");
    EXPECT_TRUE(model().review()->pages()[1].excluded);
    EXPECT_FALSE(model().review()->pages()[0].excluded);

    choose("Page précédente");
    ASSERT_EQ(model().review()->selection(), 0);
    const struct {
        const char* entry;
        const char* opened;
    } sheets[] = {{"Choisir le document…", "renameItem"},
                  {"Saisir ou modifier le nom…", "nameField"},
                  {"Agrandir l’aperçu", "zoomTitle"}};
    // The three popups are tried in turn from page 1, which is kept and so may take a document and
    // a name. Each must be closed before the next entry is chosen.
    for (const auto& sheet : sheets) {
        choose(QString::fromUtf8(sheet.entry));
        ASSERT_TRUE(waitUntil([&] { return shown(sheet.opened); })) << sheet.entry;
        key(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !shown(sheet.opened); })) << sheet.entry;
    }

    // Off the review, nothing is enabled.
    model().setStage(AppModel::Stage::Home);
    settle();
    EXPECT_TRUE(enabledEntries().isEmpty());
}
