#pragma once

#include <QImage>
#include <QPolygonF>

namespace folvan::testing {

// How a phone photographs a sheet lying on a table, from above and at an angle.
struct TablePhoto {
    int longEdge = 1600;       // pixels on the long side of the photo (3:4, portrait for a portrait sheet)
    double tiltDegrees = 10;   // the sheet turned clockwise on the table (negative: counter-clockwise)
    double perspective = 0.12; // share of the sheet's width by which its far edge (its top) looks narrower
    int turn = 0;              // the sheet laid turned clockwise by 0, 90, 180 or 270 before its tilt
    double sheetShare = 0.72;  // share of the photo's long side taken by the sheet's long side
};

// A photo and where the sheet lies in it.
struct Photo {
    QImage image;    // Format_RGB32
    QPolygonF sheet; // the sheet's corners in the photo, in pixels: its top left, top right, bottom right
                     // and bottom left as the sheet lies (after its turn)
};

// The page photographed on a darker wooden table (its grain and noise), the sheet a trapezoid narrower
// at its far edge and tilted, lit unevenly, softened as a camera does. Deterministic for a seed; the
// JPEG compression is the PDF writer's (imagePdf).
Photo photographedOnTable(const QImage& page, const TablePhoto& conditions, quint32 seed);

// The registration certificate folded open, as it is kept: a landscape sheet of 210 x 148 mm at dpi
// whose two halves lie side by side, a crease down the middle, its title and fields on the left half,
// the other fields on the right, on the certificate's light tint. Format_RGB32, upright.
QImage foldedCertificate(double dpi);

} // namespace folvan::testing
