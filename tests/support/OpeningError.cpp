/*
 * Opens the dossier only to see whether its constructor throws; other exceptions pass through to
 * the caller.
 */
#include "OpeningError.h"

#include <FolvanCore/Dossier.h>

namespace folvan::testing {

std::optional<DossierError::Code> openingError(const QString& path) {
    try {
        Dossier dossier(path);
        return std::nullopt;
    } catch (const DossierError& error) {
        return error.code();
    }
}

} // namespace folvan::testing
