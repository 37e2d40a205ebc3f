#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace folvan::internal {

// What a region of a page read alone names: the clockwise turn that sets it upright, its type and the
// lines read in the reading that named it.
struct RegionReading {
    int rotation;
    QString type;
    QString text;
};

// A region cut out of a page (a card, a photographed sheet flattened) read alone in the four ways up: its
// readability in each (on the region brought down to the orientation readings' size when larger), then
// the ways up kept by the orientation ranking, best first, each identified with the exact rules, then by
// its machine-readable zone. The first that names a type gives the reading; nothing when none does.
std::optional<RegionReading> readRegion(const QImage& region);

} // namespace folvan::internal
