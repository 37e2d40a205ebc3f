#pragma once

#include <QHash>
#include <QRectF>
#include <QString>
#include <vector>

namespace folvan {

// One word read on a page: its text and its box normalised to 0..1 on the page as drawn, origin at
// the lower left, y growing upwards (the convention of TextObservation).
struct PageWord {
    QString text;
    QRectF box;
};

// The words of one page, read with the page drawn in that rotation and skew.
struct PageWords {
    int rotation = 0;
    double skew = 0;
    std::vector<PageWord> words;
};

// What generation lays over the drawing of each page as invisible text.
struct SearchableText {
    bool enabled = true;
    // Pages already read, by page index; a page whose rotation or skew differs is read again.
    QHash<int, PageWords> read;
};

} // namespace folvan
