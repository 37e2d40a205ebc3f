#pragma once

#include "FolvanCore/Analysis.h"
#include "FolvanCore/PdfPage.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <array>
#include <vector>

namespace folvan {

// One recognised text line: box normalised to 0..1 with the origin at the lower left, its text,
// its confidence 0..1.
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

// Throws RecognitionError when the French model cannot be loaded on this machine.
void checkEngine();

std::vector<TextObservation> observations(const QImage& image, bool accurate);
double readability(const PdfPage& page, int rotation);
// Scores for rotations 0, 90, 180, 270 -> the orientation candidates, best first.
std::vector<int> rankOrientations(const std::array<double, 4>& scores);
QString identify(const QImage& image);
QString identify(const PdfPage& page, int rotation, double skew);
QString titleText(const PdfPage& page, int rotation, double skew);

Analysis analyse(const PdfPage& page);
double measureSkew(const PdfPage& page, int rotation);
bool showThrough(const PdfPage& page);

} // namespace Analyzer
} // namespace folvan
