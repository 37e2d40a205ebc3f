#include "FolvanCore/internal/CardReading.h"

#include "FolvanCore/Analyzer.h"
#include "FolvanCore/PageRenderer.h"
#include "FolvanCore/internal/AnalysisTimings.h"
#include "FolvanCore/internal/CardRegions.h"
#include "FolvanCore/internal/RegionReading.h"

namespace folvan::internal {

namespace {

// Room left around a card's region when it is cut out, in pixels of the page read.
constexpr int cutMargin = 24;

} // namespace

std::optional<Analysis> analyseCards(const PdfPage& page, const GrayImage& upright) {
    const std::vector<QRect> cards = cardRegions(upright);
    if (cards.empty())
        return std::nullopt;
    QImage drawn;
    {
        TimedStep timed(&AnalysisTimings::rendering);
        drawn = PageRenderer::image(page, 0, 0, cardReadingEdge).convertToFormat(QImage::Format_Grayscale8);
    }
    if (drawn.isNull())
        return std::nullopt;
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
