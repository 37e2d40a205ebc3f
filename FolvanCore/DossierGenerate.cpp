// STUB: writing the output PDFs.
#include "FolvanCore/Dossier.h"

namespace folvan {
std::vector<OutputPdf> Dossier::generate(const std::vector<PageState>&, const QString&,
                                         const QString&) const {
    return {};
}
} // namespace folvan
