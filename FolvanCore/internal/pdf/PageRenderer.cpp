#include "FolvanCore/internal/pdf/PageRenderer.h"

#include "FolvanCore/internal/pdf/PageGeometry.h"
#include "FolvanCore/internal/pdf/PdfDocument.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace folvan::internal::PageRenderer {

namespace {

using namespace mupdf;

// Bounds on the bitmaps made: nothing a page view needs comes near, and an absurd long edge gives the
// neutral result instead of exhausting memory.
constexpr double maxSide = 1 << 20;
constexpr qint64 maxPixels = 100'000'000;

// One side of a bitmap: rounded half away from zero, at least 1, at most maxSide.
int pixels(double length) {
    const double rounded = std::round(length);
    if (!(rounded >= 2)) // also NaN
        return 1;
    return int(std::min(rounded, maxSide));
}

bool affordable(QSize size) {
    return qint64(size.width()) * size.height() <= maxPixels;
}

// A tiling pattern repeats its cell over the area to fill; MuPDF's draw device paints every repeat in
// a loop that nothing interrupts, so a cell of a tiny step would hold the drawing for hours. Far more
// repeats than any real pattern has are refused as an error of the page.
constexpr double maxTiles = 4'000'000;

using BeginTile = int (*)(fz_context*, fz_device*, fz_rect, fz_rect, float, float, fz_matrix, int);

// The draw device's own begin_tile: the same function for every draw device, read from the first.
BeginTile drawBeginTile(const fz_device* device = nullptr) {
    static const BeginTile original = device->begin_tile;
    return original;
}

// The repeats along one axis as the draw device counts them: over the area rounded out to whole units
// of pattern space, widened on each side by how much the drawn cell (at least a pixel, plus a pixel of
// margin each side) exceeds the step. A cell far smaller than a pixel thus repeats over a pixel's width
// even where the area is empty.
double repeats(float areaFrom, float areaTo, float cellSize, float step) {
    const double extra = std::max(0.0, double(cellSize) - std::fabs(step));
    const double span = std::ceil(double(areaTo)) - std::floor(double(areaFrom)) + 2 * extra;
    const double count = span / std::fabs(step) + 2;
    return std::isnan(count) ? HUGE_VAL : std::max(0.0, count);
}

int guardedBeginTile(fz_context* ctx, fz_device* device, fz_rect area, fz_rect view, float xstep, float ystep,
                     fz_matrix ctm, int id) {
    const fz_rect cell = fz_transform_rect(
        fz_expand_rect(fz_rect_from_irect(fz_irect_from_rect(fz_transform_rect(view, ctm))), 1),
        fz_invert_matrix(ctm));
    // An area whose edges cross (the fill of a shape with no valid bounds) is tiled by the draw device
    // over its whole clip, which is not known here: refused like too many repeats.
    if (!(area.x0 <= area.x1 && area.y0 <= area.y1))
        fz_throw(ctx, FZ_ERROR_GENERIC, "tiling pattern over an area without bounds");
    const double tiles = repeats(area.x0, area.x1, cell.x1 - cell.x0, xstep) *
                         repeats(area.y0, area.y1, cell.y1 - cell.y0, ystep);
    if (!(tiles <= maxTiles))
        fz_throw(ctx, FZ_ERROR_GENERIC, "tiling pattern of too many repeats");
    return drawBeginTile()(ctx, device, area, view, xstep, ystep, ctm, id);
}

// Draws the page so that it fills a bitmap of width × height over samples, already white, within
// the drawing budget. Throws mupdf::Error when the page cannot be drawn; false when it ran out of time
// or memory or left content out (MuPDF's errors, or its warnings that it ignored an image, a form or
// a font), the bitmap holding what was drawn.
bool draw(const PdfPage& page, int rotation, double skew, fz_colorspace* (*colorspace)(fz_context*),
          bool alpha, QSize size, int stride, unsigned char* samples) {
    const PdfDocument::Lease lease = page.document().lease();
    fz_context* ctx = lease.ctx();
    Budget budget(lease.watchdog(), Budget::drawing);
    Pixmap pixmap(ctx, call(ctx, [&] {
                      return fz_new_pixmap_with_data(ctx, colorspace(ctx), size.width(), size.height(),
                                                     nullptr, alpha, stride, samples);
                  }));
    Page pdfPage(ctx, call(ctx, [&] { return pdf_load_page(ctx, lease.doc(), page.number()); }));

    // Page points to the target, y up, then to the bitmap, whose first row is the top.
    const double height = size.height();
    const fz_matrix target = fz_concat(PageGeometry::placement(page, rotation, skew, size.width(), height),
                                       fz_make_matrix(1, 0, 0, -1, 0, float(height)));
    // MuPDF runs the contents under the page's own transform (its rotation and origin): cancel it.
    fz_matrix pageTransform = fz_identity;
    fz_rect mediaBox{};
    guard(ctx, [&] { pdf_page_transform(ctx, pdfPage.get(), &mediaBox, &pageTransform); });
    const fz_matrix run = fz_concat(fz_invert_matrix(pageTransform), target);

    const QRectF box = page.cropBox();
    Path clip(ctx, call(ctx, [&] { return fz_new_path(ctx); }));
    guard(ctx, [&] {
        fz_rectto(ctx, clip.get(), float(box.left()), float(box.top()), float(box.right()),
                  float(box.bottom()));
    });
    Device device(ctx, call(ctx, [&] { return fz_new_draw_device(ctx, fz_identity, pixmap.get()); }));
    drawBeginTile(device.get());
    device.get()->begin_tile = guardedBeginTile;
    const DroppedContent dropped(ctx);
    guard(ctx, [&] {
        fz_clip_path(ctx, device.get(), clip.get(), 0, target, fz_infinite_rect);
        pdf_run_page_contents(ctx, pdfPage.get(), device.get(), run, budget.cookie());
        fz_pop_clip(ctx, device.get());
        fz_close_device(ctx, device.get());
    });
    return !budget.exceeded() && budget.cookie()->errors == 0 && !dropped.any();
}

} // namespace

