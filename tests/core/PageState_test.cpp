#include <FolvanCore/DossierError.h>
#include <FolvanCore/PageState.h>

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
    kept.excluded = false;
    EXPECT_FALSE(kept.corrected());

    PageState excluded(2, "", true, true, 0, 0);
    excluded.type = "Kbis"; // still excluded before and after: not a correction
    EXPECT_FALSE(excluded.corrected());

    PageState turned(3, "Kbis", false, false, 270, 0);
    turned.rotation = 360; // stored integers are compared as they are
    EXPECT_TRUE(turned.corrected());
    turned.rotation = 270;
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
        EXPECT_STREQ(error.what(), text);
    }
}
