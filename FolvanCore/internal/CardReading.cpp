/*
 * Finds the cards on an upright page image, redraws the page at cardReadingEdge and tries each
 * card in quarter turns, the most readable first. The first turn that gives a type ends the search
 * and answers for the whole page, so later cards go unread. The result is nullopt when no card is
 * found, drawn or identified.
 */
#include "FolvanCore/internal/CardReading.h"

#include "FolvanCore/Analyzer.h"
#include "FolvanCore/DocumentType.h"
#include "FolvanCore/internal/AnalysisTimings.h"
#include "FolvanCore/internal/CardRegions.h"
#include "FolvanCore/internal/Mrz.h"
#include "FolvanCore/internal/PageRenderer.h"

#include <QTransform>

#include <array>

namespace folvan::internal {

namespace {

// Room left around a card's region when it is cut out, in pixels of the page read.
constexpr int cutMargin = 24;

// The card's region of the page drawn at cardReadingEdge, turned clockwise by rotation.
QImage cardTurned(const QImage& drawn, const QRect& card, int rotation) {
    TimedStep timed(&AnalysisTimings::rendering);
    // Near the page's edge the margin reaches outside the image; copy fills that part with zero,
    // which is black in Grayscale8.
    const QImage cut = drawn.copy(card.adjusted(-cutMargin, -cutMargin, cutMargin, cutMargin));
    return rotation == 0 ? cut : cut.transformed(QTransform().rotate(rotation));
}

QString identifyCard(const QImage& card, QString& read) {
    const QString type = Analyzer::identify(card, &read);
    if (!type.isEmpty())
        return type;
    return Mrz::readsIn(card) ? DocumentType::identite : QString();
}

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
    // One factor serves both axes, so upright must have the proportions of this unturned drawing.
    // With widths 1000 and 3000, a region at x = 100 is cut at 300.
    const double scale = double(drawn.width()) / upright.width;
    for (const QRect& region : cards) {
        const QRect card =
            QRectF(QPointF(region.topLeft()) * scale, QSizeF(region.size()) * scale).toAlignedRect();
        std::array<double, 4> scores{};
        for (int i = 0; i < 4; ++i)
            scores[std::size_t(i)] =
                Analyzer::readability(Analyzer::observations(cardTurned(drawn, card, i * 90), false));
        // The scores only set the order: a poorly ranked turn is still tried when those before it
        // give no type.
        for (const int rotation : Analyzer::rankOrientations(scores)) {
            QString read;
            const QString type = identifyCard(cardTurned(drawn, card, rotation), read);
            if (!type.isEmpty())
                return Analysis{false, rotation, Analyzer::measureSkew(page, rotation), type, false, read};
        }
    }
    return std::nullopt;
}

} // namespace folvan::internal
