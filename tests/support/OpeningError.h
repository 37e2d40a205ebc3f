#pragma once

#include <FolvanCore/DossierError.h>

#include <QString>
#include <optional>

namespace folvan::testing {

// What opening path as a dossier gives: no value when it opens, else the error's code.
std::optional<DossierError::Code> openingError(const QString& path);

} // namespace folvan::testing
