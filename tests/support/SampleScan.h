#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

namespace folvan::testing {

// One page of a made-up vehicle scan: the scanned image and the record the scan should give it.
struct SampleScanPage {
    QImage image;
    QString type;  // after numbering; "" for excluded pages
    bool excluded; // blank or show-through verso
    int rotation;  // the clockwise turn that makes the page upright (0 for excluded pages)
    double tilt;   // the tilt given to the scan, which the measured skew should match
    bool recto;
};

// A deterministic scan of `count` pages cycling through ten kinds of page: a registration certificate
// front and its untitled back turned upside down, invoices turned by 90 and 270 degrees, a blank verso
// with punch holes, a tilted Kbis upside down followed by its show-through verso, a tilted mandate,
// a roadworthiness test turned by 90 degrees and an upright invoice.
std::vector<SampleScanPage> sampleScan(int count, double dpi = 150);

// The ten pages of a vehicle's dossier as an office scans it, full pages of text: the registration
// certificate tilted and its back upside down, an invoice on its side, a blank verso with punch holes, a
// second invoice tilted, the filled sale certificate upside down and its show-through verso, the filled
// mandate tilted, the Kbis on its other side and an identity card photocopied on a page turned on its
// side.
std::vector<SampleScanPage> sampleDossier(double dpi = 150);

// The pages as an image-only PDF (one JPEG per page, as a scanner writes it).
QByteArray sampleScanPdf(const std::vector<SampleScanPage>& pages, double dpi = 150);
// The first `count` pages of sampleScan() as that PDF.
QByteArray sampleScanPdf(int count, double dpi = 150);
// The invoice of sampleScan() (its third page, on its side) alone in that PDF.
QByteArray sampleInvoicePdf(double dpi = 150);

} // namespace folvan::testing
