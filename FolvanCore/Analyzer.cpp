#include "FolvanCore/Analyzer.h"

#include "FolvanCore/DocumentType.h"
#include "FolvanCore/internal/analysis/AnalysisTimings.h"
#include "FolvanCore/internal/analysis/CardReading.h"
#include "FolvanCore/internal/analysis/Classifier.h"
#include "FolvanCore/internal/analysis/ClassifierRules.h"
#include "FolvanCore/internal/analysis/DarkBands.h"
#include "FolvanCore/internal/analysis/FaintInk.h"
#include "FolvanCore/internal/analysis/InkBalance.h"
#include "FolvanCore/internal/analysis/LetterCount.h"
#include "FolvanCore/internal/analysis/LineDirection.h"
#include "FolvanCore/internal/analysis/Mrz.h"
#include "FolvanCore/internal/analysis/OcrEngine.h"
#include "FolvanCore/internal/analysis/PhotoReading.h"
#include "FolvanCore/internal/analysis/SecondReading.h"
#include "FolvanCore/internal/analysis/Straighten.h"
#include "FolvanCore/internal/analysis/StrayMarks.h"
#include "FolvanCore/internal/analysis/TextSample.h"
#include "FolvanCore/internal/pdf/PageRenderer.h"

#include <QStringList>
#include <QTextBoundaryFinder>
#include <QTransform>

#include <algorithm>
#include <optional>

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
// How far down the deepest zone reaches.
constexpr double identificationDepth = [] {
    double depth = 0;
    for (const Zone& zone : identificationZones)
        depth = std::max(depth, zone.depth);
    return depth;
}();
// The first zones reach this deep: they are read first on a band of their own, since most pages name
// their type there; the deeper zones are read only when those name nothing.
constexpr double headingDepth = identificationZones[0].depth;
// Rows read below the deepest line centre that counts, so that a line crossing that limit is read
// whole and keeps its centre; a line cut by the band's edge then has its centre far below the limit.
constexpr double bandMargin = 0.1;
constexpr int titleLength = 400; // user-perceived characters
constexpr double candidateShare = 0.35;
// A readability the lines of a page reach only when they are read the right way round (or upside
// down): with less than this, the rotations that lay them on their side are read too.
constexpr double sureReadability = 40;
// The way up of a page is first judged on a sample of it: the band of this share of the page across
// its lines that holds the most ink (a few lines of body text), read in the two rotations that lay
// those lines flat (in all four, a band each way, when the lines' direction is unclear). The sample
// decides only when its best rotation scores at least sureReadability and every other less than
// closeSampleShare of it; that rotation is then read first, and the whole page is read in every
// rotation only when that reading names no type.
constexpr double sampleShare = 0.06;
constexpr double closeSampleShare = 0.8;
// A sample read less well (a band of form fields, of check boxes) still decides when its best rotation
// reaches half of sureReadability and clearly stands out: every other under this share of it.
constexpr double faintSampleShare = 0.25;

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

internal::GrayImage grayImage(const PdfPage& page, int rotation, double longEdge, bool* whole = nullptr) {
    TimedStep timed(&AnalysisTimings::rendering);
    return internal::PageRenderer::gray(page, rotation, 0, longEdge, whole);
}

// The page drawn in colour at orientationEdge, for the readability readings. Their scores order the
// rotations, and a page read about as well upside down as upright (a show-through verso) may swap
// them on a bitmap drawn in grey: these stay drawn as they always were.
QImage orientationImage(const PdfPage& page, int rotation) {
    TimedStep timed(&AnalysisTimings::rendering);
    return internal::PageRenderer::image(page, rotation, 0, orientationEdge);
}

// The grey bitmap as the recognition takes it (QImage::Format_Grayscale8).
QImage readable(const internal::GrayImage& gray) {
    QImage image(gray.width, gray.height, QImage::Format_Grayscale8);
    if (image.isNull())
        return {};
    for (int y = 0; y < gray.height; ++y)
        std::copy_n(gray.pixels.data() + size_t(y) * size_t(gray.width), gray.width, image.scanLine(y));
    return image;
}

