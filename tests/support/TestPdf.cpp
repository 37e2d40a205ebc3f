/*
 * Builds PDF documents in memory for tests and reads back what a PDF file holds. Ordinary
 * documents go through MuPDF: a Writer owns the context and document, pages are added to it one by
 * one, and save turns the result into bytes. Odd or damaged structures are written by hand as a
 * list of object bodies, which rawPdf numbers by position and indexes, so the order of that list
 * decides every reference inside it. The reading functions at the end open a file with a MuPDF
 * context of their own and return plain Qt values that outlive it.
 */
#include "support/TestPdf.h"

#include "FolvanCore/internal/pdf/MuPdf.h"

#include <QBuffer>
#include <QFile>
#include <QFileDevice>
#include <cstring>
#include <stdexcept>

namespace folvan::testing {

namespace {

using namespace folvan::internal::mupdf;

// Fixed notation, because PDF has no exponent form for numbers. Three decimals are kept, so
// 0.00001 comes out as 0.000.
QByteArray number(double value) {
    return QByteArray::number(value, 'f', 3);
}

// Text in the WinAnsi encoding of the base-14 fonts, as a PDF literal string.
QByteArray pdfString(const QString& text) {
    QByteArray out = "(";
    for (const QChar c : text) {
        // Stays a question mark for a character that none of the cases below can encode. Most
        // Latin letters keep their code (é is 0xE9), while the curly apostrophe and œ lie above
        // 0xFF in Unicode and need their WinAnsi codes.
        char byte = '?';
        if (c == QChar(0x2019))
            byte = char(0x92);
        else if (c == QChar(0x0153))
            byte = char(0x9C);
        else if (c.unicode() < 0x100)
            byte = char(c.unicode());
        // These three bytes have a meaning inside a literal string, so a(b is written as (a\(b).
        if (byte == '(' || byte == ')' || byte == '\\')
            out += '\\';
        out += byte;
    }
    return out + ")";
}

// A new PDF under construction.
class Writer {
  public:
    Writer() : m_doc(m_context.get(), call(ctx(), [&] { return pdf_create_document(ctx()); })) {}

    fz_context* ctx() const { return m_context.get(); }
    pdf_document* doc() const { return m_doc.get(); }

    // The 4 is only the initial capacity; a MuPDF dictionary grows when more keys are put in.
    Object newDict() {
        return Object(ctx(), call(ctx(), [&] { return pdf_new_dict(ctx(), doc(), 4); }));
    }

    // Adds a page with the given content; resources is a dictionary of this document.
    void addPage(QSizeF size, int rotation, pdf_obj* resources, const QByteArray& content, QRectF cropBox) {
        Buffer buffer(ctx(), call(ctx(), [&] {
                          return fz_new_buffer_from_copied_data(
                              ctx(), reinterpret_cast<const unsigned char*>(content.constData()),
                              size_t(content.size()));
                      }));
        const fz_rect media = fz_make_rect(0, 0, float(size.width()), float(size.height()));
        // pdf_add_page only creates the page object. The page joins the page tree with
        // pdf_insert_page below, where -1 means after the last page, so pages come out in the
        // order of the calls.
        Object page(ctx(), call(ctx(), [&] {
                        return pdf_add_page(ctx(), doc(), media, rotation, resources, buffer.get());
                    }));
        // A null cropBox (width and height both zero) leaves the key out. Otherwise the rectangle
        // is taken in PDF coordinates without flipping: x 10, y 20, width 100, height 200 gives
        // the box 10 20 110 220, with top() as the lower edge on the page.
        guard(ctx(), [&] {
            if (!cropBox.isNull())
                pdf_dict_put_rect(ctx(), page.get(), PDF_NAME(CropBox),
                                  fz_make_rect(float(cropBox.left()), float(cropBox.top()),
                                               float(cropBox.right()), float(cropBox.bottom())));
            pdf_insert_page(ctx(), doc(), -1, page.get());
        });
    }

