#pragma once

#include "FolvanCore/Analysis.h"
#include "FolvanCore/PdfPage.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace folvan {

// One recognised text line: box normalised to 0..1 with the origin at the lower left of the bitmap
// and y growing upwards (box.x() is the left edge, box.y() the lower edge, box.y() + box.height()
// the top edge), its text, its confidence 0..1.
struct TextObservation {
    QRectF box;
    QString text;
    double confidence = 0;
};

// Page analysis: text recognition, orientation, identification, titles, the verdict for a page.
namespace Analyzer {

constexpr double scanEdge = 2300;
constexpr double orientationEdge = 1400;
constexpr double skewEdge = 1100;

// Loads the French recognition model for the calling thread. Throws RecognitionError when it cannot
// be loaded on this machine. Every operation below that reads text throws the same error then: a
// missing model is never mistaken for a page without text.
void checkEngine();

// Text recognition of a whole bitmap: one observation per text line in reading order, only text
// upright in the bitmap. Accurate reads with the French dictionaries, fast without. Empty when
// recognition fails.
std::vector<TextObservation> observations(const QImage& image, bool accurate);

// Letters (any Unicode letter) weighted by the confidence of their line, summed over the lines.
double readability(const std::vector<TextObservation>& lines);
// Readability of the page drawn in that rotation at orientationEdge, fast level; 0 without bitmap.
double readability(const PdfPage& page, int rotation);
// Scores for rotations 0, 90, 180, 270 -> the orientation candidates, best first. The best always
// stays; another stays when the best is above 0 and it scores at least 35 % of the best.
std::vector<int> rankOrientations(const std::array<double, 4>& scores);

// The document type read from the zones of the upper half (centred top eighth, top eighth, top
// quarter, top half; the first zone that classifies wins), or "".
QString identifyLines(const std::vector<TextObservation>& lines);
// read, when given, gets the lines read for the type, joined by "\n".
QString identify(const QImage& image, QString* read = nullptr);
QString identify(const PdfPage& page, int rotation, double skew);
// The lines centred in the top quarter, top to bottom, joined by spaces, at most 400 characters.
QString titleOf(const std::vector<TextObservation>& lines);
QString titleText(const PdfPage& page, int rotation, double skew);

// The verdict for one page: blank test, orientation candidates best first, skew and identification
// per candidate until one names a type. A page that does not draw whole comes back damaged. The
// show-through test (showThrough) is made on the way when the sample of the page reads as mirrored
// text (a verso then comes back untitled, neither turned nor straightened), and when no candidate
// names a type, before the second readings, which a verso skips. Its answer goes to showsThrough
// when given, which is reset when the test was not made.
Analysis analyse(const PdfPage& page, std::optional<bool>* showsThrough = nullptr);
// Skew of the page drawn in grey at skewEdge in that rotation.
double measureSkew(const PdfPage& page, int rotation);
// True when the page mirrored left to right is identified upright or turned by 180.
bool showThrough(const PdfPage& page);

} // namespace Analyzer
} // namespace folvan