// The page drawn for reading: the recognition reads grey, so the page is drawn in grey. A page that
// cannot be drawn reads as white paper.
QImage readableImage(const PdfPage& page, int rotation, double skew, double longEdge) {
    TimedStep timed(&AnalysisTimings::rendering);
    return readable(internal::PageRenderer::gray(page, rotation, skew, longEdge));
}

// The bitmap as it is read for its type and title: on a grey bitmap, titles printed light on a dark band
// in the rows read for lines centred down to depth are turned dark on light. A page without such a band costs
// one pass over those rows.
QImage withDarkTitles(QImage image, double depth) {
    TimedStep timed(&AnalysisTimings::rendering);
    internal::invertDarkBands(image, depth + bandMargin);
    return image;
}

// Accurate recognition of the rows of the bitmap that hold the line centres down to depth from the
// top (plus the margin); the lines further down would not be looked at.
std::vector<TextObservation> upperLines(const QImage& image, double depth) {
    TimedStep timed(&AnalysisTimings::accurateRecognition);
    return OcrEngine::forThisThread(OcrLevel::accurate).recognise(image, depth + bandMargin);
}

// The readability of the four rotations 0, 90, 180 and 270. When the ink clearly lies in lines across
// the upright bitmap, the two rotations that stand those lines on end are not read: read sideways
// with a mode that does not turn blocks, such a page scores a few hundredths of its upright score,
// far below the share that keeps a candidate; so they count 0 and the candidates stay the same. They
// are read all the same when the two rotations read score too little to be sure of that.
// The page is drawn once, upright (drawn); the other rotations are that bitmap turned by whole quarters.
double turnedReadability(const QImage& drawn, int quarters) {
    QImage turned;
    {
        TimedStep timed(&AnalysisTimings::rendering);
        turned = quarters == 0 ? drawn : drawn.transformed(QTransform().rotate(quarters * 90));
    }
    return readability(observations(turned, false));
}

std::array<double, 4> orientationScores(const QImage& drawn, internal::LineDirection direction) {
    std::array<double, 4> scores{};
    const int skipped = direction == internal::LineDirection::across ? 1
                        : direction == internal::LineDirection::down ? 0
                                                                     : -1;
    if (drawn.isNull())
        return scores;
    const auto score = [&](int i) { return turnedReadability(drawn, i); };
    for (int i = 0; i < 4; ++i)
        if (i % 2 != skipped)
            scores[i] = score(i);
    if (skipped >= 0 && std::max(scores[1 - skipped], scores[3 - skipped]) < sureReadability)
        for (int i = skipped; i < 4; i += 2)
            scores[i] = score(i);
    return scores;
}

// The readability of a band of the page turned clockwise by quarterTurns (see sampleShare).
double sampleReadability(const QImage& drawn, const internal::TextBand& band, int quarterTurns) {
    double rows = 0;
    QImage sample;
    {
        TimedStep timed(&AnalysisTimings::rendering);
        sample = internal::bandAtTop(drawn, band, quarterTurns, rows);
    }
    if (sample.isNull())
        return 0;
    TimedStep timed(&AnalysisTimings::fastRecognition);
    return readability(OcrEngine::forThisThread(OcrLevel::fast).recognise(sample, rows));
}

// The rotation that the sample of the page (see sampleShare) clearly reads best, or nothing when the
// sample does not decide. Lines across the page are sampled upright and upside down, lines down it
// on either side; when their direction is unclear, both are.
std::optional<int> sampledWayUp(const QImage& drawn, const internal::GrayImage& upright,
                                internal::LineDirection direction) {
    if (drawn.isNull())
        return std::nullopt;
    std::array<double, 4> scores{};
    for (const bool across : {true, false}) {
        if (direction == (across ? internal::LineDirection::down : internal::LineDirection::across))
            continue;
        const std::optional<internal::TextBand> band = internal::densestBand(upright, across, sampleShare);
        if (!band)
            return std::nullopt;
        for (int quarters = across ? 0 : 1; quarters < 4; quarters += 2)
            scores[std::size_t(quarters)] = sampleReadability(drawn, *band, quarters);
    }
    const auto best = std::max_element(scores.begin(), scores.end());
    if (*best < sureReadability / 2)
        return std::nullopt;
    const double close = *best < sureReadability ? faintSampleShare : closeSampleShare;
    for (auto score = scores.begin(); score != scores.end(); ++score)
        if (score != best && *score >= close * *best)
            return std::nullopt;
    return int(best - scores.begin()) * 90;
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
        score += internal::letterCount(line.text) * line.confidence;
    return score;
}

