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
    // The lines read on the page in the reading that gave the verdict, joined by "\n": what naming may
    // take from the page. Not part of the verdict.
    QString text = {};

    bool operator==(const Analysis& other) const {
        return blank == other.blank && rotation == other.rotation && skew == other.skew &&
               type == other.type && damaged == other.damaged;
    }
};

} // namespace folvan