    QByteArray save(const pdf_write_options& options) {
        Buffer buffer(ctx(), call(ctx(), [&] { return fz_new_buffer(ctx(), 4096); }));
        Output output(ctx(), call(ctx(), [&] { return fz_new_output_with_buffer(ctx(), buffer.get()); }));
        // The output has to be closed before the buffer is read below, since closing is what
        // completes the writing.
        guard(ctx(), [&] {
            pdf_write_document(ctx(), doc(), output.get(), &options);
            fz_close_output(ctx(), output.get());
        });
        const auto [data, size] = bytes(ctx(), buffer.get());
        // Copies the bytes, so the result does not depend on the MuPDF buffer.
        return QByteArray(data, qsizetype(size));
    }

    QByteArray save() {
        pdf_write_options options = pdf_default_write_options;
        options.do_compress = 1;
        return save(options);
    }

  private:
    // Must stay declared before m_doc: members are built in this order and destroyed in reverse,
    // so the context exists when the constructor creates the document and is still there when the
    // document goes.
    Context m_context;
    Document m_doc;
};

// Writes the text first and the marks after it, so a mark covers any text it overlaps. Coordinates
// are points from the bottom left corner of the page, y upwards.
void addVectorPage(Writer& writer, const VectorPage& page) {
    fz_context* ctx = writer.ctx();
    Object resources = writer.newDict();
    QByteArray content;
    if (!page.lines.isEmpty()) {
        Font font(ctx, call(ctx, [&] { return fz_new_base14_font(ctx, "Helvetica"); }));
        Object fontRef(ctx, call(ctx, [&] {
                           return pdf_add_simple_font(ctx, writer.doc(), font.get(),
                                                      PDF_SIMPLE_ENCODING_LATIN);
                       }));
        guard(ctx, [&] {
            pdf_obj* fonts = pdf_dict_put_dict(ctx, resources.get(), PDF_NAME(Font), 1);
            // The name F1 must match the one the Tf operator selects in the loop below.
            pdf_dict_puts(ctx, fonts, "F1", fontRef.get());
        });
        const double leading = page.fontSize * 1.2;
        // Baseline of the first line, one inch plus the font size below the top edge. On a page
        // 842 points high with a 10 point font it is 760, and the next line is at 748. Lines are
        // neither wrapped nor stopped at the bottom edge.
        double y = page.size.height() - 72 - page.fontSize;
        for (const QString& line : page.lines) {
            // Each line has its own BT and ET, which resets the text position, so Td takes
            // absolute page coordinates rather than a step from the line before.
            content += "BT /F1 " + number(page.fontSize) + " Tf 72 " + number(y) + " Td " + pdfString(line) +
                       " Tj ET\n";
            y -= leading;
        }
    }
    // mark.rect goes to the re operator as it is, so its y is the lower edge counted from the
    // bottom of the page. Each mark sets its own fill colour; the text above is drawn before any
    // rg and stays black.
    for (const Mark& mark : page.marks) {
        content += number(mark.color.redF()) + ' ' + number(mark.color.greenF()) + ' ' +
                   number(mark.color.blueF()) + " rg " + number(mark.rect.x()) + ' ' + number(mark.rect.y()) +
                   ' ' + number(mark.rect.width()) + ' ' + number(mark.rect.height()) + " re f\n";
    }
    writer.addPage(page.size, page.ownRotation, resources.get(), content, page.cropBox);
}

// A non-empty userPassword is needed to open the result. With an empty one readers open it without
// asking, yet the content is still encrypted and the permissions below still apply.
QByteArray encrypted(const char* userPassword) {
    Writer writer;
    VectorPage page;
    page.lines = {QStringLiteral("Document protégé")};
    addVectorPage(writer, page);
    pdf_write_options options = pdf_default_write_options;
    options.do_compress = 1;
    options.do_encrypt = PDF_ENCRYPT_AES_128;
    options.permissions = PDF_PERM_PRINT | PDF_PERM_ACCESSIBILITY;
    // strncpy does not terminate a string it has to cut. Copying one byte less than the field
    // leaves its last byte at the zero of the default options.
    std::strncpy(options.opwd_utf8, "proprietaire", sizeof options.opwd_utf8 - 1);
    std::strncpy(options.upwd_utf8, userPassword, sizeof options.upwd_utf8 - 1);
    return writer.save(options);
}

} // namespace

QByteArray vectorPdf(const std::vector<VectorPage>& pages) {
    Writer writer;
    for (const VectorPage& page : pages)
        addVectorPage(writer, page);
    return writer.save();
}

QByteArray jpegBytes(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // save also returns false for a null image, so that throws here too instead of giving an empty
    // array.
    if (!image.save(&buffer, "JPG", quality))
        throw std::runtime_error("Qt cannot write JPEG images");
    return bytes;
}

// One page per image, exactly as large as the image at dpi. The pixels go through lossy JPEG
// compression once, in jpegBytes.
QByteArray imagePdf(const std::vector<QImage>& pages, double dpi, int jpegQuality) {
    Writer writer;
    fz_context* ctx = writer.ctx();
    for (const QImage& image : pages) {
        const QByteArray jpeg = jpegBytes(image, jpegQuality);
        Buffer buffer(ctx, call(ctx, [&] {
                          return fz_new_buffer_from_copied_data(
                              ctx, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                              size_t(jpeg.size()));
                      }));
        // pdf_add_image stores a JPEG as it is, under DCTDecode.
        Owned<fz_image, fz_drop_image> fzImage(
            ctx, call(ctx, [&] { return fz_new_image_from_buffer(ctx, buffer.get()); }));
        Object imageRef(ctx, call(ctx, [&] { return pdf_add_image(ctx, writer.doc(), fzImage.get()); }));
        Object resources = writer.newDict();
        guard(ctx, [&] {
            pdf_obj* xobjects = pdf_dict_put_dict(ctx, resources.get(), PDF_NAME(XObject), 1);
            pdf_dict_puts(ctx, xobjects, "Im0", imageRef.get());
        });
        // From pixels to points, 72 to the inch: 2480 pixels at 300 dpi make 595.2 points.
        const QSizeF size(image.width() * 72.0 / dpi, image.height() * 72.0 / dpi);
        // An image is drawn into the unit square, so the matrix scales that square to the whole
        // page. Im0 is the name given in the resources above.
        const QByteArray content =
            "q " + number(size.width()) + " 0 0 " + number(size.height()) + " 0 0 cm /Im0 Do Q\n";
        writer.addPage(size, 0, resources.get(), content, {});
    }
    return writer.save();
}

QByteArray hugeImagePdf() {
    Writer writer;
    fz_context* ctx = writer.ctx();
    Buffer samples(ctx, call(ctx, [&] { return fz_new_buffer(ctx, 100000); }));
    Object image = writer.newDict();
    guard(ctx, [&] {
        for (int i = 0; i < 100000; ++i)
            fz_append_byte(ctx, samples.get(), 0x80);
        pdf_dict_put(ctx, image.get(), PDF_NAME(Type), PDF_NAME(XObject));
        pdf_dict_put(ctx, image.get(), PDF_NAME(Subtype), PDF_NAME(Image));
        // The dictionary claims 65536 x 65536 grey pixels of one byte, which is 4 GiB or 2^32
        // bytes, a size that wraps to 0 in 32 bits. The stream holds only 100000 bytes, so the
        // file itself stays small.
        pdf_dict_put_int(ctx, image.get(), PDF_NAME(Width), 65536);
        pdf_dict_put_int(ctx, image.get(), PDF_NAME(Height), 65536);
        pdf_dict_put_int(ctx, image.get(), PDF_NAME(BitsPerComponent), 8);
        pdf_dict_put(ctx, image.get(), PDF_NAME(ColorSpace), PDF_NAME(DeviceGray));
    });
    // The final 0 tells MuPDF that the samples are not compressed yet.
    Object imageRef(
        ctx, call(ctx, [&] { return pdf_add_stream(ctx, writer.doc(), samples.get(), image.get(), 0); }));
    Object resources = writer.newDict();
    guard(ctx, [&] {
        pdf_obj* xobjects = pdf_dict_put_dict(ctx, resources.get(), PDF_NAME(XObject), 1);
        pdf_dict_puts(ctx, xobjects, "Im0", imageRef.get());
    });
    writer.addPage(a4, 0, resources.get(), "q 595.28 0 0 841.89 0 0 cm /Im0 Do Q\n", {});
    return writer.save();
}

QByteArray passwordPdf() {
    return encrypted("secret");
}

QByteArray permissionsOnlyEncryptedPdf() {
    return encrypted("");
}

QByteArray noPagePdf() {
    Writer writer;
    return writer.save();
}

QByteArray truncatedPdf() {
    std::vector<VectorPage> pages(3);
    for (int i = 0; i < 3; ++i)
        pages[size_t(i)].lines = {QStringLiteral("Page %1 d’un document coupé").arg(i + 1)};
    // The cross-reference data stands at the end of the file and is lost with the cut, so a reader
    // has to find the objects by scanning what is left.
    const QByteArray whole = vectorPdf(pages);
    // Cut after a whole object, as an interrupted copy would: the start of the file is intact.
    const qsizetype end = whole.lastIndexOf("endobj", whole.size() / 2);
    // The 6 is the length of endobj, which is kept. The search runs backwards from the middle, so
    // about half of the file remains at most.
    return whole.left(end + 6);
}

// Object i of the list gets the number i + 1. The first one must be the catalog, because the
// trailer names 1 0 R as the root. The bodies are written unchecked, which lets callers build
// structures that contradict themselves.
QByteArray rawPdf(const QList<QByteArray>& objects) {
    QByteArray pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, as the table must point at its number. The two
        // header lines take 15 bytes, so the first object is at offset 15.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // One entry more than there are objects: entry 0 is the head of the free list. Each entry must
    // be exactly 20 bytes long, hence the padding to ten digits and the space before the line end.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QByteArray flateStream(const QByteArray& data, const QByteArray& extraKeys) {
    // Length below counts these packed bytes only, not the line end before endstream.
    const QByteArray packed = qCompress(data).mid(4); // qCompress puts the length before the zlib stream
    return "<< /Length " + QByteArray::number(packed.size()) + " /Filter /FlateDecode " + extraKeys +
           " >>\nstream\n" + packed + "\nendstream";
}

namespace {

// A catalog, a page tree of one page, the page with the given resources and content.
QByteArray onePagePdf(const QByteArray& count, const QByteArray& resources, const QByteArray& content,
                      const QList<QByteArray>& more = {}) {
    // These take the numbers 1 to 4, so the first object of more is number 5, and callers write 5
    // 0 R for it. Adding an object here would shift those references. count is written as given,
    // whatever the single entry in Kids says.
    QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count " + count + " >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources " + resources +
            " /Contents 4 0 R >>",
        flateStream(content),
    };
    return rawPdf(objects + more);
}

} // namespace

