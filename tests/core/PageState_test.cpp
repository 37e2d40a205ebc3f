/*
 * Checks what counts as a user's correction of a page record, which fields equality and the stored
 * formats take into account, and the texts of DossierError. A PageState remembers the type,
 * rotation and exclusion it was built with, and corrected() compares the present values with
 * those. Equality is stricter, as it also sees the skew and the show-through flag.
 */
#include <FolvanCore/Correction.h>
#include <FolvanCore/DossierError.h>
#include <FolvanCore/PageRecordLine.h>
#include <FolvanCore/PageState.h>

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace folvan;

TEST(PageState, FreshRecordIsNeverCorrected) {
    EXPECT_FALSE(PageState(0, "Facture", false, false, 90, 1.5, true).corrected());
    EXPECT_FALSE(PageState(3, "", true, true, 0, 0).corrected());
}

TEST(PageState, CorrectedFollowsTypeRotationAndExclusion) {
    PageState kept(1, "Facture", false, false, 0, 0);
    kept.excluded = true;
    EXPECT_TRUE(kept.corrected());
    // Putting the first value back clears the correction: what counts is the difference from the
    // start, not that the field was touched.
    kept.excluded = false;
    EXPECT_FALSE(kept.corrected());

    PageState excluded(2, "", true, true, 0, 0);
    excluded.type = "Kbis"; // still excluded before and after: not a correction
    EXPECT_FALSE(excluded.corrected());

    PageState turned(3, "Kbis", false, false, 270, 0);
    turned.rotation = 360; // stored integers are compared as they are
    EXPECT_TRUE(turned.corrected());
    turned.rotation = 270;
    // With the rotation back at 270, changes to skew, recto and blank alone do not make a
    // correction.
    turned.skew = 2.0;
    turned.recto = true;
    turned.blank = true;
    EXPECT_FALSE(turned.corrected());
}

TEST(PageState, EqualityComparesAllFields) {
    PageState a(0, "Kbis", false, false, 0, 0);
    PageState b = a;
    EXPECT_EQ(a, b);
    b.skew = 0.01;
    EXPECT_NE(a, b);
}

// Whether a page was set aside as a show-through verso is shown to the user only: the page record
// lines and the corrections log read the same with it or without it.
TEST(PageState, ShowThroughLeavesTheStoredFormatsAsTheyAre) {
    for (const bool excluded : {true, false}) {
        SCOPED_TRACE(excluded);
        PageState blank(4, "", true, true, 0, 0);
        // The record starts excluded, so the second round also covers a page the user has brought
        // back, which is a correction.
        blank.excluded = excluded;
        PageState verso = blank;
        verso.showThrough = true;
        EXPECT_NE(blank, verso) << "the records still tell them apart";
        EXPECT_EQ(pageRecordLine("scan.pdf", verso, {{"output", "x.pdf"}}),
                  pageRecordLine("scan.pdf", blank, {{"output", "x.pdf"}}));
        Correction fromVerso(verso, "scan.pdf", "1.0", "Titre");
        Correction fromBlank(blank, "scan.pdf", "1.0", "Titre");
        // Each Correction carries its own date; making them equal leaves the show-through flag as
        // the only possible difference.
        fromVerso.date = fromBlank.date;
        EXPECT_EQ(QJsonDocument(fromVerso.toJson()).toJson(), QJsonDocument(fromBlank.toJson()).toJson());
    }
}

TEST(DossierError, MessagesAreTheUsersTexts) {
    using C = DossierError::Code;
    const std::pair<C, const char*> rows[] = {
        {C::unreadable, "Impossible de lire ce PDF. Vérifiez que le fichier est complet."},
        {C::locked, "Ce PDF est protégé par un mot de passe."},
        {C::empty, "Le PDF ne contient aucune page."},
        {C::invalidName, "Vérifiez le nom du véhicule."},
        {C::unassigned, "Attribuez un document à chaque page conservée."},
        {C::nameTooLong, "Ce nom est trop long pour un nom de fichier. Raccourcissez-le."},
        {C::notPdf, "Ce fichier n’est pas un PDF."},
    };
    for (const auto& [code, text] : rows) {
        DossierError error(code);
        EXPECT_EQ(error.message(), QString::fromUtf8(text));
        // This compares bytes, so what() has to return the accented text in UTF-8.
        EXPECT_STREQ(error.what(), text);
    }
}
