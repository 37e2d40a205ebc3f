#pragma once

#include <QString>

namespace folvan {

// The verdict for one page. A blank page reads (true, 0, 0, ""). A page that could not be drawn
// whole has no verdict: damaged, and nothing else set.
struct Analysis {
    bool blank = false;
    int rotation = 0;
    double skew = 0;
    QString type;
    bool damaged = false;

    bool operator==(const Analysis&) const = default;
};

} // namespace folvan