QSizeF size(const PdfPage& page, int rotation) {
    return PageGeometry::size(page, rotation);
}

QSize pixelSize(const PdfPage& page, int rotation, double longEdge) {
    const QSizeF points = size(page, rotation);
    const double k = longEdge / std::max(points.width(), points.height());
    return {pixels(points.width() * k), pixels(points.height() * k)};
}

QImage image(const PdfPage& page, int rotation, double skew, double longEdge, bool* whole) {
    if (whole)
        *whole = false;
    static_assert(std::endian::native == std::endian::little,
                  "QImage::Format_RGB32 is drawn as MuPDF's BGR with alpha, the byte order of little-endian");
    const QSize size = pixelSize(page, rotation, longEdge);
    if (!PageGeometry::drawable(page) || !affordable(size))
        return {};
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.fill(Qt::white); // opaque: the fourth byte, MuPDF's alpha, stays 255 as RGB32 wants
    try {
        const bool complete =
            draw(page, rotation, skew, fz_device_bgr, true, size, int(image.bytesPerLine()), image.bits());
        if (whole)
            *whole = complete;
    } catch (const mupdf::Error&) {
        return {};
    }
    return image;
}

GrayImage gray(const PdfPage& page, int rotation, double skew, double longEdge, bool* whole) {
    if (whole)
        *whole = false;
    const QSize size = pixelSize(page, rotation, longEdge);
    if (!affordable(size))
        return {{255}, 1, 1};
    GrayImage image{std::vector<uint8_t>(size_t(size.width()) * size_t(size.height()), 255), size.width(),
                    size.height()};
    if (!PageGeometry::drawable(page)) {
        if (whole)
            *whole = true;
        return image;
    }
    try {
        const bool complete =
            draw(page, rotation, skew, fz_device_gray, false, size, size.width(), image.pixels.data());
        if (whole)
            *whole = complete;
    } catch (const mupdf::Error&) {
        std::fill(image.pixels.begin(), image.pixels.end(), uint8_t(255));
    }
    return image;
}

QImage mirrored(const QImage& image) {
    if (image.isNull())
        return {};
    return image.convertToFormat(QImage::Format_RGB32).mirrored(true, false);
}

} // namespace folvan::internal::PageRenderer
