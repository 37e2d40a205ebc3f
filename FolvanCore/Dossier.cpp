#include "FolvanCore/Dossier.h"

#include "FolvanCore/internal/PageRenderer.h"
#include "FolvanCore/internal/PdfDocument.h"

#include <QFile>

namespace folvan {

Dossier::Dossier(const QString& path) : Dossier(NativePath{QFile::encodeName(path)}) {
    m_url = path;
}

Dossier::Dossier(const NativePath& path)
    : m_url(QFile::decodeName(path.bytes)), m_document(internal::PdfDocument::open(path.bytes)) {}

Dossier::Dossier(const NativePath& path, const QString& password)
    : m_url(QFile::decodeName(path.bytes)),
      m_document(internal::PdfDocument::open(path.bytes, password.toUtf8())) {}

int Dossier::count() const {
    return m_document->count();
}

std::optional<PdfPage> Dossier::page(int index) const {
    const std::optional<internal::PdfDocument::PageBox> box = m_document->pageBox(index);
    if (!box)
        return std::nullopt;
    return PdfPage(m_document, index, box->cropBox, box->rotation);
}

QImage Dossier::image(const PageState& state, double longEdge) const {
    const std::optional<PdfPage> page = this->page(state.index);
    if (!page)
        return {};
    return internal::PageRenderer::image(*page, state.rotation, state.skew, longEdge);
}

} // namespace folvan
