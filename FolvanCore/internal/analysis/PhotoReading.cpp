/*
 * Chains outline detection, flattening and a four-way reading, giving up when the outline or the
 * reading yields nothing, so recognition runs only once an outline is found.
 */
#include "FolvanCore/internal/analysis/PhotoReading.h"

#include "FolvanCore/Analyzer.h"
#include "FolvanCore/internal/analysis/AnalysisTimings.h"
#include "FolvanCore/internal/analysis/RegionReading.h"
#include "FolvanCore/internal/analysis/SheetOutline.h"

namespace folvan::internal {

std::optional<Analysis> analysePhoto(const GrayImage& upright) {
    const std::optional<SheetCorners> corners = sheetOutline(upright);
    if (!corners)
        return std::nullopt;
    QImage sheet;
    {
        TimedStep timed(&AnalysisTimings::rendering);
        sheet = flattenedSheet(upright, *corners, Analyzer::scanEdge);
    }
    const std::optional<RegionReading> read = readRegion(sheet);
    if (!read)
        return std::nullopt;
    // The tilt is taken from the corners because the flattened sheet no longer shows it.
    return Analysis{false, read->rotation, sheetTilt(*corners), read->type, false, read->text};
}

} // namespace folvan::internal
