#pragma once

#include <FolvanCore/PageState.h>

#include <QString>
#include <QStringList>
#include <vector>

namespace folvan {

// What the review screen says about the pages as a whole and about the selected one. Pure.
namespace ReviewSummary {

// The footer's line: the first thing to fix, in the order the output plan checks them, or the
// count of kept and discarded pages.
QString summary(const std::vector<PageState>& pages, const QString& vehicle);
// The number of documents the kept pages make.
int documentCount(const std::vector<PageState>& pages);
// The document menu: the eleven types, then the pages' own names not among them.
QStringList documentNames(const std::vector<PageState>& pages);
// Whether generation can start: the output plan takes the pages and the name (a valid name that fits
// every file name, at least one kept page), the kept pages without a type put apart (withUnsortedApart).
bool readyToGenerate(const std::vector<PageState>& pages, const QString& vehicle);
// The question asked before kept pages without a type are written apart, or "" when there are none.
QString unsortedQuestion(const std::vector<PageState>& pages, const QString& vehicle);
// The label of the button that creates the PDFs, for this many documents.
QString createLabel(int documents);
// Where the selected page goes: its file name, or why it goes nowhere yet.
QString destination(const PageState& page, const QString& fileName);
// The document menu's label for the selected page.
QString menuLabel(const PageState& page);
// Why the scan set a page aside: "Verso (transparence)" for the mirrored ink of the other side,
// "Page blanche" for an empty page.
QString blankLabel(const PageState& page);
// What was corrected on the page as it will be written: "Tournée de 90° · redressée de 2,6°", the
// blank label for a page the scan set aside; "" when nothing was.
QString fixes(const PageState& page);
// The step of a tilt set by hand, in degrees.
inline constexpr double tiltStep = 0.5;

} // namespace ReviewSummary
} // namespace folvan
