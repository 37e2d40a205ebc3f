#pragma once

#include "FolvanCore/DossierError.h"
#include "FolvanCore/PageState.h"

#include <QString>
#include <optional>
#include <vector>

namespace folvan {

// The file name that generation with this vehicle name gives each record, in the records' order:
// "" for an excluded page. Throws DossierError (invalidName, then unassigned) as generation does.
std::vector<QString> pageOutputs(const std::vector<PageState>& states, const QString& vehicle);

// What keeps generation with this vehicle name from starting, as generation would throw it
// (invalidName, unassigned, then nameTooLong); none when it can start.
std::optional<DossierError::Code> outputProblem(const std::vector<PageState>& states, const QString& vehicle);

// The document that holds the kept pages no type fits, when they are written all the same.
inline const QString unsortedDocument = QStringLiteral("À classer");
// The records with every kept page without a type put into unsortedDocument.
std::vector<PageState> withUnsortedApart(std::vector<PageState> states);
// How many kept pages have no type.
int unsortedCount(const std::vector<PageState>& states);

} // namespace folvan