// The tree has one real page whatever count says, so a reader that trusts Count expects pages that
// do not exist.
QByteArray claimedCountPdf(qint64 count) {
    return onePagePdf(QByteArray::number(count), "<< >>", "0 0 0 rg 20 20 160 160 re f\n");
}

// The page tree node 2 lists itself among its own kids, so a walk that does not remember visited
// nodes never ends.
QByteArray pageTreeLoopPdf() {
    return rawPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 2 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
    });
}

// Each form draws the next one fanout times, so the square is painted fanout to the power of depth
// - 1 times: depth 4 and fanout 10 give 1000 paintings from four small forms. depth must be at
// least 1, or the page refers to a form 5 that is not there.
QByteArray nestedFormsPdf(int depth, int fanout) {
    // Objects 5 .. 5 + depth - 1 are the forms; the last one paints a square.
    QList<QByteArray> forms;
    for (int level = 0; level < depth; ++level) {
        QByteArray content;
        QByteArray resources = "<< >>";
        if (level + 1 < depth) {
            for (int i = 0; i < fanout; ++i)
                content += "/F Do\n";
            // This form is object 5 + level, so the next one is one higher. Every level can use
            // the same name F because each form looks it up in its own resources.
            resources = "<< /XObject << /F " + QByteArray::number(5 + level + 1) + " 0 R >> >>";
        } else {
            content = "0 0 0 rg 10 10 20 20 re f\n";
        }
        forms.append(flateStream(content, "/Type /XObject /Subtype /Form /BBox [0 0 200 200] /Resources " +
                                              resources));
    }
    return onePagePdf("1", "<< /XObject << /F 5 0 R >> >>", "/F Do\n", forms);
}

