#pragma once

#include <QString>

namespace folvan {

// The verdict for one page. A blank page reads (true, 0, 0, "").
struct Analysis {
    bool blank = false;
    int rotation = 0;
    double skew = 0;
    QString type;

    bool operator==(const Analysis&) const = default;
};

} // namespace folvan
