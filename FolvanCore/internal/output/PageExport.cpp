#include "FolvanCore/internal/output/PageExport.h"
#include "FolvanCore/ExclusiveFile.h"
#include "FolvanCore/FileWriteError.h"
#include "FolvanCore/internal/output/TextLayerWriter.h"
#include "FolvanCore/internal/pdf/PageGeometry.h"
#include "FolvanCore/internal/pdf/PdfDocument.h"

#include <new>
#include <optional>

namespace folvan::internal {

namespace {

using namespace mupdf;

// A source document of the export: a view of it, and the map that copies its objects into the new
// document once, however many of its pages refer to them (fonts, images shared by pages).
struct Source {
    const PdfDocument* document;
    PdfDocument::Lease lease;
    GraftMap map;
};

// The new PDF. It lives in the context of the first source document (the export runs on one thread),
// or in a context of its own when there is no page.
class Export {
  public:
    explicit Export(const std::vector<ExportItem>& items) : m_expected(int(items.size())) {
        if (items.empty()) {
            m_ownContext.emplace();
            m_ctx = m_ownContext->get();
        } else {
            m_ctx = source(items.front().page.document()).lease.ctx();
        }
        m_doc = Document(m_ctx, call(m_ctx, [&] { return pdf_create_document(m_ctx); }));
        m_text.emplace(m_ctx, m_doc.get());
    }

    // Writes the document and hands its bytes to file.
    void writeTo(ExclusiveFile& file) {
        pdf_write_options options = pdf_default_write_options;
        options.do_compress = 1; // the new content streams; streams already compressed stay as they are
        options.do_compress_images = 0; // images are copied as stored: a JPEG keeps its bytes
        Buffer buffer(m_ctx, call(m_ctx, [&] { return fz_new_buffer(m_ctx, 64 * 1024); }));
        Output output(m_ctx, call(m_ctx, [&] { return fz_new_output_with_buffer(m_ctx, buffer.get()); }));
        guard(m_ctx, [&] {
            pdf_write_document(m_ctx, m_doc.get(), output.get(), &options);
            fz_close_output(m_ctx, output.get());
        });
        const auto [data, size] = bytes(m_ctx, buffer.get());
        // What is written must read back with every page announced.
        Stream written(m_ctx, call(m_ctx, [&] {
                           return fz_open_memory(m_ctx, reinterpret_cast<const unsigned char*>(data), size);
                       }));
        Document check(m_ctx,
                       call(m_ctx, [&] { return pdf_open_document_with_stream(m_ctx, written.get()); }));
        if (call(m_ctx, [&] { return pdf_count_pages(m_ctx, check.get()); }) != m_expected)
            throw mupdf::Error(FZ_ERROR_GENERIC, "the written document lacks pages");
        file.write(data, qint64(size));
    }

    // One new page the size of the source's box turned, the source drawn on it by the renderer's
    // geometry at scale 1, clipped to the box, on white only when skewed.
    void addPage(const ExportItem& item) {
        const QSizeF size = PageGeometry::size(item.page, item.rotation);
        const fz_rect mediaBox = fz_make_rect(0, 0, float(size.width()), float(size.height()));
        Object resources(m_ctx, call(m_ctx, [&] { return pdf_new_dict(m_ctx, m_doc.get(), 1); }));
        Buffer content(m_ctx, call(m_ctx, [&] { return fz_new_buffer(m_ctx, 256); }));
        if (PageGeometry::drawable(item.page)) {
            Object form = formOf(item.page);
            const fz_matrix m =
                PageGeometry::placement(item.page, item.rotation, item.skew, size.width(), size.height());
            const QRectF box = item.page.cropBox();
            guard(m_ctx, [&] {
                pdf_obj* xobjects = pdf_dict_put_dict(m_ctx, resources.get(), PDF_NAME(XObject), 1);
                pdf_dict_puts(m_ctx, xobjects, "Source", form.get());
                fz_append_string(m_ctx, content.get(), "q\n");
                if (item.skew != 0)
                    // in a state of its own: the source page starts from the default one (black fill)
                    fz_append_printf(m_ctx, content.get(), "q 1 g 0 0 %g %g re f Q\n", size.width(),
                                     size.height());
                fz_append_printf(m_ctx, content.get(), "%g %g %g %g %g %g cm\n", m.a, m.b, m.c, m.d, m.e,
                                 m.f);
                fz_append_printf(m_ctx, content.get(), "%g %g %g %g re W n\n", box.x(), box.y(), box.width(),
                                 box.height());
                fz_append_string(m_ctx, content.get(), "/Source Do\nQ\n");
            });
        }
        m_text->addTo(resources.get(), content.get(), item.words, size);
        Object pageObject(m_ctx, call(m_ctx, [&] {
                              return pdf_add_page(m_ctx, m_doc.get(), mediaBox, 0, resources.get(),
                                                  content.get());
                          }));
        guard(m_ctx, [&] { pdf_insert_page(m_ctx, m_doc.get(), -1, pageObject.get()); });
    }