// The pattern cell is 0.001 points wide and high, so filling the page of 200 x 200 points takes
// 200000 cells along each axis, 4 x 10^10 in all.
QByteArray tinyTilingPdf(const QByteArray& area) {
    const QByteArray pattern =
        flateStream("0 0 0 rg 0 0 0.0005 0.0005 re f\n",
                    "/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 "
                    "/BBox [0 0 0.001 0.001] /XStep 0.001 /YStep 0.001 /Resources << >>");
    // area holds the four operands of re, for example 0 0 200 200. Without it the fill operator
    // runs with no path.
    const QByteArray fill = area.isEmpty() ? QByteArray("f\n") : area + " re f\n";
    return onePagePdf("1", "<< /Pattern << /P 5 0 R >> >>", "/Pattern cs /P scn " + fill, {pattern});
}

// The q operators have no matching Q, so count graphics states are still on the stack when the
// content ends.
QByteArray nestedSavesPdf(int count) {
    return onePagePdf("1", "<< >>", QByteArray("q ").repeated(count) + "0 0 0 rg 20 20 160 160 re f\n");
}

QByteArray undrawablePagePdf() {
    // Begins with the marker bytes of a JPEG, but no image data follows, so recognising the format
    // succeeds and decoding fails. Length is correct, which keeps the damage inside the image.
    const QByteArray garbage = QByteArray("\xFF\xD8\xFF\xE0 not a JPEG at all ").repeated(8);
    const QByteArray image = "<< /Type /XObject /Subtype /Image /Width 64 /Height 64 /BitsPerComponent 8 "
                             "/ColorSpace /DeviceGray /Filter /DCTDecode /Length " +
                             QByteArray::number(garbage.size()) + " >>\nstream\n" + garbage + "\nendstream";
    // The content also draws Im1, which the resources do not define.
    return onePagePdf("1", "<< /XObject << /Im0 5 0 R >> >>", "q 200 0 0 200 0 0 cm /Im0 Do Q /Im1 Do\n",
                      {image});
}

