#pragma once

#include "FolvanCore/PageWords.h"
#include "FolvanCore/internal/pdf/MuPdf.h"

#include <QSizeF>
#include <vector>

namespace folvan::internal {

// Lays words over the pages of a new PDF as invisible text (render mode 3), so that viewers find,
// select and copy them while the drawing stays as it is. The text is set in Helvetica, one of the
// standard fonts every viewer has, in the WinAnsi encoding: no font is embedded; a character that
// encoding lacks becomes "?". Each word is scaled to fill its box.
class TextLayerWriter {
  public:
    TextLayerWriter(fz_context* ctx, pdf_document* doc) : m_ctx(ctx), m_doc(doc) {}

    // Appends the words to a page's content, in the page's space (origin at the lower left of a
    // size.width() × size.height() media box), and names the font in its resources. Nothing
    // changes when there is no word.
    void addTo(pdf_obj* resources, fz_buffer* content, const std::vector<PageWord>& words, QSizeF size);

  private:
    pdf_obj* font(); // one font object for the whole document

    fz_context* m_ctx;
    pdf_document* m_doc;
    mupdf::Object m_font;
    mupdf::Font m_metrics; // Helvetica's advances, to scale each word to its box
};

} // namespace folvan::internal
