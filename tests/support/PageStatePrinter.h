#pragma once

#include <FolvanCore/PageState.h>

#include <ostream>

namespace folvan {

// Readable page records in GoogleTest failure messages.
inline void PrintTo(const PageState& s, std::ostream* os) {
    *os << "{" << s.index << ", \"" << s.type.toStdString() << "\", excluded " << s.excluded << ", blank "
        << s.blank << ", rotation " << s.rotation << ", skew " << s.skew << ", recto " << s.recto
        << " | detected \"" << s.detectedType.toStdString() << "\", " << s.detectedRotation << ", "
        << s.detectedExcluded << (s.damaged ? ", damaged" : "") << (s.showThrough ? ", show-through" : "")
        << "}";
}

} // namespace folvan
