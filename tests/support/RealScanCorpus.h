#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

namespace folvan::testing {

// One page of the hard-scans corpus: what a real dossier throws at the analysis, grouped by case.
struct RealScanPage {
    QString group;       // the case, for per-case figures: "holes", "photo", ...
    QString description; // for messages
    QImage image;        // as the scanner or the phone gave it
    double dpi = 150;    // the page is stored as an A4 page at this resolution
    int jpegQuality = 75;
    bool blank = false;   // the verdict must be blank
    bool content = false; // not blank, whatever its type (sparse pages: a signature alone...)
    bool untyped = false; // not blank and no type, whatever its way up (a letter, a payslip...)
    QString type;         // expected type when neither blank nor content
    int rotation = 0;     // clockwise turn that makes the page upright (typed pages)
};

// The cases, in order: blank versos with 2 or 4 punch holes, dark or showing only their grey shadows; with a
// scanner-edge shadow (some with holes too); with a staple; with a faint crease; typed pages carrying those
// marks; sparse pages that are never blank (one line of text, a signature, a stamp, a page number), punched
// with dark holes and with hole shadows; phone photos of each document type 300 to 800 px long, blurred, JPEG
// quality 30 to 60, in slight perspective and uneven light, some upside down; more, 480 to 600 px long and
// well blurred, two of each type; headings printed white on a dark band; headings with one letter
// misread. Deterministic.
std::vector<RealScanPage> realScanCorpus();

// The pages of one group only.
std::vector<RealScanPage> realScanGroup(const QString& group);

// The page alone in a one-page PDF, stored as a scanner stores it (its JPEG at its quality).
QByteArray realScanPdf(const RealScanPage& page);

} // namespace folvan::testing