double readability(const PdfPage& page, int rotation) {
    const QImage image = orientationImage(page, rotation);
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

namespace {

// The zones of the upper half read in turn through one classifier pass; the first zone it types wins.
// Zones deeper than maxDepth are left out.
QString identifyZones(const std::vector<TextObservation>& lines, QString (*classify)(const QString&),
                      double maxDepth = identificationDepth) {
    for (const Zone& zone : identificationZones) {
        if (zone.depth > maxDepth)
            break;
        std::vector<TextObservation> inZone;
        for (const auto& line : lines) {
            const QPointF centre = line.box.center();
            if (centre.x() >= zone.left && centre.x() <= zone.right && centre.y() >= 1.0 - zone.depth)
                inZone.push_back(line);
        }
        orderTopDown(inZone);
        const QString type = classify(joined(inZone, QStringLiteral("\n")));
        if (!type.isEmpty())
            return type;
    }
    return {};
}

// One reading of the page in a candidate rotation that named no type.
struct Reading {
    int rotation;
    double skew;
    QImage image;
    std::vector<TextObservation> lines;
};

// The verdict of a reading that names that type (or none), with the lines it read.
Analysis verdict(const Reading& reading, const QString& type) {
    return {false, reading.rotation, reading.skew, type, false, joined(reading.lines, QStringLiteral("\n"))};
}

// The type named by the lines, with the exact rules, else with the tolerant pass.
QString identifyAnyway(const std::vector<TextObservation>& lines) {
    const QString type = identifyZones(lines, internal::Classifier::classify);
    return type.isEmpty() ? identifyZones(lines, internal::classifyTolerant) : type;
}

// The type named by a heading read alone as one block (see headingAlone), with the exact rules, else
// with the tolerant pass: nothing for a null bitmap.
QString identifyHeading(const QImage& heading) {
    if (heading.isNull())
        return {};
    std::vector<TextObservation> lines;
    {
        TimedStep timed(&AnalysisTimings::accurateRecognition);
        lines = OcrEngine::forThisThread(OcrLevel::accurate)
                    .recognise(heading, 1.0, internal::OcrUnit::line, internal::OcrLayout::block);
    }
    const QString text = joined(lines, QStringLiteral("\n"));
    const QString type = internal::Classifier::classify(text);
    return type.isEmpty() ? internal::classifyTolerant(text) : type;
}

// The reading kept for a page that none names: the first candidate, unless the page was read both
// upright and upside down and its ink clearly says which of the two it is (its readability cannot
// then be trusted: neither reading was sure enough to drop the other, and neither named the page).
const Reading& wayUpUnnamed(const std::vector<Reading>& readings, internal::LineDirection direction,
                            const internal::GrayImage& upright) {
    const auto readAt = [&](int rotation) {
        return std::find_if(readings.begin(), readings.end(),
                            [rotation](const Reading& reading) { return reading.rotation == rotation; });
    };
    if (direction == internal::LineDirection::down || readAt(0) == readings.end() ||
        readAt(180) == readings.end())
        return readings.front();
    const std::optional<int> up = internal::inkWayUp(upright);
    return up ? *readAt(*up) : readings.front();
}

// When no candidate names a type with the exact rules: the tolerant pass over what was read, candidate
// by candidate, then a second reading of each candidate's bitmap made easier to read, in the same
// order, at each size of the second reading in turn, each followed by a reading of its heading alone.
// Gives the rotation and skew of the reading that names a type, or nothing.
std::optional<Analysis> secondChance(const std::vector<Reading>& readings) {
    for (const Reading& reading : readings) {
        const QString type = identifyZones(reading.lines, internal::classifyTolerant);
        if (!type.isEmpty())
            return verdict(reading, type);
    }
    // Each candidate's bitmap is evened out once, when it is first read again, and serves every size.
    std::vector<QImage> evened(readings.size());
    for (const double scale : internal::secondReadingScales) {
        for (std::size_t i = 0; i < readings.size(); ++i) {
            if (evened[i].isNull())
                evened[i] = internal::evenedForSecondReading(readings[i].image);
            const QImage clearer = internal::shrunkForSecondReading(evened[i], scale);
            if (clearer.isNull())
                continue;
            const std::vector<TextObservation> lines = upperLines(clearer, identificationDepth);
            QString type = identifyAnyway(lines);
            if (type.isEmpty())
                type = identifyHeading(internal::headingAlone(clearer, lines));
            if (!type.isEmpty())
                return Analysis{false,
                                readings[i].rotation,
                                readings[i].skew,
                                type,
                                false,
                                joined(lines, QStringLiteral("\n"))};
        }
    }
    return std::nullopt;
}

// A page that nothing else names and that carries a machine-readable zone whose check digits hold is an
// identity paper, read the way up its zone reads.
std::optional<Analysis> identityByZone(const std::vector<Reading>& readings) {
    for (const Reading& reading : readings)
        if (!reading.image.isNull() && internal::Mrz::readsIn(reading.image))
            return verdict(reading, DocumentType::identite);
    return std::nullopt;
}

} // namespace

QString identifyLines(const std::vector<TextObservation>& lines) {
    return identifyZones(lines, internal::Classifier::classify);
}

namespace {

// The type named by the zones of image (upright) down to depth, read with the exact rules on the rows
// that hold them; the lines read go to read when given.
QString namedAtDepth(const QImage& image, double depth, std::vector<TextObservation>* read = nullptr) {
    std::vector<TextObservation> lines = upperLines(image, depth);
    const QString type = identifyZones(lines, internal::Classifier::classify, depth);
    if (read)
        *read = std::move(lines);
    return type;
}

// The type of the page upright in image: the heading zones read on their band first, then every zone
// on the upper band. The lines read last go to read when given.
QString identifyRead(const QImage& image, std::vector<TextObservation>* read = nullptr) {
    const QString type = namedAtDepth(image, headingDepth, read);
    return type.isEmpty() ? namedAtDepth(image, identificationDepth, read) : type;
}

} // namespace

QString identify(const QImage& image, QString* read) {
    std::vector<TextObservation> lines;
    const QString type = identifyRead(withDarkTitles(image, identificationDepth), read ? &lines : nullptr);
    if (read)
        *read = joined(lines, QStringLiteral("\n"));
    return type;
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
    const QImage image = readableImage(page, rotation, skew, scanEdge);
    return image.isNull() ? QString() : identify(image);
}

QString titleText(const PdfPage& page, int rotation, double skew) {
    const QImage image = readableImage(page, rotation, skew, scanEdge);
    return image.isNull() ? QString()
                          : titleOf(upperLines(withDarkTitles(image, 1.0 - titleBottom), 1.0 - titleBottom));
}

double measureSkew(const PdfPage& page, int rotation) {
    const internal::GrayImage image = grayImage(page, rotation, skewEdge);
    TimedStep timed(&AnalysisTimings::skew);
    return internal::Straighten::estimateSkew(image);
}

namespace {

// Whether the page mirrored left to right names a type, upright or turned by 180, as identify would
// on either; upright is the page drawn for reading, not turned and not straightened. The heading bands
// of both are read before the upper halves: most pages name their type there, whichever way up.
bool mirrorNamesType(const PdfPage& page, const QImage& upright) {
    std::array<QImage, 2> mirrors; // upright and upside down, read as identify reads
    for (const double depth : {headingDepth, identificationDepth}) {
        for (std::size_t i = 0; i < mirrors.size(); ++i) {
            if (depth == headingDepth) {
                const QImage image = i == 0 ? upright : readableImage(page, 180, 0, scanEdge);
                if (!image.isNull())
                    mirrors[i] = withDarkTitles(internal::PageRenderer::mirrored(image), identificationDepth);
            }
            if (!mirrors[i].isNull() && !namedAtDepth(mirrors[i], depth).isEmpty())
                return true;
        }
    }
    return false;
}

} // namespace

Analysis analyse(const PdfPage& page, std::optional<bool>* showsThrough) {
    // A page that does not draw whole is never judged: what could not be drawn may be its content.
    bool whole = false;
    const internal::GrayImage upright = grayImage(page, 0, scanEdge, &whole);
    // The show-through test, made at most once, its answer handed on.
    std::optional<bool> ownTest;
    std::optional<bool>& tested = showsThrough ? *showsThrough : ownTest;
    tested.reset();
    const auto mirrorNames = [&] {
        if (!tested)
            tested = mirrorNamesType(page, readable(upright));
        return *tested;
    };
    if (!whole)
        return {false, 0, 0, {}, true};
    if (internal::Straighten::looksBlank(upright) || internal::blankOnceStrayMarksErased(upright))
        return {true, 0, 0, {}};

    if (const std::optional<Analysis> photo = internal::analysePhoto(upright))
        return *photo;
    if (const std::optional<Analysis> card = internal::analyseCards(page, upright))
        return *card;
    // Ink that is all faint is print seen through the paper: when the page mirrored names a type, it
    // is a show-through verso, kept out of the set as it stands, neither turned nor straightened.
    if (internal::inkIsFaint(upright) && mirrorNames())
        return {false, 0, 0, {}};

    const internal::LineDirection direction = internal::lineDirection(upright);
    const QImage drawn = orientationImage(page, 0);
    // The upright bitmap of the blank test is the one read when the page needs no turn and no skew.
    const auto read = [&](int rotation) {
        const double skew = measureSkew(page, rotation);
        Reading reading{rotation,
                        skew,
                        withDarkTitles(rotation == 0 && skew == 0
                                           ? readable(upright)
                                           : readableImage(page, rotation, skew, scanEdge),
                                       identificationDepth),
                        {}};
        const QString type = reading.image.isNull() ? QString() : identifyRead(reading.image, &reading.lines);
        return std::pair{type, std::move(reading)};
    };
    std::optional<Reading> sampled;
    if (const std::optional<int> way = sampledWayUp(drawn, upright, direction)) {
        auto [type, reading] = read(*way);
        if (!type.isEmpty())
            return verdict(reading, type);
        sampled = std::move(reading);
    }

    const std::array<double, 4> scores = orientationScores(drawn, direction);
    std::vector<int> candidates = rankOrientations(scores);
    // Lines of ink across the page that read as nothing in any rotation (a page too small or too
    // blurred for those readings): upright and upside down are both read. Ink that does not lie in
    // lines (a signature or a stamp alone) says nothing of the way up: that page is read as it stands.
    if (direction == internal::LineDirection::across &&
        std::all_of(scores.begin(), scores.end(), [](double score) { return score == 0; }))
        candidates = {0, 180};

    std::vector<Reading> readings;
    for (int rotation : candidates) {
        // The sample's rotation was read already, and named nothing.
        if (sampled && sampled->rotation == rotation) {
            readings.push_back(std::move(*sampled));
            sampled.reset();
            continue;
        }
        auto [type, reading] = read(rotation);
        if (!type.isEmpty())
            return verdict(reading, type);
        readings.push_back(std::move(reading));
    }
    // A show-through verso is mirrored text: read straight, it names nothing, and reading it again
    // more carefully would not either. The show-through test comes before those second readings,
    // which such a page skips.
    if (mirrorNames()) {
        const Reading& chosen = wayUpUnnamed(readings, direction, upright);
        return {false, chosen.rotation, chosen.skew, {}};
    }
    if (const std::optional<Analysis> found = secondChance(readings))
        return *found;
    if (const std::optional<Analysis> identity = identityByZone(readings))
        return *identity;
    return verdict(wayUpUnnamed(readings, direction, upright), {});
}

bool showThrough(const PdfPage& page) {
    return mirrorNamesType(page, readableImage(page, 0, 0, scanEdge));
}

} // namespace folvan::Analyzer
