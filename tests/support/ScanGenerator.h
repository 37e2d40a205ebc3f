#pragma once

#include "FolvanCore/internal/analysis/GrayImage.h"

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <vector>

namespace folvan::testing {

// The text of one page: a title block (the first line is the centred bold heading, the others are
// header lines under it) and body lines, set in one installed font family.
struct PageText {
    QStringList titleLines;
    QStringList bodyLines;
    QString fontFamily = QStringLiteral("DejaVu Sans");
    bool darkHeading = false; // the heading printed white on a dark band across the text width
    double bodyPoints = 10.5; // size of the body lines
    double bodyGapMm = 2.5;   // space under each body line
    bool ruledBody = false;   // a thin rule under each body line, as in a table of lines
};

// One French document of a vehicle dossier: the type name the classifier gives it and its text.
struct SampleDocument {
    QString type;
    PageText text;
};

// Every function below is deterministic: the same arguments give the same pixels. The functions that
// draw text create a QGuiApplication (offscreen platform) when the program has none.

// Text needs a font database, hence a QGuiApplication; tests built on gtest_main have none: this creates
// one (offscreen platform) when the program has none.
void ensureGuiApplication();

// An upright A4 portrait page (210 x 297 mm at dpi dots per inch) of black antialiased text on white:
// the heading centred in the top eighth, the header lines centred under it, then the body lines
// (word-wrapped) from the left margin. Format_RGB32.
QImage typesetPage(const PageText& text, double dpi);

// The page as a scanner gives it: turned clockwise by turn degrees (0, 90, 180 or 270; an upright page
// scanned with turn 90 needs a clockwise rotation of 270 to read), then tilted clockwise by tiltDegrees
// about its centre on white (positive: text lines of a turn 0 or 180 page fall to the right), then
// paper noise: a slight background tint, light grey speckle and a few dust dots. Format_RGB32.
QImage scanned(const QImage& upright, int turn, double tiltDegrees, quint32 seed);

// The back of an empty A4 sheet at dpi: paper noise only and, with punchHoles, two dark binder holes
// lying wholly inside the 2.5 % border of the left edge. Format_RGB32.
QImage blankVerso(double dpi, quint32 seed, bool punchHoles);

// The back of the sheet whose front is recto: the recto mirrored left-right and slightly blurred, its ink
// kept at the share ink (0.2: black shows as light grey 204) on white paper with noise. Format_RGB32.
QImage showThroughVerso(const QImage& recto, double ink, quint32 seed);

// Marks that paper and scanners leave and that are not content, drawn on an A4 page (portrait or
// turned; sizes in millimetres follow the page's short side, 210 mm).
struct PaperMarks {
    int punchHoles = 0;        // 0, 2 or 4 binder holes along the left edge of the page as scanned
    double holeDiameterMm = 6; // 5 to 8 for real punches
    double holeCentreMm = 12;  // distance of the hole centres from the edge, 8 to 15 for real punches
    bool holeShadows = false;  // the holes show the scanner's white lid: only their shadow, a grey crescent
                               // or half disc, is seen, not a dark disc
    double edgeShadow = 0;     // share of the width darkened along the right edge by the scanner (to 0.04)
    bool staple = false;       // a staple and its two holes near the top left corner
    bool crease = false;       // a faint fold across the page, a third of the way down
};

// Draws the marks on the page; seed varies the shade of the holes and the shadow's ragged border.
void addPaperMarks(QImage& page, const PaperMarks& marks, quint32 seed);

// How a phone photographs a page.
struct PhotoConditions {
    int longEdge = 600;         // pixels on the long side of the photo (300 to 800)
    double blurRadius = 1;      // Gaussian-like blur in pixels of the photo
    double perspective = 0.03;  // share of the width by which the far edge of the page is narrower
    double lightFalloff = 0.25; // share of brightness lost towards one corner (uneven light)
};

// Brightness falling off from the point lit (in pixels of the photo) by the share falloff of it at the
// distance of the photo's diagonal (uneven light). The photo is Format_RGB32.
void unevenLight(QImage& photo, QPointF lit, double falloff);

// Draws image on painter with its corners carried onto quad (top left, top right, bottom right, bottom
// left), smoothly: a sheet seen at an angle.
void drawOntoQuad(QPainter& painter, const QImage& image, const QPolygonF& quad);

// The page photographed: seen in slight perspective on a light desk, lit unevenly, shrunk to the photo's
// size and blurred. The JPEG quality is the PDF writer's (imagePdf). Format_RGB32.
QImage photographed(const QImage& page, const PhotoConditions& conditions, quint32 seed);

// The page scaled smoothly so that its long edge is longEdge pixels (the renderings the analysis uses).
QImage scaledToLongEdge(const QImage& image, int longEdge);

// The grey bitmap of an image (Qt's grey conversion), rows without padding.
internal::GrayImage toGray(const QImage& image);

// The page as the analysis draws it for its first tests (blank, stray marks, faint ink): grey, 2300
// pixels on its long side.
internal::GrayImage asRendered(const QImage& image);

// One sample of each of the eleven document types, in the order of DocumentType::all(). All but the
// purchase declaration and its receipt (another vehicle, EF-456-GH), the Kbis and the identity card
// are about the vehicle AB-123-CD.
const std::vector<SampleDocument>& sampleDocuments();
// The plate printed on the sample document of that type ("" for none or an unknown type).
QString samplePlate(const QString& type);

} // namespace folvan::testing
