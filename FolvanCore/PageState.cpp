/*
 * Keeps a page's current settings beside the detected ones, which start out equal, so that a
 * manual change can be told by comparison.
 */
#include "FolvanCore/PageState.h"

#include <utility>

namespace folvan {

PageState::PageState(int index, QString type, bool excluded, bool blank, int rotation, double skew,
                     bool recto)
    : index(index), type(type), excluded(excluded), blank(blank), rotation(rotation), skew(skew),
      recto(recto), detectedType(std::move(type)), detectedRotation(rotation), detectedExcluded(excluded) {}

bool PageState::corrected() const {
    // An excluded page counts as having no type, so changing the type of a page excluded both
    // times is no correction.
    const QString effective = excluded ? QString() : type;
    const QString detectedEffective = detectedExcluded ? QString() : detectedType;
    return effective != detectedEffective || rotation != detectedRotation || excluded != detectedExcluded;
}

} // namespace folvan