QByteArray manyPagesPdf(int count) {
    // The empty second entry is the page tree, filled in once the kids are known. All pages share
    // the content stream, object 3, and the pages themselves start at 4: a count of 2 gives the
    // kids 4 0 R and 5 0 R.
    QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", {}, flateStream("0 0 0 rg 20 20 60 60 re f\n")};
    QByteArray kids;
    for (int i = 0; i < count; ++i) {
        kids += QByteArray::number(4 + i) + " 0 R ";
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 3 0 R >>");
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(count) + " >>";
    return rawPdf(objects);
}

// The first page has one content stream and paints a square. The second names the same tiny stream
// count times, so each repeat costs six bytes in the file but another stream to decode, and it
// paints nothing.
QByteArray repeatedContentsPdf(int count) {
    const QByteArray page =
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << >> /Contents ";
    return rawPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        page + "5 0 R >>",
        page + "[" + QByteArray("6 0 R ").repeated(count) + "] >>",
        flateStream("0 0 0 rg 20 20 160 160 re f\n"),
        flateStream("0 g\n"),
    });
}

// Replaces a file of the same name. The directory must exist already, as QFile does not create it,
// and a short write throws like a failed open.
QString writeFile(const QString& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}

// A file that cannot be opened gives an empty array, the same as an empty file; rawImageStreams
// throws instead.
QByteArray fileContents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<QByteArray> rawImageStreams(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    // fz_open_memory reads from these bytes without copying them, so pdf has to outlive the stream
    // and the document, which its place before them ensures.
    const QByteArray pdf = file.readAll();
    Context context;
    fz_context* ctx = context.get();
    Stream stream(ctx, call(ctx, [&] {
                      return fz_open_memory(ctx, reinterpret_cast<const unsigned char*>(pdf.constData()),
                                            size_t(pdf.size()));
                  }));
    Document doc(ctx, call(ctx, [&] { return pdf_open_document_with_stream(ctx, stream.get()); }));
    QList<QByteArray> images;
    const int count = call(ctx, [&] { return pdf_xref_len(ctx, doc.get()); });
    // Entry 0 is the free list head and never an object. The walk covers objects, not pages, so
    // images come in the order of their numbers, once each, even if several pages or none use
    // them.
    for (int num = 1; num < count; ++num) {
        Object object(ctx, call(ctx, [&] { return pdf_load_object(ctx, doc.get(), num); }));
        const bool image = call(ctx, [&] {
            return pdf_obj_num_is_stream(ctx, doc.get(), num) &&
                   pdf_name_eq(ctx, pdf_dict_get(ctx, object.get(), PDF_NAME(Subtype)), PDF_NAME(Image));
        });
        if (!image)
            continue;
        // Raw means that the filters are not undone: an image stored under DCTDecode comes back as
        // its JPEG bytes.
        Buffer raw(ctx, call(ctx, [&] { return pdf_load_raw_stream_number(ctx, doc.get(), num); }));
        const auto [data, size] = bytes(ctx, raw.get());
        images.append(QByteArray(data, qsizetype(size)));
    }
    return images;
}

