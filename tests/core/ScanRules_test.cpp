/*
 * Feeds hand-written analyses to the scan rules and compares the page states that come out, with
 * no PDF opened and no text recognised. decide passes the rules a callback that answers the
 * show-through question from a set of page indexes and can record which pages were asked about.
 * The tests therefore check both the decisions and when that question is put, then compare the
 * latter with needsShowThrough over random scans. The last test covers only the order in which
 * Dossier lists pages.
 */
#include <FolvanCore/Dossier.h>
#include <FolvanCore/internal/analysis/ScanRules.h>
#include <support/PageStatePrinter.h>

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <set>

using namespace folvan;

namespace {

using Analyses = std::vector<std::optional<Analysis>>;

// The values are blank, rotation, skew and type, in that order; an empty type means no heading was
// recognised.
const Analysis blankPage{true, 0, 0, ""};
Analysis untitled(int rotation = 0, double skew = 0) {
    return {false, rotation, skew, ""};
}
Analysis typed(const QString& type, int rotation = 0, double skew = 0) {
    return {false, rotation, skew, type};
}

// The rules over `analyses`, with the show-through test true for the pages in `showingThrough`;
// `tested` receives the pages whose test was asked for.
std::vector<PageState> decide(const Analyses& analyses, const std::set<int>& showingThrough = {},
                              std::set<int>* tested = nullptr) {
    // The callback holds references to the arguments of decide, so it is valid only because the
    // rules call it before returning.
    return internal::applyScanRules(analyses, [&](int index) {
        if (tested) {
            // insert reports false for an index already present, so a second request for the same
            // page within one call fails the test.
            EXPECT_TRUE(tested->insert(index).second) << "test asked twice for page " << index;
        }
        return showingThrough.contains(index);
    });
}

} // namespace

// A page set aside as the mirrored ink of its other side: excluded, blank, marked show-through.
static PageState versoPage(int index) {
    PageState page(index, "", true, true, 0, 0);
    page.showThrough = true;
    return page;
}

// A page the engine could not give: kept, untyped, marked damaged.
static PageState damagedPage(int index) {
    PageState page(index, "", false, false, 0, 0);
    page.damaged = true;
    return page;
}

// The count runs over the whole scan and is not reset by other types: Facture at pages 0, 1 and 3
// becomes Facture, Facture (2) and Facture (3) despite the Kbis between them. Two Carte grise
// pages in a row keep the plain name, and both are fronts, as the last value true says.
TEST(ScanRules, RepeatedTypesAreNumberedAndCertificatesAreNot) {
    const auto records = decide({typed("Facture"), typed("Facture", 90, 1.25), typed("Kbis"),
                                 typed("Facture"), typed("Carte grise"), typed("Carte grise")});
    const std::vector<PageState> expected{{0, "Facture", false, false, 0, 0},
                                          {1, "Facture (2)", false, false, 90, 1.25},
                                          {2, "Kbis", false, false, 0, 0},
                                          {3, "Facture (3)", false, false, 0, 0},
                                          {4, "Carte grise", false, false, 0, 0, true},
                                          {5, "Carte grise", false, false, 0, 0, true}};
    EXPECT_EQ(records, expected);
}

TEST(ScanRules, CertificateBacksAndVersos) {
    struct Case {
        const char* name;
        Analyses analyses;
        // The answers given if the rules ask; listing a page here does not mean that it will be
        // asked about.
        std::set<int> showingThrough;
        std::vector<PageState> expected;
        // Exactly the pages that must be asked about, so an unneeded request fails as well as a
        // missing one.
        std::set<int> tested;
    };
    // A back takes the type of the front just before it but keeps its own rotation and skew, and
    // has no front flag. Pairing goes by the previous page's analysis, not by its decided type: in
    // front, untitled, untitled, page 1 becomes Carte grise, yet page 2 is tested because page 1
    // was analysed as untitled.
    const std::vector<Case> cases{
        {"front then untitled back: joined, not tested",
         {typed("Carte grise", 0, 0.5), untitled(180, -1.5)},
         {1},
         {{0, "Carte grise", false, false, 0, 0.5, true}, {1, "Carte grise", false, false, 180, -1.5}},
         {}},
        {"front then blank page: the blank page is excluded",
         {typed("Carte grise"), blankPage},
         {},
         {{0, "Carte grise", false, false, 0, 0, true}, {1, "", true, true, 0, 0}},
         {}},
        {"front, back, then an untitled page that does not show through: tested and kept",
         {typed("Carte grise"), untitled(), untitled(90, 2)},
         {},
         {{0, "Carte grise", false, false, 0, 0, true},
          {1, "Carte grise", false, false, 0, 0},
          {2, "", false, false, 90, 2}},
         {2}},
        {"front, back, then a show-through verso: excluded",
         {typed("Carte grise"), untitled(), untitled(90, 2)},
         {2},
         {{0, "Carte grise", false, false, 0, 0, true}, {1, "Carte grise", false, false, 0, 0}, versoPage(2)},
         {2}},
        {"untitled first page showing through: excluded with rotation and skew dropped",
         {untitled(270, 3.5), typed("Facture")},
         {0},
         {versoPage(0), {1, "Facture", false, false, 0, 0}},
         {0}},
        {"a page the engine cannot give is kept untitled and breaks the front-back pair",
         {typed("Carte grise"), std::nullopt, untitled()},
         {},
         {{0, "Carte grise", false, false, 0, 0, true}, damagedPage(1), {2, "", false, false, 0, 0}},
         {2}},
        {"a blank page is not a show-through verso, even where the test would say so",
         {untitled(), blankPage},
         {1},
         {{0, "", false, false, 0, 0}, {1, "", true, true, 0, 0}},
         {0}},
        {"a blank page keeps what the analysis says",
         {Analysis{true, 90, 1.0, ""}},
         {0},
         {{0, "", true, true, 90, 1.0}},
         {}},
    };
    for (const Case& c : cases) {
        // A new set for each case, as an index left from the previous one would look like a
        // repeated request.
        std::set<int> tested;
        EXPECT_EQ(decide(c.analyses, c.showingThrough, &tested), c.expected) << c.name;
        EXPECT_EQ(tested, c.tested) << c.name;
    }
}

