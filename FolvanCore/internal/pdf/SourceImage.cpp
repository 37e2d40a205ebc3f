/*
 * Measures how sharply a scanned page was captured by running the page's contents through a MuPDF
 * device that paints nothing. The drawing callbacks fill a Census that sits in the device's own
 * memory, and sourceImageEdge judges the counts once the run is over. A page passes with exactly
 * one image, no other counted drawing and enough of its crop box covered; anything else gives
 * nothing.
 */
#include "FolvanCore/internal/pdf/SourceImage.h"

#include "FolvanCore/internal/pdf/MuPdf.h"
#include "FolvanCore/internal/pdf/PageGeometry.h"
#include "FolvanCore/internal/pdf/PdfDocument.h"

#include <algorithm>
#include <cmath>

namespace folvan::internal {

namespace {

using namespace mupdf;

// The image must cover this share of the page's box.
constexpr double coverShare = 0.9;

// A device that only counts what the page draws: its images, with the pixels per point of the last one,
// and anything else.
struct Census {
    // Must stay the first member: MuPDF passes the callbacks an fz_device pointer, which they cast
    // back to Census.
    fz_device super;
    int images;
    int others;
    double pixelsPerPoint;
    double coveredPoints;
};

void countImage(fz_context*, fz_device* device, fz_image* image, fz_matrix ctm, float, fz_color_params) {
    Census* census = reinterpret_cast<Census*>(device);
    ++census->images;
    // The image's unit square is drawn onto the parallelogram of the matrix's two columns.
    const double across = std::hypot(ctm.a, ctm.b);
    const double down = std::hypot(ctm.c, ctm.d);
    // Lengths of the matrix columns stay right on a rotated page. A 1200 by 1600 image drawn over
    // 600 by 800 points gives 2 pixels per point; with unequal scales the finer one wins. An image
    // squashed to a line gives 0, which is rejected later.
    census->pixelsPerPoint = across > 0 && down > 0 ? std::max(image->w / across, image->h / down) : 0;
    // The determinant is the parallelogram's area in square points, so a skewed image is measured
    // correctly too.
    census->coveredPoints = std::abs(double(ctm.a) * ctm.d - double(ctm.b) * ctm.c);
}

void countOther(fz_device* device) {
    ++reinterpret_cast<Census*>(device)->others;
}

} // namespace

std::optional<double> sourceImageEdge(const PdfPage& page) {
    if (!PageGeometry::drawable(page))
        return std::nullopt;
    try {
        // Declared before the page and the device, so that both are dropped while their context is
        // still on lease.
        const PdfDocument::Lease lease = page.document().lease();
        fz_context* ctx = lease.ctx();
        Page pdfPage(ctx, call(ctx, [&] { return pdf_load_page(ctx, lease.doc(), page.number()); }));
        // The memory comes zeroed, so the counts start at 0 and callbacks left unset, such as
        // those for clips, are skipped by MuPDF.
        Device device(ctx, call(ctx, [&] { return fz_new_device_of_size(ctx, sizeof(Census)); }));
        fz_device* census = device.get();
        census->fill_image = countImage;
        census->fill_path = [](fz_context*, fz_device* d, const fz_path*, int, fz_matrix, fz_colorspace*,
                               const float*, float, fz_color_params) { countOther(d); };
        census->stroke_path = [](fz_context*, fz_device* d, const fz_path*, const fz_stroke_state*, fz_matrix,
                                 fz_colorspace*, const float*, float, fz_color_params) { countOther(d); };
        census->fill_text = [](fz_context*, fz_device* d, const fz_text*, fz_matrix, fz_colorspace*,
                               const float*, float, fz_color_params) { countOther(d); };
        census->stroke_text = [](fz_context*, fz_device* d, const fz_text*, const fz_stroke_state*, fz_matrix,
                                 fz_colorspace*, const float*, float, fz_color_params) { countOther(d); };
        census->fill_shade = [](fz_context*, fz_device* d, fz_shade*, fz_matrix, float, fz_color_params) {
            countOther(d);
        };
        census->fill_image_mask = [](fz_context*, fz_device* d, fz_image*, fz_matrix, fz_colorspace*,
                                     const float*, float, fz_color_params) { countOther(d); };
        guard(ctx, [&] {
            pdf_run_page_contents(ctx, pdfPage.get(), census, fz_identity, nullptr);
            fz_close_device(ctx, census);
        });
        const Census& counted = *reinterpret_cast<const Census*>(census);
        const QRectF box = page.cropBox();
        if (counted.images != 1 || counted.others != 0 || counted.pixelsPerPoint <= 0 ||
            counted.coveredPoints < coverShare * box.width() * box.height())
            return std::nullopt;
        // At 2 pixels per point, a crop box of 600 by 800 points gives an edge of 1600 pixels.
        return counted.pixelsPerPoint * std::max(box.width(), box.height());
    } catch (const mupdf::Error&) {
        return std::nullopt;
    }
}

} // namespace folvan::internal
