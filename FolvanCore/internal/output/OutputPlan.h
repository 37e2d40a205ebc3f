#pragma once

#include "FolvanCore/PageState.h"

#include <QString>
#include <vector>

namespace folvan::internal {

// One output document: its file name (one path component), its pages in output order, its label.
struct PlannedOutput {
    QString fileName;
    std::vector<PageState> pages;
    QString label;
};

// Splits reviewed page records into output documents: the kept pages grouped by type without
// regard to case, in the order of each document's first kept page. Throws DossierError
// (invalidName, then unassigned) before anything is planned.
std::vector<PlannedOutput> planOutputs(const std::vector<PageState>& states, const QString& vehicle);

// A document's pages in output order: its rectos, then its versos, each in the order of the scan.
std::vector<PageState> outputOrder(std::vector<PageState> states);

// "Page 4" or "Pages 6, 5": the page numbers of the records, in their order.
QString pagesLabel(const std::vector<PageState>& pages);

// The file name made safe to be one path component: path separators and NUL become "_".
// Every other name is left as it is.
QString pathComponent(const QString& fileName);

} // namespace folvan::internal