// Keeps the prediction and the rules in step: needsShowThrough sees only a page and the one before
// it, so which pages get tested must not depend on earlier pages or on the answers given. The
// alphabet holds Carte grise in two spellings so that both sides must treat letter case alike.
TEST(ScanRules, ShowThroughNeedIsKnownFromTwoAnalyses) {
    // Over many random scans, needsShowThrough names exactly the pages whose test the rules ask for.
    const std::vector<std::optional<Analysis>> alphabet{
        std::nullopt, blankPage, untitled(90), typed("Carte grise"), typed("carte grise"), typed("Facture")};
    // The fixed seed replays the same 500 scans at each run, so a failing round number can be
    // reproduced.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 500; ++round) {
        Analyses analyses;
        // The upper bound is excluded: scans have 1 to 8 pages.
        const int count = random.bounded(1, 9);
        for (int i = 0; i < count; ++i)
            analyses.push_back(alphabet[random.bounded(static_cast<int>(alphabet.size()))]);
        std::set<int> showingThrough;
        for (int i = 0; i < count; ++i) {
            if (random.bounded(2))
                showingThrough.insert(i);
        }
        std::set<int> tested;
        // Only the requests matter here, so the decided states are dropped.
        decide(analyses, showingThrough, &tested);
        std::set<int> predicted;
        for (int i = 0; i < count; ++i) {
            const auto& current = analyses[static_cast<size_t>(i)];
            // The first page has no predecessor and passes nullopt, the same value as a
            // predecessor the engine could not give. A page that is itself nullopt is never
            // predicted.
            if (current && internal::ScanRules::needsShowThrough(
                               i > 0 ? analyses[static_cast<size_t>(i - 1)] : std::nullopt, *current))
                predicted.insert(i);
        }
        ASSERT_EQ(tested, predicted) << "round " << round;
    }
}

TEST(ScanRules, DetectedFieldsFollowTheDecision) {
    // The untitled page follows a Facture, not a Carte grise, so it is tested instead of joined,
    // and the answer for index 1 excludes it.
    const auto records = decide({typed("Facture", 90), untitled()}, {1});
    EXPECT_EQ(records[0].detectedType, "Facture");
    EXPECT_EQ(records[0].detectedRotation, 90);
    EXPECT_FALSE(records[0].detectedExcluded);
    EXPECT_TRUE(records[1].detectedExcluded);
    // Nothing has been changed since the decision, so even the page excluded by the rules does not
    // count as corrected.
    EXPECT_FALSE(records[0].corrected());
    EXPECT_FALSE(records[1].corrected());
}

// The seventh value marks the front pages. From the order 5, 2, 4, 0, the fronts 4 and 0 come
// first as 0, 4, then the others as 2, 5.
TEST(Ordered, RectoPagesFirstThenByIndex) {
    const std::vector<PageState> records{{5, "Carte grise", false, false, 0, 0},
                                         {2, "Carte grise", false, false, 0, 0},
                                         {4, "Carte grise", false, false, 0, 0, true},
                                         {0, "Carte grise", false, false, 0, 0, true}};
    std::vector<int> indexes;
    for (const PageState& s : Dossier::ordered(records))
        indexes.push_back(s.index);
    EXPECT_EQ(indexes, (std::vector<int>{0, 4, 2, 5}));
}
