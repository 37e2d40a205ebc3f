/*
 * Builds one PDF text object per page that places each word, unseen, over its box. addTo encodes
 * and measures a word, derives a matrix that stretches it to the box, and collects the operators
 * in a local string that reaches the page's content only at the end. The font object and its
 * metrics are made on the first page that has words and reused for later pages.
 */
#include "FolvanCore/internal/output/TextLayerWriter.h"

#include <QByteArray>
#include <cstdio>

namespace folvan::internal {

using namespace mupdf;

namespace {

constexpr const char* fontName = "FolvanText";

// A number as PDF content writes it: two decimals, no trailing zeros.
void appendNumber(QByteArray& out, double value) {
    char text[32];
    // Trimming stops at the point, so whole numbers keep their zeros: "12.50" gives "12.5",
    // "100.00" gives "100", and "-0.00" ends as "0".
    int length = std::snprintf(text, sizeof text, "%.2f", value);
    while (length > 0 && text[length - 1] == '0')
        --length;
    if (length > 0 && text[length - 1] == '.')
        --length;
    if (length == 2 && text[0] == '-' && text[1] == '0')
        length = 1, text[0] = '0';
    out.append(text, length);
    out.append(' ');
}

} // namespace

pdf_obj* TextLayerWriter::font() {
    if (!m_font) {
        m_font = Object(m_ctx, call(m_ctx, [&] { return pdf_new_dict(m_ctx, m_doc, 4); }));
        guard(m_ctx, [&] {
            pdf_dict_put(m_ctx, m_font.get(), PDF_NAME(Type), PDF_NAME(Font));
            pdf_dict_put(m_ctx, m_font.get(), PDF_NAME(Subtype), PDF_NAME(Type1));
            pdf_dict_put_name(m_ctx, m_font.get(), PDF_NAME(BaseFont), "Helvetica");
            pdf_dict_put(m_ctx, m_font.get(), PDF_NAME(Encoding), PDF_NAME(WinAnsiEncoding));
        });
        // From here m_font refers to an object of the document, so pages share it instead of each
        // holding a copy.
        m_font = Object(m_ctx, call(m_ctx, [&] { return pdf_add_object(m_ctx, m_doc, m_font.get()); }));
        m_metrics = Font(m_ctx, call(m_ctx, [&] { return fz_new_base14_font(m_ctx, "Helvetica"); }));
    }
    return m_font.get();
}

void TextLayerWriter::addTo(pdf_obj* resources, fz_buffer* content, const std::vector<PageWord>& words,
                            QSizeF size) {
    if (words.empty())
        return;
    pdf_obj* fontObject = font();
    fz_font* metrics = m_metrics.get();

    QByteArray text = "BT 3 Tr\n";
    bool fontSet = false;
    for (const PageWord& word : words) {
        QByteArray encoded;
        double advance = 0; // in ems
        // Going by code point makes a character outside the basic plane count once, not as two
        // surrogates.
        for (const char32_t unicode : word.text.toUcs4()) {
            const int code = fz_windows_1252_from_unicode(int(unicode));
            encoded.append(char(code > 0 ? code : '?'));
            advance += call(m_ctx, [&] {
                return fz_advance_glyph(m_ctx, metrics, fz_encode_character(m_ctx, metrics, int(unicode)), 0);
            });
        }
        const double width = word.box.width() * size.width();
        const double height = word.box.height() * size.height();
        // Also keeps the division by advance below from meeting zero.
        if (encoded.isEmpty() || advance <= 0 || width <= 0 || height <= 0)
            continue;
        // Set once at size 1: the font stays in force for the whole text object, and each word's
        // matrix carries the real size.
        if (!fontSet) {
            text.append('/').append(fontName).append(" 1 Tf\n");
            fontSet = true;
        }
        // A font of the box's height, stretched across its width, its baseline a descent above the
        // box's bottom.
        appendNumber(text, width / advance);
        text.append("0 0 ");
        appendNumber(text, height);
        appendNumber(text, word.box.left() * size.width());
        appendNumber(text, word.box.y() * size.height() + 0.2 * height);
        // Each Tm replaces the matrix, so words do not depend on one another. Hex needs no
        // escaping of brackets or backslashes.
        text.append("Tm <").append(encoded.toHex()).append("> Tj\n");
    }
    text.append("ET\n");
    // If every word was skipped, neither the content nor the resources are touched.
    if (!fontSet)
        return;
    guard(m_ctx, [&] {
        pdf_obj* fonts = pdf_dict_get(m_ctx, resources, PDF_NAME(Font));
        if (!fonts)
            fonts = pdf_dict_put_dict(m_ctx, resources, PDF_NAME(Font), 1);
        pdf_dict_puts(m_ctx, fonts, fontName, fontObject);
        fz_append_data(m_ctx, content, text.constData(), size_t(text.size()));
    });
}

} // namespace folvan::internal
