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

// Full pages scanned at dpi: each dense document (two invoices with ruled tables, a filled sale
// certificate and mandate, a Kbis full of text) upright, turned on its side (by 90 or 270, in turn)
// and upside down, tilted by up to 2 degrees, with paper noise; then the show-through verso of the
// filled sale certificate (upright at 150 dpi, upside down at 200). Deterministic.
std::vector<CorpusPage> denseCorpus(double dpi);

} // namespace folvan::testing
