#pragma once

#include <QImage>
#include <QString>
#include <vector>

namespace folvan::testing {

// One scanned page of the analysis corpus and the verdict it must get.
struct CorpusPage {
    QString description; // for messages: "Facture 150 dpi turned 90 tilted -1.5"
    QImage image;        // as the scanner gave it
    QString type;        // expected type, "" for versos
    int rotation = 0;    // clockwise turn that makes the page upright
    double skew = 0;     // expected skew (Straighten's sign convention)
    bool blank = false;
    bool showThrough = false; // a verso whose only marks are the other side's print
};

// A dossier scanned at dpi: each of the eleven sample documents once, turned by 0, 90, 180 or 270 (the
// turn cycles through the types from an offset that differs between 150 and 200 dpi, so that the two
// resolutions together give every type two turns), tilted by up to 3 degrees, with paper noise; then a
// blank verso with punch holes, a blank verso without, and two show-through versos (one scanned
// upright, one upside down). Deterministic.
std::vector<CorpusPage> analysisCorpus(double dpi);

} // namespace folvan::testing
