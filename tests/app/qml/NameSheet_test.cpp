/*
 * Exercises the sheet that renames the document of the current page, from its live preview to the
 * pages it changes. Each test sets up a review with openOn, types a name and confirms or cancels,
 * then reads the page names back from the model. A name is compared with the others without regard
 * to case, and one already carried by a kept page outside the renaming leads to a merge question
 * before anything changes. Return, Échap and the buttons act on whichever of the sheet or the
 * question is in front.
 */
#include "app/ScreenFixture.h"

#include <gtest/gtest.h>

using namespace folvan;
using namespace folvan::testing;

namespace {

const QString vehicle = QStringLiteral("12 DUPONT AB-123-CD");

// Pages are kept unless told otherwise; the remaining PageState values play no part in these
// tests.
PageState page(int index, const QString& type, bool excluded = false) {
    return PageState(index, type, excluded, false, 0, 0);
}

// Names in page order, excluded pages included, so a test also sees what a renaming did to those.
std::vector<QString> types(const AppModel& model) {
    std::vector<QString> result;
    for (const PageState& p : model.review()->pages())
        result.push_back(p.type);
    return result;
}

} // namespace

class NameSheet : public ScreenFixture {
  protected:
    // The review screen on these pages, the given page current, and the name sheet open on it.
    void openOn(std::vector<PageState> pages, int current) {
        test::ModelAccess::applyScan(model(), nullptr, std::move(pages), {}, vehicle);
        // The selection comes before the sheet opens, because the sheet takes its starting name
        // from the current page.
        model().review()->setSelection(current);
        ASSERT_TRUE(waitUntil([&] { return shown("reviewView"); }));
        // Setting the property opens the sheet without going through a menu or a shortcut.
        need("reviewView")->setProperty("naming", true);
        ASSERT_TRUE(waitUntil([&] { return shown("nameField"); }));
        settle();
    }
    // Replaces the whole content of the field, which must have the keyboard. An empty name leaves
    // the field cleared by hand, which the sheet treats as typed, unlike a field that started
    // empty.
    void typeName(const QString& name) {
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Delete);
        type(name);
    }
    bool sheetOpen() { return shown("nameField"); }
    bool questionShown() { return shown("mergeButton"); }
};

TEST_F(NameSheet, OpensWithTheCurrentNameOrEmptyAndAsksForAValidName) {
    openOn({page(0, "Facture"), page(1, "")}, 0);
    EXPECT_EQ(text("nameField"), "Facture");
    EXPECT_EQ(text("namePreview"), vehicle + " - Facture.pdf");
    EXPECT_TRUE(enabled("validateButton"));
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !sheetOpen(); }));

    model().review()->setSelection(1);
    need("reviewView")->setProperty("naming", true);
    ASSERT_TRUE(waitUntil([&] { return sheetOpen(); }));
    EXPECT_EQ(text("nameField"), "");
    EXPECT_FALSE(enabled("validateButton"));
    EXPECT_FALSE(shown("groupCheckBox"));
    // Nothing is wrong before the user has typed; then the preview says what is.
    EXPECT_EQ(text("namePreview"), "");
    typeName("Devis/Note:");
    // The forbidden characters are listed in the order in which they were typed.
    EXPECT_EQ(text("namePreview"), "Caractères interdits : / :");
    EXPECT_FALSE(enabled("validateButton"));
    typeName("");
    EXPECT_EQ(text("namePreview"), "Saisissez un nom de document valide.");
}

TEST_F(NameSheet, NameWhoseFileNameWouldBeTooLongIsRefused) {
    openOn({page(0, "Facture")}, 0);
    // É takes two bytes in UTF-8. With " - " and ".pdf" added, "Kbis" makes 240 + 3 + 4 + 4 = 251
    // bytes and "Mandat de vente" 262; the usual limit of 255 for a file name lies between them.
    model().setVehicle(QString(120, u'É')); // 240 bytes: the name leaves 11 for the document
    typeName("Kbis");
    EXPECT_TRUE(enabled("validateButton"));
    typeName("Mandat de vente");
    EXPECT_FALSE(enabled("validateButton"));
    EXPECT_EQ(text("namePreview"), "Ce nom est trop long pour un nom de fichier. Raccourcissez-le.");
}

TEST_F(NameSheet, GroupCheckboxCountsThePagesOfTheNameInAnyCase) {
    openOn({page(0, "Facture"), page(1, "FACTURE", true), page(2, "facture"), page(3, "Kbis")}, 2);
    ASSERT_TRUE(shown("groupCheckBox"));
    EXPECT_TRUE(need("groupCheckBox")->property("checked").toBool());
    // The count is 3 because it includes the excluded "FACTURE" and ignores case; "Kbis" is left
    // out.
    EXPECT_EQ(text("groupCheckBox"), "Renommer les 3 pages de ce document");

    typeName("Devis");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !sheetOpen(); }));
    // The excluded page is renamed with its group.
    EXPECT_EQ(types(model()), (std::vector<QString>{"Devis", "Devis", "Devis", "Kbis"}));
}

TEST_F(NameSheet, SinglePageOfItsNameHasNoCheckboxAndIsRenamedAlone) {
    openOn({page(0, "Facture"), page(1, "Kbis")}, 1);
    EXPECT_FALSE(shown("groupCheckBox"));
    typeName("Devis");
    click("validateButton");
    ASSERT_TRUE(waitUntil([&] { return !sheetOpen(); }));
    EXPECT_EQ(types(model()), (std::vector<QString>{"Facture", "Devis"}));
}

