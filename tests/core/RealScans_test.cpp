#include <FolvanCore/Analyzer.h>
#include <FolvanCore/DocumentType.h>
#include <FolvanCore/Dossier.h>
#include <FolvanCore/VehicleIdentity.h>

#include "support/PagesAlone.h"
#include "support/RealScanCorpus.h"
#include "support/ScanGenerator.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace folvan;
using folvan::testing::RealScanPage;

namespace {

class RealScans : public ::testing::TestWithParam<const char*> {};

// Each page alone in a PDF, two analysed at a time.
std::vector<Analysis> analyseEach(const std::vector<RealScanPage>& pages) {
    return folvan::testing::analyseEach(
        pages.size(), [&](std::size_t i) { return folvan::testing::realScanPdf(pages[i]); });
}

} // namespace

// Scans as offices make them: punched, shadowed, stapled and creased versos are blank; pages with
// those marks or with one small thing on them are not; headings printed white on a dark band or read
// with a letter wrong still name the document; pages that are none of the documents, scanned or
// photographed small, are named none after every second reading.
TEST_P(RealScans, EveryVerdictRight) {
    const std::vector<RealScanPage> pages = folvan::testing::realScanGroup(QString::fromLatin1(GetParam()));
    ASSERT_FALSE(pages.empty());
    const std::vector<Analysis> verdicts = analyseEach(pages);

    for (std::size_t i = 0; i < pages.size(); ++i) {
        const RealScanPage& expected = pages[i];
        const Analysis& got = verdicts[i];
        SCOPED_TRACE(expected.description.toStdString());
        // A plate read on the page is the one printed on it (the letters that are no document are about
        // AB-123-CD), even when the page is read as an invoice; a page that holds none gives none.
        const QString plate =
            VehicleReading::plateIn(got.text, got.type.isEmpty() ? DocumentType::facture : got.type);
        if (!plate.isEmpty()) {
            const QString printed = expected.untyped ? QStringLiteral("AB-123-CD")
                                    : expected.blank || expected.content
                                        ? QString()
                                        : folvan::testing::samplePlate(expected.type);
            EXPECT_EQ(plate, printed) << got.text.toStdString();
        }
        if (expected.blank) {
            EXPECT_EQ(got, (Analysis{true, 0, 0, {}}));
        } else if (expected.content) {
            EXPECT_FALSE(got.blank);
        } else if (expected.untyped) {
            EXPECT_FALSE(got.blank);
            EXPECT_EQ(got.type, QString());
        } else {
            EXPECT_FALSE(got.blank);
            EXPECT_EQ(got.type, expected.type);
            EXPECT_EQ(got.rotation, expected.rotation);
        }
    }
}

// The pages of a group whose description starts with one of starts, in the group's order.
static std::vector<RealScanPage> pagesStartingWith(const QString& group, const QStringList& starts) {
    std::vector<RealScanPage> pages;
    for (RealScanPage& page : folvan::testing::realScanGroup(group))
        if (std::any_of(starts.begin(), starts.end(),
                        [&](const QString& start) { return page.description.startsWith(start); }))
            pages.push_back(std::move(page));
    return pages;
}

// Phone photos so blurred or small that the first reading makes their heading out in neither candidate
// rotation: the second reading of the candidates names them, in the right rotation. The Kbis is named
// at half the page bitmap; the upside-down Contrôle technique, 420 px long, only at about a third; the
// Déclaration, whose heading loses its second line and a letter when read among the page's lines,
// only once its heading is read alone.
TEST(RealScansPhoto, BlurredOrSmallHeadingIsNamedByTheSecondReading) {
    const QStringList named = {QStringLiteral("Kbis photo 680 px, blur 1,"),
                               QStringLiteral("Contrôle technique photo 420 px,"),
                               QStringLiteral("Déclaration d'achat photo 540 px,")};
    const std::vector<RealScanPage> pages = pagesStartingWith(QStringLiteral("photo"), named);
    ASSERT_EQ(pages.size(), std::size_t(named.size()));
    const std::vector<Analysis> verdicts = analyseEach(pages);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(pages[i].description.toStdString());
        EXPECT_EQ(verdicts[i].type, pages[i].type);
        EXPECT_EQ(verdicts[i].rotation, pages[i].rotation);
    }
}

// Photos too small or blurred for any reading to name them, upright and upside down: still turned the
// right way up, by where their ink lies. The four 480 px pages read as nothing in any rotation; the
// 300 px Cession and the 600 px Kbis at JPEG 30 read as noise, a little better upside down. Pages whose
// ink is no text (a signature, a stamp) or too little to tell (one line, a page number) stay as they are.
TEST(RealScansPhoto, UnreadablePagesAreTurnedByTheirInk) {
    const QStringList unreadable = {
        QStringLiteral("Récépissé de déclaration d'achat photo 480 px, blur 1.25"),
        QStringLiteral("Mandat photo 480 px, blur 1.25"),
        QStringLiteral("Kbis photo 480 px, blur 1.25"),
        QStringLiteral("Pièce d'identité photo 480 px, blur 1.25"),
        QStringLiteral("Kbis photo 600 px, blur 1, JPEG 30"),
    };
    std::vector<RealScanPage> pages = pagesStartingWith(QStringLiteral("photo-blur"), unreadable);
    ASSERT_EQ(pages.size(), std::size_t(unreadable.size()));
    for (RealScanPage& page :
         pagesStartingWith(QStringLiteral("photo"), {QStringLiteral("Cession achat photo 300 px")}))
        pages.push_back(std::move(page));
    for (RealScanPage& page : folvan::testing::realScanGroup(QStringLiteral("sparse")))
        pages.push_back(std::move(page));
    const std::vector<Analysis> verdicts = analyseEach(pages);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(pages[i].description.toStdString());
        EXPECT_FALSE(verdicts[i].blank);
        EXPECT_EQ(verdicts[i].rotation, pages[i].rotation);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RealScans,
                         ::testing::Values("holes", "shadow", "staple", "crease", "marked", "sparse",
                                           "inverted", "misread", "untyped"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });
