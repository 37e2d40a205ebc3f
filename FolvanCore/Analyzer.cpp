#include "FolvanCore/Analyzer.h"

#include "FolvanCore/Classifier.h"
#include "FolvanCore/PageRenderer.h"
#include "FolvanCore/Straighten.h"
#include "FolvanCore/internal/AnalysisTimings.h"
#include "FolvanCore/internal/OcrEngine.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace folvan::Analyzer {

namespace {

using internal::AnalysisTimings;
using internal::OcrEngine;
using internal::OcrLevel;
using internal::TimedStep;

// A band of the upper half of a page: lines whose box centre lies in it are read together.
struct Zone {
    double left;
    double right;
    double depth; // from the top of the page
};

// Tried in this order: a narrow centred heading first, then ever wider bands.
constexpr Zone identificationZones[] = {
    {0.2, 0.8, 0.125},
    {0.0, 1.0, 0.125},
    {0.0, 1.0, 0.25},
    {0.0, 1.0, 0.5},
};

constexpr double titleBottom = 0.75; // lines centred in the top quarter make the title
constexpr int titleLength = 400;     // user-perceived characters
constexpr double candidateShare = 0.35;

double topEdge(const QRectF& box) {
    return box.y() + box.height(); // y grows upwards
}

// Top to bottom: higher top edge first, then the further left; lines that still tie keep their order.
void orderTopDown(std::vector<TextObservation>& lines) {
    std::stable_sort(lines.begin(), lines.end(), [](const TextObservation& a, const TextObservation& b) {
        if (topEdge(a.box) != topEdge(b.box))
            return topEdge(a.box) > topEdge(b.box);
        return a.box.x() < b.box.x();
    });
}

QString joined(const std::vector<TextObservation>& lines, const QString& separator) {
    QStringList texts;
    for (const auto& line : lines)
        texts << line.text;
    return texts.join(separator);
}

// The first count user-perceived characters of text (a letter and its combining accents are one).
QString firstCharacters(const QString& text, int count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int n = 0; n < count; ++n) {
        end = finder.toNextBoundary();
        if (end < 0)
            return text;
    }
    return text.left(end);
}

int letterCount(const QString& text) {
    int letters = 0;
    for (char32_t c : text.toUcs4())
        if (QChar::isLetter(c))
            ++letters;
    return letters;
}

QImage colourImage(const PdfPage& page, int rotation, double skew, double longEdge) {
    TimedStep timed(&AnalysisTimings::rendering);
    return PageRenderer::image(page, rotation, skew, longEdge);
}

GrayImage grayImage(const PdfPage& page, int rotation, double longEdge, bool* whole = nullptr) {
    TimedStep timed(&AnalysisTimings::rendering);
    return PageRenderer::gray(page, rotation, 0, longEdge, whole);
}

} // namespace

void checkEngine() {
    OcrEngine::forThisThread(OcrLevel::fast);
}

std::vector<TextObservation> observations(const QImage& image, bool accurate) {
    TimedStep timed(accurate ? &AnalysisTimings::accurateRecognition : &AnalysisTimings::fastRecognition);
    return OcrEngine::forThisThread(accurate ? OcrLevel::accurate : OcrLevel::fast).recognise(image);
}

double readability(const std::vector<TextObservation>& lines) {
    double score = 0;
    for (const auto& line : lines)
        score += letterCount(line.text) * line.confidence;
    return score;
}

double readability(const PdfPage& page, int rotation) {
    const QImage image = colourImage(page, rotation, 0, orientationEdge);
    if (image.isNull())
        return 0;
    return readability(observations(image, false));
}

std::vector<int> rankOrientations(const std::array<double, 4>& scores) {
    std::array<int, 4> order = {0, 1, 2, 3};
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return scores[a] > scores[b]; });
    const double best = scores[order[0]];
    std::vector<int> candidates = {order[0] * 90};
    for (int i = 1; i < 4; ++i)
        if (best > 0 && scores[order[i]] >= candidateShare * best)
            candidates.push_back(order[i] * 90);
    return candidates;
}

QString identifyLines(const std::vector<TextObservation>& lines) {
    for (const Zone& zone : identificationZones) {
        std::vector<TextObservation> inZone;
        for (const auto& line : lines) {
            const QPointF centre = line.box.center();
            if (centre.x() >= zone.left && centre.x() <= zone.right && centre.y() >= 1.0 - zone.depth)
                inZone.push_back(line);
        }
        orderTopDown(inZone);
        const QString type = Classifier::classify(joined(inZone, QStringLiteral("\n")));
        if (!type.isEmpty())
            return type;
    }
    return {};
}

QString identify(const QImage& image) {
    return identifyLines(observations(image, true));
}

QString titleOf(const std::vector<TextObservation>& lines) {
    std::vector<TextObservation> title;
    for (const auto& line : lines)
        if (line.box.center().y() >= titleBottom)
            title.push_back(line);
    orderTopDown(title);
    return firstCharacters(joined(title, QStringLiteral(" ")), titleLength);
}

QString identify(const PdfPage& page, int rotation, double skew) {
    const QImage image = colourImage(page, rotation, skew, scanEdge);
    return image.isNull() ? QString() : identify(image);
}

QString titleText(const PdfPage& page, int rotation, double skew) {
    const QImage image = colourImage(page, rotation, skew, scanEdge);
    return image.isNull() ? QString() : titleOf(observations(image, true));
}

double measureSkew(const PdfPage& page, int rotation) {
    const GrayImage image = grayImage(page, rotation, skewEdge);
    TimedStep timed(&AnalysisTimings::skew);
    return Straighten::estimateSkew(image);
}

Analysis analyse(const PdfPage& page) {
    // A page that does not draw whole is never judged: what could not be drawn may be its content.
    bool whole = false;
    const GrayImage upright = grayImage(page, 0, scanEdge, &whole);
    if (!whole)
        return {false, 0, 0, {}, true};
    if (Straighten::looksBlank(upright))
        return {true, 0, 0, {}};

    std::array<double, 4> scores{};
    for (int i = 0; i < 4; ++i)
        scores[i] = readability(page, i * 90);
    const std::vector<int> candidates = rankOrientations(scores);

    double fallbackSkew = 0;
    for (int rotation : candidates) {
        const double skew = measureSkew(page, rotation);
        if (rotation == candidates.front())
            fallbackSkew = skew;
        const QImage image = colourImage(page, rotation, skew, scanEdge);
        const QString type = image.isNull() ? QString() : identify(image);
        if (!type.isEmpty())
            return {false, rotation, skew, type};
    }
    return {false, candidates.front(), fallbackSkew, {}};
}

bool showThrough(const PdfPage& page) {
    for (int rotation : {0, 180}) {
        const QImage image = colourImage(page, rotation, 0, scanEdge);
        if (image.isNull())
            continue;
        const QImage mirror = PageRenderer::mirrored(image);
        if (!mirror.isNull() && !identify(mirror).isEmpty())
            return true;
    }
    return false;
}

} // namespace folvan::Analyzer