TEST_F(NameSheet, NameIsTrimmedAndSpacesOnlyAreRefused) {
    openOn({page(0, "")}, 0);
    typeName("   ");
    EXPECT_EQ(text("namePreview"), "Saisissez un nom de document valide.");
    EXPECT_FALSE(enabled("validateButton"));
    key(Qt::Key_Return); // Return does nothing while "Valider" is disabled
    EXPECT_TRUE(sheetOpen());

    typeName("  Contrat de location\t ");
    EXPECT_EQ(text("namePreview"), vehicle + " - Contrat de location.pdf");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !sheetOpen(); }));
    EXPECT_EQ(model().review()->current()->type, "Contrat de location");
}

TEST_F(NameSheet, NameOfAnotherKeptPageAsksTheMergeQuestion) {
    openOn({page(0, "Facture"), page(1, "Kbis")}, 1);
    typeName("FACTURE");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return questionShown(); }));
    EXPECT_EQ(text("alertTitle"), "Un PDF porte déjà ce nom. Regrouper ces pages dans ce PDF ?");
    EXPECT_EQ(model().review()->current()->type, "Kbis") << "nothing changes before the answer";

    // "Annuler" returns to the sheet with the typed name.
    click("cancelMergeButton");
    ASSERT_TRUE(waitUntil([&] { return !questionShown(); }));
    EXPECT_TRUE(sheetOpen());
    EXPECT_EQ(text("nameField"), "FACTURE");

    // "Regrouper" renames as typed and closes the sheet.
    click("validateButton");
    ASSERT_TRUE(waitUntil([&] { return questionShown(); }));
    // Return accepts the merge, whereas in the main window's questions about lost work it refuses.
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !sheetOpen(); }));
    EXPECT_FALSE(questionShown());
    // Merging rewrites no other page: "Facture" keeps its spelling, and the two count as one
    // document because names are compared without case.
    EXPECT_EQ(types(model()), (std::vector<QString>{"Facture", "FACTURE"}));
}

TEST_F(NameSheet, NamesEqualOnceCaseFoldedAreOneDocument) {
    // Lowered, "ας" and "ΑΣ" differ ("ας" / "ασ"); folded, they are the same document.
    openOn({page(0, QStringLiteral("Facture ας")), page(1, "Kbis")}, 1);
    EXPECT_EQ(model().review()->documentCount(), 2);
    typeName(QStringLiteral("FACTURE ΑΣ"));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return questionShown(); }));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !sheetOpen(); }));
    EXPECT_EQ(types(model()),
              (std::vector<QString>{QStringLiteral("Facture ας"), QStringLiteral("FACTURE ΑΣ")}));
    // Two spellings remain in the pages, yet the count drops from 2 to 1.
    EXPECT_EQ(model().review()->documentCount(), 1);
}

TEST_F(NameSheet, WhenTheQuestionIsAsked) {
    // One row of the table: the pages, which one is current, whether the group box is unticked,
    // the name typed and whether the merge question must appear.
    struct Case {
        const char* name;
        std::vector<PageState> pages;
        int current;
        bool untickGroup;
        QString typed;
        bool asks;
    };
    const Case cases[] = {
        {"name carried only by excluded pages",
         {page(0, "Facture", true), page(1, "Kbis")},
         1,
         false,
         "facture",
         false},
        {"group renamed to another capitalisation of its own name",
         {page(0, "Facture"), page(1, "facture"), page(2, "Kbis")},
         0,
         false,
         "FACTURE",
         false},
        {"same, but the group left out: its other pages clash",
         {page(0, "Facture"), page(1, "facture"), page(2, "Kbis")},
         0,
         true,
         "FACTURE",
         true},
        {"a new name", {page(0, "Facture"), page(1, "Kbis")}, 1, false, "Mandat", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openOn(c.pages, c.current);
        // Unticked, the renaming covers the current page alone, so page 1 keeps "facture" and
        // clashes with the typed "FACTURE".
        if (c.untickGroup)
            click("groupCheckBox");
        typeName(c.typed);
        click("validateButton");
        if (c.asks) {
            EXPECT_TRUE(waitUntil([&] { return questionShown(); }));
            click("cancelMergeButton");
            // The question has to be gone before Échap is pressed, so that the key closes the
            // sheet beneath it.
            waitUntil([&] { return !questionShown(); });
            key(Qt::Key_Escape);
        } else {
            EXPECT_TRUE(waitUntil([&] { return !sheetOpen(); }));
            EXPECT_FALSE(questionShown());
        }
        // The next case opens the sheet again through the same property, so this one must be
        // closed first.
        ASSERT_TRUE(waitUntil([&] { return !sheetOpen(); }));
    }
}

TEST_F(NameSheet, EscapeAndAnnulerCloseWithoutChange) {
    openOn({page(0, "Facture")}, 0);
    typeName("Devis");
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !sheetOpen(); }));
    EXPECT_EQ(model().review()->current()->type, "Facture");

    // Reopened on the same page, the sheet must show the model's name and not the "Devis"
    // abandoned before.
    need("reviewView")->setProperty("naming", true);
    ASSERT_TRUE(waitUntil([&] { return sheetOpen(); }));
    EXPECT_EQ(text("nameField"), "Facture") << "the sheet starts afresh";
    typeName("Devis");
    click("cancelNameButton");
    ASSERT_TRUE(waitUntil([&] { return !sheetOpen(); }));
    EXPECT_EQ(model().review()->current()->type, "Facture");
}