  private:
    Source& source(const PdfDocument& document) {
        for (Source& source : m_sources) {
            if (source.document == &document)
                return source;
        }
        m_sources.push_back(Source{&document, document.lease(), {}});
        return m_sources.back();
    }

    GraftMap& mapFor(Source& source) {
        if (!source.map)
            source.map = GraftMap(m_ctx, call(m_ctx, [&] { return pdf_new_graft_map(m_ctx, m_doc.get()); }));
        return source.map;
    }

    // The decoded content streams of a page, one after the other.
    Buffer contentsOf(pdf_obj* page) {
        Buffer contents(m_ctx, call(m_ctx, [&] { return fz_new_buffer(m_ctx, 1024); }));
        pdf_obj* streams = call(m_ctx, [&] { return pdf_dict_get(m_ctx, page, PDF_NAME(Contents)); });
        const bool array = call(m_ctx, [&] { return pdf_is_array(m_ctx, streams); });
        const int count = array ? call(m_ctx, [&] { return pdf_array_len(m_ctx, streams); }) : 1;
        for (int i = 0; i < count; ++i) {
            pdf_obj* stream = array ? call(m_ctx, [&] { return pdf_array_get(m_ctx, streams, i); }) : streams;
            if (!call(m_ctx, [&] { return pdf_is_stream(m_ctx, stream); }))
                continue;
            Buffer part(m_ctx, call(m_ctx, [&] { return pdf_load_stream(m_ctx, stream); }));
            guard(m_ctx, [&] {
                fz_append_buffer(m_ctx, contents.get(), part.get());
                fz_append_byte(m_ctx, contents.get(), '\n');
            });
        }
        return contents;
    }

    // The source page as a Form XObject of the new document, in the page's own space.
    Object formOf(const PdfPage& page) {
        Source& from = source(page.document());
        GraftMap& map = mapFor(from);
        pdf_obj* pageObject =
            call(m_ctx, [&] { return pdf_lookup_page_obj(m_ctx, from.lease.doc(), page.number()); });
        Object resources(m_ctx, call(m_ctx, [&] {
                             pdf_obj* source =
                                 pdf_dict_get_inheritable(m_ctx, pageObject, PDF_NAME(Resources));
                             return source ? pdf_graft_mapped_object(m_ctx, map.get(), source)
                                           : pdf_new_dict(m_ctx, m_doc.get(), 0);
                         }));
        Buffer contents = contentsOf(pageObject);
        const QRectF box = page.cropBox();
        const fz_rect bbox =
            fz_make_rect(float(box.left()), float(box.top()), float(box.right()), float(box.bottom()));
        Object form(m_ctx, call(m_ctx, [&] {
                        return pdf_new_xobject(m_ctx, m_doc.get(), bbox, fz_identity, resources.get(),
                                               contents.get());
                    }));
        Object group(m_ctx, call(m_ctx, [&] {
                         pdf_obj* source = pdf_dict_get(m_ctx, pageObject, PDF_NAME(Group));
                         return source ? pdf_graft_mapped_object(m_ctx, map.get(), source) : nullptr;
                     }));
        if (group)
            guard(m_ctx, [&] { pdf_dict_put(m_ctx, form.get(), PDF_NAME(Group), group.get()); });
        return form;
    }

    int m_expected;
    std::optional<Context> m_ownContext;
    std::vector<Source> m_sources; // outlive the document, which lives in the first one's context
    fz_context* m_ctx = nullptr;
    Document m_doc;
    std::optional<TextLayerWriter> m_text; // dropped before the document it writes into
};

} // namespace

void exportPages(const std::vector<ExportItem>& items, const QString& path) {
    ExclusiveFile file(path);
    // Each page added, then the writing, gets the whole time again; the memory is the export's.
    Budget budget(items.empty() ? nullptr : items.front().page.document().watchdog(), Budget::writing);
    const ExportItem* current = nullptr; // the page being added, named when it fails
    const auto failure = [&] {
        if (current)
            return FileWriteError(FileWriteError::Code::fileNotWritten, path,
                                  QStringLiteral("la page %1 est endommagée ou trop lourde pour être écrite.")
                                      .arg(current->page.number() + 1));
        if (budget.exceeded())
            return FileWriteError(FileWriteError::Code::fileNotWritten, path,
                                  QStringLiteral("le document est trop lourd pour être écrit."));
        return FileWriteError(FileWriteError::Code::fileNotWritten, path);
    };
    try {
        Export out(items);
        for (const ExportItem& item : items) {
            current = &item;
            budget.restart();
            out.addPage(item);
            if (budget.exceeded())
                throw failure();
        }
        current = nullptr;
        budget.restart();
        out.writeTo(file);
        if (budget.exceeded())
            throw failure();
    } catch (const mupdf::Error&) {
        throw failure();
    } catch (const std::bad_alloc&) {
        throw failure();
    }
    file.commit();
}

} // namespace folvan::internal
