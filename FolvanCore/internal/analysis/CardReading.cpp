#include "FolvanCore/internal/analysis/CardReading.h"

#include "FolvanCore/Analyzer.h"
#include "FolvanCore/internal/analysis/AnalysisTimings.h"
#include "FolvanCore/internal/analysis/CardRegions.h"
#include "FolvanCore/internal/analysis/RegionReading.h"
#include "FolvanCore/internal/pdf/PageRenderer.h"
#include "FolvanCore/internal/pdf/SourceImage.h"

#include <algorithm>

namespace folvan::internal {

namespace {

// Room left around a card's region when it is cut out, in pixels of the page read.
constexpr int cutMargin = 24;

} // namespace

std::optional<Analysis> analyseCards(const PdfPage& page, const GrayImage& upright) {
    const std::vector<QRect> cards = cardRegions(upright);
    if (cards.empty())
        return std::nullopt;
    // A scan finer than cardReadingEdge is drawn at its image's own resolution, so that none of its
    // pixels is lost; a coarser one, or a page of another kind, at cardReadingEdge, where the small
    // print of a card reads better than at the few pixels of a low-resolution scan.
    const double edge =
        std::clamp(sourceImageEdge(page).value_or(cardReadingEdge), cardReadingEdge, largestCardReadingEdge);
    GrayImage gray;
    {
        TimedStep timed(&AnalysisTimings::rendering);
        gray = PageRenderer::gray(page, 0, 0, edge);
    }
    if (gray.width < 1 || gray.height < 1)
        return std::nullopt;
    const QImage drawn(gray.pixels.data(), gray.width, gray.height, gray.width, QImage::Format_Grayscale8);
    const double scale = double(drawn.width()) / upright.width;
    for (const QRect& region : cards) {
        const QRect card =
            QRectF(QPointF(region.topLeft()) * scale, QSizeF(region.size()) * scale).toAlignedRect();
        QImage cut;
        {
            TimedStep timed(&AnalysisTimings::rendering);
            cut = drawn.copy(card.adjusted(-cutMargin, -cutMargin, cutMargin, cutMargin));
        }
        if (const std::optional<RegionReading> read = readRegion(cut))
            return Analysis{false,      read->rotation, Analyzer::measureSkew(page, read->rotation),
                            read->type, false,          read->text};
    }
    return std::nullopt;
}

} // namespace folvan::internal
