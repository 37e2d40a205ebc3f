/*
 * Finds which way up a cut-out region reads and what type it names. A first pass scores the four
 * quarter turns, on a reduced copy when the region is large; a second identifies the full-size
 * region in the ranked turns and stops at the first type found.
 */
#include "FolvanCore/internal/analysis/RegionReading.h"

#include "FolvanCore/Analyzer.h"
#include "FolvanCore/DocumentType.h"
#include "FolvanCore/internal/analysis/AnalysisTimings.h"
#include "FolvanCore/internal/analysis/Mrz.h"

#include <QTransform>

#include <algorithm>
#include <array>

namespace folvan::internal {

namespace {

QImage turned(const QImage& image, int rotation) {
    TimedStep timed(&AnalysisTimings::rendering);
    return rotation == 0 ? image : image.transformed(QTransform().rotate(rotation));
}

QString identifyRegion(const QImage& region, QString& read) {
    const QString type = Analyzer::identify(region, &read);
    if (!type.isEmpty())
        return type;
    return Mrz::readsIn(region) ? DocumentType::identite : QString();
}

} // namespace

std::optional<RegionReading> readRegion(const QImage& region) {
    if (region.isNull())
        return std::nullopt;
    QImage forOrientation = region;
    // Both sides shrink by the same ratio: a region twice as long as orientationEdge is halved, a
    // smaller one is never enlarged.
    if (std::max(region.width(), region.height()) > Analyzer::orientationEdge) {
        TimedStep timed(&AnalysisTimings::rendering);
        forOrientation = region.scaled(
            QSizeF(region.size())
                .scaled(Analyzer::orientationEdge, Analyzer::orientationEdge, Qt::KeepAspectRatio)
                .toSize(),
            Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // Slot i holds the turn of i * 90 degrees, so scores[3] is for 270.
    std::array<double, 4> scores{};
    for (int i = 0; i < 4; ++i)
        scores[std::size_t(i)] =
            Analyzer::readability(Analyzer::observations(turned(forOrientation, i * 90), false));
    for (const int rotation : Analyzer::rankOrientations(scores)) {
        // Fresh for each turn, so lines from a rejected one cannot reach the result.
        QString read;
        const QString type = identifyRegion(turned(region, rotation), read);
        if (!type.isEmpty())
            return RegionReading{rotation, type, read};
    }
    return std::nullopt;
}

} // namespace folvan::internal
