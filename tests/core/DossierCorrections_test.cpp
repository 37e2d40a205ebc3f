#include <FolvanCore/Dossier.h>

#include "support/ScanGenerator.h"
#include "support/TestPdf.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace folvan;
using namespace folvan::testing;

namespace {

const QString version = QStringLiteral("1.4.2");

// An invoice, a Kbis and a blank verso, as the scan found them.
class DossierCorrectionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto& samples = sampleDocuments();
        path = writeFile(
            dir.path(), "scan.pdf",
            imagePdf({scanned(typesetPage(samples[8].text, 150), 0, 0, 1),
                      scanned(typesetPage(samples[9].text, 150), 0, 0, 2), blankVerso(150, 3, true)},
                     150));
    }

    QTemporaryDir dir;
    QString path;
    std::vector<PageState> pages{
        {0, "Facture", false, false, 0, 0.4}, {1, "Kbis", false, false, 0, 0}, {2, "", true, true, 0, 0}};
};

} // namespace

TEST_F(DossierCorrectionsTest, EachReviewedStateIsLoggedOnce) {
    Dossier dossier(path);
    EXPECT_TRUE(dossier.newCorrections(pages, "scan.pdf", version).empty());

    pages[0].type = "Kbis";
    pages[0].skew = 1.5; // skew alone is never a correction
    pages[1].skew = -2;
    auto corrections = dossier.newCorrections(pages, "scan.pdf", version);
    ASSERT_EQ(corrections.size(), 1u);
    EXPECT_EQ(corrections[0].page, 1);
    EXPECT_EQ(corrections[0].fichier, "scan.pdf");
    EXPECT_EQ(corrections[0].detecte.type, "Facture");
    EXPECT_EQ(corrections[0].corrige.type, "Kbis");
    EXPECT_TRUE(corrections[0].titre.contains("FACTURE")) << corrections[0].titre.toStdString();
    EXPECT_TRUE(dossier.newCorrections(pages, "scan.pdf", version).empty());

    // A new state of the same page is logged again; a page back to its detected state is not logged.
    pages[0].type = "Mandat";
    pages[1].rotation = 90;
    pages[1].rotation = 0;
    corrections = dossier.newCorrections(pages, "scan.pdf", version);
    ASSERT_EQ(corrections.size(), 1u);
    EXPECT_EQ(corrections[0].corrige.type, "Mandat");

    // Excluded by the user: no type; restored blank verso: no title read.
    pages[1].excluded = true;
    pages[2].excluded = false;
    pages[2].type = "Facture (2)";
    corrections = dossier.newCorrections(pages, "scan.pdf", version);
    ASSERT_EQ(corrections.size(), 2u);
    EXPECT_EQ(corrections[0].page, 2);
    EXPECT_EQ(corrections[0].corrige, (Correction::Choice{"", 0, true}));
    EXPECT_EQ(corrections[0].detecte, (Correction::Choice{"Kbis", 0, false}));
    EXPECT_EQ(corrections[1].page, 3);
    EXPECT_EQ(corrections[1].titre, "");

    // Turned back and forth: a state already logged is not logged again.
    pages[1].excluded = false;
    pages[1].rotation = 180;
    EXPECT_EQ(dossier.newCorrections(pages, "scan.pdf", version).size(), 1u);
    pages[1].excluded = true;
    pages[1].rotation = 0;
    EXPECT_TRUE(dossier.newCorrections(pages, "scan.pdf", version).empty());

    // Another dossier of the same file starts with nothing logged.
    Dossier again(path);
    EXPECT_EQ(again.newCorrections(pages, "scan.pdf", version).size(), 3u);
}

TEST_F(DossierCorrectionsTest, CorrectionsThatCouldNotBeWrittenComeAgain) {
    Dossier dossier(path);
    pages[0].type = "Kbis";
    pages[1].excluded = true;
    const auto corrections = dossier.newCorrections(pages, "scan.pdf", version);
    ASSERT_EQ(corrections.size(), 2u);
    dossier.forgetCorrections({corrections[1]});
    const auto again = dossier.newCorrections(pages, "scan.pdf", version);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].page, 2);
    EXPECT_EQ(again[0].corrige, corrections[1].corrige);
    dossier.forgetCorrections(corrections);
    EXPECT_EQ(dossier.newCorrections(pages, "scan.pdf", version).size(), 2u);
}
