#pragma once

#include <QRectF>
#include <memory>

namespace folvan {

namespace internal {
class PdfDocument; // the opened file, shared by the pages and usable from any thread
}

// A page of an opened PDF. It keeps its document alive, so it stays valid as long as it is held.
// Cheap to copy; every operation on it may run on any thread.
class PdfPage {
  public:
    PdfPage(std::shared_ptr<const internal::PdfDocument> document, int number, QRectF cropBox,
            int ownRotation);

    const internal::PdfDocument& document() const { return *m_document; }
    int number() const { return m_number; }           // counted from 0
    QRectF cropBox() const { return m_cropBox; }      // in points, PDF space (y up)
    int ownRotation() const { return m_ownRotation; } // the page's /Rotate, reduced to 0, 90, 180 or 270

  private:
    std::shared_ptr<const internal::PdfDocument> m_document;
    int m_number;
    QRectF m_cropBox;
    int m_ownRotation;
};

} // namespace folvan
