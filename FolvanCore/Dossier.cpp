// STUB: opening and page images, replaced by the MuPDF implementation.
#include "FolvanCore/Dossier.h"
#include "FolvanCore/DossierError.h"

namespace folvan {
Dossier::Dossier(const QString& path) : m_url(path) { throw DossierError(DossierError::Code::unreadable); }
int Dossier::count() const { return 0; }
std::optional<PdfPage> Dossier::page(int) const { return std::nullopt; }
QImage Dossier::image(const PageState&, double) const { return {}; }
} // namespace folvan
