/*
 * Builds a page that shares ownership of its document, which therefore lives at least as long.
 */
#include "FolvanCore/PdfPage.h"

#include <utility>

namespace folvan {

PdfPage::PdfPage(std::shared_ptr<const internal::PdfDocument> document, int number, QRectF cropBox,
                 int ownRotation)
    : m_document(std::move(document)), m_number(number), m_cropBox(cropBox), m_ownRotation(ownRotation) {}

} // namespace folvan
