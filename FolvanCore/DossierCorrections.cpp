// STUB: corrections from reviewed pages.
#include "FolvanCore/Dossier.h"

namespace folvan {
std::vector<Correction> Dossier::newCorrections(const std::vector<PageState>&, const QString&,
                                                const QString&) {
    return {};
}
} // namespace folvan
