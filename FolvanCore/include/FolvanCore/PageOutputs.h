#pragma once

#include "FolvanCore/PageState.h"

#include <QString>
#include <vector>

namespace folvan {

// The file name that generation with this vehicle name gives each record, in the records' order:
// "" for an excluded page. Throws DossierError (invalidName, then unassigned) as generation does.
std::vector<QString> pageOutputs(const std::vector<PageState>& states, const QString& vehicle);

} // namespace folvan