double paintedFraction(const QString& path, int pageIndex) {
    Context context;
    fz_context* ctx = context.get();
    const QByteArray name = QFile::encodeName(path);
    Document doc(ctx, call(ctx, [&] { return pdf_open_document(ctx, name.constData()); }));
    Page page(ctx, call(ctx, [&] { return pdf_load_page(ctx, doc.get(), pageIndex); }));
    // The final 1 asks for an alpha channel, so the pixmap starts transparent and white paint can
    // be told from bare page. At a scale of 0.25 a page of 200 x 200 points becomes 50 x 50
    // pixels.
    Pixmap pixmap(ctx, call(ctx, [&] {
                      return fz_new_pixmap_from_page_contents(ctx, &page.get()->super, fz_scale(0.25f, 0.25f),
                                                              fz_device_rgb(ctx), 1);
                  }));
    const int width = fz_pixmap_width(ctx, pixmap.get());
    const int height = fz_pixmap_height(ctx, pixmap.get());
    const int stride = int(fz_pixmap_stride(ctx, pixmap.get()));
    const unsigned char* samples = fz_pixmap_samples(ctx, pixmap.get());
    qint64 painted = 0;
    for (int y = 0; y < height; ++y) {
        // A pixel is red, green, blue and alpha, so its alpha is at offset 3. Any alpha above zero
        // counts as a whole pixel, including partly covered edges.
        for (int x = 0; x < width; ++x)
            painted += samples[y * stride + x * 4 + 3] > 0;
    }
    // An empty pixmap gives 0 instead of a division by zero.
    return width * height > 0 ? double(painted) / (double(width) * height) : 0;
}

std::vector<TextLine> textLines(const QString& path, int pageIndex) {
    Context context;
    fz_context* ctx = context.get();
    const QByteArray name = QFile::encodeName(path);
    Document doc(ctx, call(ctx, [&] { return pdf_open_document(ctx, name.constData()); }));
    Page page(ctx, call(ctx, [&] { return pdf_load_page(ctx, doc.get(), pageIndex); }));
    fz_stext_page* text =
        call(ctx, [&] { return fz_new_stext_page_from_page(ctx, &page.get()->super, nullptr); });
    std::vector<TextLine> lines;
    for (fz_stext_block* block = text->first_block; block; block = block->next) {
        // Blocks keep their data in a union, and u.t is valid for text blocks only.
        if (block->type != FZ_STEXT_BLOCK_TEXT)
            continue;
        for (fz_stext_line* line = block->u.t.first_line; line; line = line->next) {
            QString chars;
            for (fz_stext_char* ch = line->first_char; ch; ch = ch->next)
                chars.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(&ch->c), 1));
            const fz_rect r = line->bbox;
            // MuPDF's page space has y growing downwards from the top, unlike the rectangles of
            // the marks in addVectorPage.
            lines.push_back({chars, QRectF(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0)});
        }
    }
    // text is a plain pointer without an owning wrapper, so it is released by hand, after the last
    // use of its blocks; lines holds copies.
    fz_drop_stext_page(ctx, text);
    return lines;
}

} // namespace folvan::testing
