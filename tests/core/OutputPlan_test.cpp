/*
 * Checks how the states of a dossier's pages become the list of files to write. Kept pages are
 * grouped by type, and each group gets a file name made from the vehicle and the type, and a label
 * listing its pages. The first test covers grouping and order, the second the errors and which of
 * them wins when several apply. Both go through planOutputs, by way of plan for its result and
 * failure for the code it throws.
 */
#include <FolvanCore/DossierError.h>
#include <FolvanCore/internal/output/OutputPlan.h>

#include <gtest/gtest.h>

using namespace folvan;

namespace {

// The equality lets whole lists be compared at once, and PrintTo, which GoogleTest finds through
// the type's namespace, makes a mismatch readable.
struct Planned {
    QString fileName;
    QString label;
    bool operator==(const Planned&) const = default;
    friend void PrintTo(const Planned& p, std::ostream* os) {
        *os << p.fileName.toStdString() << " [" << p.label.toStdString() << "]";
    }
};

std::vector<Planned> plan(const std::vector<PageState>& states,
                          const QString& vehicle = "12 DUPONT AB-123-CD") {
    std::vector<Planned> planned;
    for (const internal::PlannedOutput& output : internal::planOutputs(states, vehicle))
        planned.push_back({output.fileName, output.label});
    return planned;
}

// When nothing is thrown the test is marked as failed and unreadable is returned only because a
// value is needed; no case here expects that code.
DossierError::Code failure(const std::vector<PageState>& states, const QString& vehicle) {
    try {
        internal::planOutputs(states, vehicle);
    } catch (const DossierError& error) {
        return error.code();
    }
    ADD_FAILURE() << "no error for vehicle " << vehicle.toStdString();
    return DossierError::Code::unreadable;
}

// index counts from 0 and labels from 1, so index 3 shows as Page 4. recto marks the front of a
// certificate. The flag for a blank page stays false here, so the case that needs it builds its
// PageState directly.
PageState page(int index, const QString& type, bool excluded = false, bool recto = false) {
    return {index, type, excluded, false, 0, 0, recto};
}

} // namespace

TEST(OutputPlan, OneDocumentPerTypeInOrderOfFirstKeptPage) {
    struct Case {
        const char* name;
        std::vector<PageState> states;
        std::vector<Planned> expected;
    };
    // An excluded page counts for nothing, not even the order: with Kbis excluded at index 0,
    // Facture at index 1 comes first. Inside a document pages follow their index, except that a
    // front goes before its back: indexes 4 and 5, the second marked recto, give Pages 6, 5. Types
    // match whatever their case and the first page's spelling names the file, so Kbis and kbis at
    // 1 and 6 give Kbis.pdf with Pages 2, 7.
    const std::vector<Case> cases{
        {"certificate and invoice, one excluded page",
         {page(0, "Carte grise", false, true), page(1, "Carte grise"), page(2, "Facture", true),
          page(3, "Facture")},
         {{"12 DUPONT AB-123-CD - Carte grise.pdf", "Pages 1, 2"},
          {"12 DUPONT AB-123-CD - Facture.pdf", "Page 4"}}},
        {"certificate back typed before its front",
         {page(4, "Carte grise"), page(5, "Carte grise", false, true)},
         {{"12 DUPONT AB-123-CD - Carte grise.pdf", "Pages 6, 5"}}},
        {"types differing only in case make one document named after its first page",
         {page(0, "Mandat"), page(1, "Kbis"), page(6, "kbis")},
         {{"12 DUPONT AB-123-CD - Mandat.pdf", "Page 1"}, {"12 DUPONT AB-123-CD - Kbis.pdf", "Pages 2, 7"}}},
        {"case is folded, not lowered: final and capital sigma are one letter",
         {page(0, QStringLiteral("Facture ας")), page(1, QStringLiteral("FACTURE ΑΣ"))},
         {{QStringLiteral("12 DUPONT AB-123-CD - Facture ας.pdf"), "Pages 1, 2"}}},
        {"first kept page decides the order, not the first record",
         {page(0, "Kbis", true), page(1, "Facture"), page(2, "Kbis"), page(3, "Facture (2)")},
         {{"12 DUPONT AB-123-CD - Facture.pdf", "Page 2"},
          {"12 DUPONT AB-123-CD - Kbis.pdf", "Page 3"},
          {"12 DUPONT AB-123-CD - Facture (2).pdf", "Page 4"}}},
        {"records given out of order keep the page order inside a document",
         {page(3, "Facture"), page(1, "Facture")},
         {{"12 DUPONT AB-123-CD - Facture.pdf", "Pages 2, 4"}}},
        {"a blank page restored by the user counts",
         {PageState(0, "Facture", false, true, 0, 0)},
         {{"12 DUPONT AB-123-CD - Facture.pdf", "Page 1"}}},
        {"a type holding a path separator stays one file name in the folder",
         {page(0, "Facture 01/2024"), page(1, "../Kbis")},
         {{"12 DUPONT AB-123-CD - Facture 01_2024.pdf", "Page 1"},
          {"12 DUPONT AB-123-CD - .._Kbis.pdf", "Page 2"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plan(c.states), c.expected) << c.name;
}

TEST(OutputPlan, NameIsCheckedBeforePagesThenEveryKeptPageNeedsAType) {
    using Code = DossierError::Code;
    // Some calls below break two rules at once to show the order of the checks: the vehicle's
    // name, then the kept pages and their types, and the length of the file names last.
    const std::vector<PageState> typed{page(0, "Facture"), page(1, "Kbis")};
    // The page without a type is excluded too, so what fails here is that no page is kept.
    const std::vector<PageState> allExcluded{page(0, "Facture", true), page(1, "", true)};
    const std::vector<PageState> oneUntitled{page(0, "Facture"), page(1, ""), page(2, "Kbis")};
    EXPECT_EQ(failure(allExcluded, "12 DUPONT AB-123-CD"), Code::unassigned);
    EXPECT_EQ(failure({}, "12 DUPONT AB-123-CD"), Code::unassigned);
    EXPECT_EQ(failure(oneUntitled, "12 DUPONT AB-123-CD"), Code::unassigned);
    EXPECT_EQ(failure(typed, "  "), Code::invalidName);
    EXPECT_EQ(failure(typed, "12 DUPONT/AB-123-CD"), Code::invalidName);
    EXPECT_EQ(failure(oneUntitled, "  "), Code::invalidName);

    // A valid name (140 letters at most) whose file name would pass the file system's 255 bytes.
    const QString longest = QString(140, u'É'); // 280 bytes in UTF-8
    EXPECT_EQ(failure(typed, longest), Code::nameTooLong);
    EXPECT_EQ(failure(oneUntitled, longest), Code::unassigned);
    const QString vehicle = QString(120, u'É');
    EXPECT_NO_THROW(plan({page(0, "Facture")}, vehicle)); // 240 + " - Facture.pdf": 254 bytes
    // The second file name is 4 bytes longer, 258 in all, and it fails the whole plan although the
    // first would fit.
    EXPECT_EQ(failure({page(0, "Facture"), page(1, "Facture (2)")}, vehicle), Code::nameTooLong);
}
