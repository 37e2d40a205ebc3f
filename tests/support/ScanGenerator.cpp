/*
 * Draws the synthetic paper the tests read: typeset pages, their scans, blank and show-through
 * versos, paper marks and phone-like photos. A page usually starts in typesetPage(), goes through
 * scanned(), showThroughVerso() or photographed(), and ends as a gray image through toGray().
 * Random effects draw from a generator seeded by the caller, so the order and number of draws are
 * part of the result: an added draw changes what follows it. Functions that write pixels through
 * QRgb pointers expect a 32-bit image.
 */
#include "support/ScanGenerator.h"

#include "support/Sheet.h"

#include "FolvanCore/DocumentType.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace folvan::testing {

namespace {

constexpr double a4WidthMm = 210.0;
constexpr double a4HeightMm = 297.0;

// SplitMix64: a small generator whose sequence is the same on every platform and compiler.
class Random {
  public:
    // Adding 1 keeps seed 0 from starting at a state of zero.
    explicit Random(quint32 seed) : m_state(0x9E3779B97F4A7C15ULL * (quint64(seed) + 1)) {}

    quint32 next() {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return quint32((z ^ (z >> 31)) >> 32);
    }
    // Divides by 2 to the power 32, so the result runs from 0 up to but not including 1.
    double uniform() { return next() / 4294967296.0; }
    // Gives 0 to n - 1, because uniform() stays below 1; below(3) yields 0, 1 or 2.
    int below(int n) { return int(uniform() * n); }

  private:
    quint64 m_state;
};

QImage whitePage(double dpi) {
    return sheetAt(QSizeF(a4WidthMm, a4HeightMm), Qt::white, dpi);
}

// Paper as a scanner sees it: a warm tint, a fine grain, rare light grey specks and a few dust dots.
// Nothing of it reaches the grey levels that count as marks, except the dust, which stays tiny.
void addPaperNoise(QImage& image, quint32 seed) {
    Random random(seed);
    // White, 255, becomes 251, 249 and 245 in red, green and blue before the grain is taken off.
    constexpr int tint[3] = {1009, 1001, 985}; // in 1024ths: a warm, slightly dark paper
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            // One draw per pixel serves both grain and speck, so the number of draws before the
            // dust depends on the image size and not on its content.
            const quint32 draw = random.next();
            const int grain = int(draw % 7);
            // About one pixel in 6000 gets a ceiling of 195 to 224; the others get 255, which
            // changes nothing. As the ceiling is applied with min, a speck can darken paper but
            // cannot lighten print.
            const int speck = (draw >> 8) % 6000 == 0 ? 195 + int((draw >> 24) % 30) : 255;
            const int channels[3] = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
            int out[3];
            for (int c = 0; c < 3; ++c)
                out[c] = std::clamp(std::min((channels[c] * tint[c] >> 10) - grain, speck), 0, 255);
            line[x] = qRgb(out[0], out[1], out[2]);
        }
    }
    const double dotsPerMm = image.width() / a4WidthMm;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int dot = 0; dot < 3; ++dot) {
        // Dust measures 0.08 to 0.13 mm in radius, which at 150 dpi is about 0.47 to 0.77 pixels;
        // the floor of 0.6 keeps the smallest dots from fading out in the antialiasing.
        const double radius = std::max(0.6, (0.08 + 0.05 * random.uniform()) * dotsPerMm);
        // Centres stay in the middle 80 % of both sides, clear of the page's edges.
        const QPointF centre(image.width() * (0.1 + 0.8 * random.uniform()),
                             image.height() * (0.1 + 0.8 * random.uniform()));
        painter.setBrush(QColor(60, 58, 55));
        painter.drawEllipse(centre, radius, radius);
    }
}

// A point is 1/72 inch, so 11 points at 150 dpi are 22.9, rounded to 23 pixels. The floor of 1
// matters at very low dpi, as Qt rejects a pixel size of 0.
int pixelSize(double points, double dpi) {
    return std::max(1, int(std::lround(points * dpi / 72.0)));
}

// The size is set in pixels because a point size would be converted with the paint device's
// resolution and not with the dpi asked for. Without hinting, glyph shapes are not bent to the
// pixel grid, so text keeps its proportions across resolutions.
QFont font(const QString& family, double points, double dpi, bool bold) {
    QFont result(family);
    result.setPixelSize(pixelSize(points, dpi));
    result.setBold(bold);
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

PageText page(QStringList title, QStringList body, const QString& family = QStringLiteral("DejaVu Sans")) {
    return PageText{std::move(title), std::move(body), family};
}

} // namespace

// Qt needs a QGuiApplication before it can load fonts and draw text. An application that already
// exists is left alone; otherwise one is created on the first call and lives until the program
// ends.
void ensureGuiApplication() {
    if (QCoreApplication::instance() != nullptr)
        return;
    // The platform is chosen while the application is constructed, so the variable must be set
    // before that. A value set by the caller wins; offscreen lets the tests run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so these
    // must be static like the application itself.
    static int argc = 1;
    static char name[] = "folvan-tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}

// Lays the page out from top to bottom with one cursor, y, which the draw lambda moves on after
// each line that fits. Lengths in millimetres are multiplied by mm, so the layout keeps its
// proportions at another dpi, apart from rounding and the places where lines wrap.
QImage typesetPage(const PageText& text, double dpi) {
    ensureGuiApplication();
    QImage image = whitePage(dpi);
    const double mm = dpi / mmPerInch;
    const double margin = 20 * mm;
    const double textWidth = image.width() - 2 * margin;
    const double bottom = image.height() - 20 * mm;

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);

    double y = 12 * mm;
    // Measures the wrapped line first and paints it only if it ends above the bottom margin. A
    // line that does not fit is dropped whole and y stays put, so a later, shorter line may still
    // find room.
    const auto draw = [&](const QString& line, const QFont& face, int alignment, double after) {
        painter.setFont(face);
        const QRectF room(margin, y, textWidth, bottom - y);
        const QRectF used = painter.boundingRect(room, alignment | Qt::TextWordWrap, line);
        if (used.bottom() > bottom)
            return;
        painter.drawText(room, alignment | Qt::TextWordWrap, line);
        y = used.bottom() + after;
    };

    if (!text.titleLines.isEmpty()) {
        const QFont heading = font(text.fontFamily, 17, dpi, true);
        painter.setFont(heading);
        const double headingHeight = painter.fontMetrics().height();
        // Places a one-line heading so that it ends an eighth of the way down: on a page 1754
        // pixels high, at about pixel 219. The max keeps a very tall heading from starting above
        // the 12 mm top margin.
        y = std::max(y, image.height() / 8.0 - headingHeight);
        if (text.darkHeading) {
            // The band has to be painted before the text that lies on it, so the heading is
            // measured here and drawn afterwards. The band reaches 2 mm beyond the text above and
            // below.
            const QRectF used = painter.boundingRect(QRectF(margin, y, textWidth, bottom - y),
                                                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                                                     text.titleLines.first());
            painter.fillRect(QRectF(margin, y - 2 * mm, textWidth, used.height() + 4 * mm),
                             QColor(28, 34, 62));
            painter.setPen(Qt::white);
        }
        // The wider gap after a dark heading makes up for the band: of the 5 mm, 2 are covered by
        // it, which leaves the same 3 mm of white.
        draw(text.titleLines.first(), heading, Qt::AlignHCenter | Qt::AlignTop,
             text.darkHeading ? 5 * mm : 3 * mm);
        // Undoes the white pen of a dark heading; without it the remaining title lines and the
        // body would be white on white.
        painter.setPen(Qt::black);
        const QFont header = font(text.fontFamily, 11, dpi, false);
        for (qsizetype i = 1; i < text.titleLines.size(); ++i)
            draw(text.titleLines.at(i), header, Qt::AlignHCenter | Qt::AlignTop, 1.5 * mm);
        y += 8 * mm;
    }
    const QFont body = font(text.fontFamily, text.bodyPoints, dpi, false);
    const double gap = text.bodyGapMm * mm;
    for (const QString& line : text.bodyLines) {
        const double before = y;
        draw(line, body, Qt::AlignLeft | Qt::AlignTop, gap);
        // A moved cursor is the sign that the line was drawn; a dropped line gets no rule.
        if (text.ruledBody && y > before) {
            // The cursor already includes the gap, so going back half of it puts the rule midway
            // between this line and the next. With a gap of 4 mm it lies 2 mm under the text.
            const double rule = y - gap / 2;
            // 0.2 mm is 1.18 pixels at 150 dpi but 0.79 at 100 dpi, where the floor of one pixel
            // keeps the rule solid.
            painter.setPen(QPen(Qt::black, std::max(1.0, 0.2 * mm)));
            painter.drawLine(QPointF(margin, rule), QPointF(margin + textWidth, rule));
            painter.setPen(Qt::black);
        }
    }
    return image;
}

// Turns the page first and tilts it second, so the result has the size of the turned page, as a
// scanner's fixed window would give. Corners that the tilt pushes out are cut off, and the wedges
// it opens are filled with white. Positive angles are clockwise.
QImage scanned(const QImage& upright, int turn, double tiltDegrees, quint32 seed) {
    // The double modulo brings negative turns into range: -90 becomes 270.
    const QImage turned = upright.convertToFormat(QImage::Format_RGB32)
                              .transformed(QTransform().rotate(((turn % 360) + 360) % 360));
    QImage result(turned.size(), QImage::Format_RGB32);
    result.fill(Qt::white);
    // A newly made image does not carry the resolution of its source, so it is copied by hand.
    result.setDotsPerMeterX(upright.dotsPerMeterX());
    result.setDotsPerMeterY(upright.dotsPerMeterY());
    {
        // The painter has its own block because it must be finished before addPaperNoise() opens
        // another on the same image.
        QPainter painter(&result);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre(turned.width() / 2.0, turned.height() / 2.0);
        // Moves the origin to the centre, rotates and moves it back, so the page tilts about its
        // middle and not about its top left corner.
        painter.translate(centre);
        painter.rotate(tiltDegrees);
        painter.translate(-centre);
        painter.drawImage(QPointF(0, 0), turned);
    }
    // Noise comes last, so the interpolation of the tilt does not smooth the grain away and the
    // white wedges look like paper too.
    addPaperNoise(result, seed);
    return result;
}

// The noise is laid down before the holes, so the same seed gives the same paper with or without
// them, and the holes stay evenly dark.
QImage blankVerso(double dpi, quint32 seed, bool punchHoles) {
    QImage image = whitePage(dpi);
    addPaperNoise(image, seed);
    if (punchHoles) {
        // Holes of 4 mm centred 2.6 mm from the left edge: they end before 2.5 % of the 210 mm width.
        const double mm = dpi / mmPerInch;
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(35, 35, 38));
        for (const double offset : {-40.0, 40.0})
            painter.drawEllipse(QPointF(2.6 * mm, image.height() / 2.0 + offset * mm), 2 * mm, 2 * mm);
    }
    return image;
}

// Changes the page in place, mark by mark, and skips the marks that are not asked for. Holes and
// edge shadow share one random sequence, so switching the holes on also changes the ragged border
// of the shadow.
void addPaperMarks(QImage& page, const PaperMarks& marks, quint32 seed) {
    Random random(seed);
    // The shorter side is taken as 210 mm, so the scale also holds for a page lying on its side.
    const double mm = std::min(page.width(), page.height()) / a4WidthMm;
    {
        QPainter painter(&page);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        if (marks.punchHoles > 0) {
            // What shows through a hole is the scanner's lid: from black to a mid grey; a white lid shows
            // only the hole's shadow, a grey crescent (the hole's disc less the same disc shifted) or a
            // grey half disc, lying on a lid a little darker than the paper.
            const int shade = marks.holeShadows ? 110 + random.below(70) : 25 + random.below(80);
            const double radius = marks.holeDiameterMm * mm / 2;
            const double spacing = 80 * mm; // ISO binder holes are 80 mm apart
            const int count = std::clamp(marks.punchHoles, 1, 4);
            for (int i = 0; i < count; ++i) {
                // Spreads the holes evenly about the middle of the page: two lie at -40 and 40 mm,
                // three at -80, 0 and 80, four at -120, -40, 40 and 120.
                const double offset = (i - (count - 1) / 2.0) * spacing;
                const QPointF centre(marks.holeCentreMm * mm, page.height() / 2.0 + offset);
                if (!marks.holeShadows) {
                    painter.setBrush(QColor(shade, shade, shade + 3));
                    painter.drawEllipse(centre, radius, radius);
                    continue;
                }
                QPainterPath hole;
                hole.addEllipse(centre, radius, radius);
                // The pale lid fills the whole disc first; the shadow painted over it then leaves
                // part of it visible.
                painter.setBrush(QColor(236, 236, 238));
                painter.drawPath(hole);
                // The direction in which the shadow is cut away, drawn anew for each hole.
                const double angle = random.uniform() * 2 * std::numbers::pi;
                const QPointF direction(std::cos(angle), std::sin(angle));
                QPainterPath cut;
                // One hole in three, on average, gets the half disc, the others a crescent.
                if (random.below(3) == 0) {
                    // Half the disc: the half beyond a diameter taken away.
                    QTransform turn;
                    turn.translate(centre.x(), centre.y());
                    turn.rotate(angle * 180 / std::numbers::pi);
                    // The rectangle starts at the diameter and covers the half in the chosen
                    // direction. The extra pixel on its outer sides keeps a thin rim of the disc
                    // from surviving the subtraction.
                    cut.addPolygon(turn.map(QPolygonF(QRectF(0, -radius - 1, radius + 1, 2 * radius + 2))));
                } else {
                    // The shift equals the crescent's greatest thickness: a quarter to three
                    // fifths of the radius, so 0.5 to 1.2 mm for a hole with a radius of 2 mm.
                    const double shift = (0.25 + 0.35 * random.uniform()) * radius;
                    cut.addEllipse(centre + direction * shift, radius, radius);
                }
                painter.setBrush(QColor(shade, shade, shade + 3));
                painter.drawPath(hole.subtracted(cut));
            }
        }
        if (marks.staple) {
            const QPointF start(9 * mm, 16 * mm);
            // Equal steps right and up give a staple at 45 degrees, about 12 mm long, across the
            // top left corner.
            const QPointF end(start + QPointF(8.5 * mm, -8.5 * mm));
            painter.setPen(QPen(QColor(85, 86, 92), 0.8 * mm, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(start, end);
            // The staple's wide pen would otherwise draw an outline around the two small holes at
            // its ends.
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(60, 60, 60));
            for (const QPointF& hole : {start, end})
                painter.drawEllipse(hole, 0.5 * mm, 0.5 * mm);
        }
    }
    if (marks.crease) {
        // A fold a third of the way down: a thin darker ridge in a lighter shading that wanders a little.
        const double base = page.height() / 3.0;
        for (int x = 0; x < page.width(); ++x) {
            // The sine moves the fold by up to 1.5 mm either way. Its full wave is about 251 mm
            // long, so a page 210 mm wide shows less than one wave.
            const double centre = base + 1.5 * mm * std::sin(x / (40 * mm));
            for (int dy = -3; dy <= 3; ++dy) {
                const int y = int(std::lround(centre)) + dy;
                if (y < 0 || y >= page.height())
                    continue;
                // The three middle rows lose 52 levels, the next row on either side 26 and the
                // outermost 20. The fold is seven pixels thick at any resolution.
                const int darkening = std::abs(dy) <= 1 ? 52 : 26 - 6 * (std::abs(dy) - 2);
                QRgb* line = reinterpret_cast<QRgb*>(page.scanLine(y));
                line[x] =
                    qRgb(std::max(0, qRed(line[x]) - darkening), std::max(0, qGreen(line[x]) - darkening),
                         std::max(0, qBlue(line[x]) - darkening));
            }
        }
    }
    if (marks.edgeShadow > 0) {
        // The scanner's lid leaves a dark band along the right edge, darkest at the edge, its inner
        // border ragged by a pixel or two.
        const double width = marks.edgeShadow * page.width();
        for (int y = 0; y < page.height(); ++y) {
            // One draw per row moves the inner border by up to a pixel either way.
            const double rowWidth = width + random.uniform() * 2 - 1;
            QRgb* line = reinterpret_cast<QRgb*>(page.scanLine(y));
            for (int x = std::max(0, int(page.width() - rowWidth)); x < page.width(); ++x) {
                const double depth = (x - (page.width() - rowWidth)) / rowWidth; // 0 inside .. 1 at the edge
                // With an exponent below 1 the band darkens quickly at its inner border and more
                // slowly after that: the share of light kept is 1 at depth 0, about 0.47 halfway
                // and 0.2 at the edge.
                const double keep = 1.0 - 0.8 * std::pow(std::clamp(depth, 0.0, 1.0), 0.6);
                line[x] =
                    qRgb(int(qRed(line[x]) * keep), int(qGreen(line[x]) * keep), int(qBlue(line[x]) * keep));
            }
        }
    }
}

// Dims each pixel in proportion to its distance from lit, measured against the diagonal. With lit
// in one corner and a falloff of 0.3, the opposite corner keeps 70 % of its light. The falloff
// should stay between 0 and 1, or the factor could leave that range and spoil the channel values.
void unevenLight(QImage& photo, QPointF lit, double falloff) {
    const double diagonal = std::hypot(photo.width(), photo.height());
    for (int y = 0; y < photo.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const double keep = 1.0 - falloff * std::hypot(x - lit.x(), y - lit.y()) / diagonal;
            line[x] =
                qRgb(int(qRed(line[x]) * keep), int(qGreen(line[x]) * keep), int(qBlue(line[x]) * keep));
        }
    }
}

// Maps the image's corners to the quad's in the order top left, top right, bottom right, bottom
// left. The quad needs four points in that order; another order would mirror or twist the picture.
void drawOntoQuad(QPainter& painter, const QImage& image, const QPolygonF& quad) {
    QTransform transform;
    const QPolygonF corners{QPointF(0, 0), QPointF(image.width(), 0), QPointF(image.width(), image.height()),
                            QPointF(0, image.height())};
    QTransform::quadToQuad(corners, quad, transform);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    // Replaces the painter's transform instead of adding to it, so the quad is read in the
    // coordinates of the target image. The surrounding save and restore give the caller its own
    // transform and hints back.
    painter.setTransform(transform);
    painter.drawImage(QPointF(0, 0), image);
    painter.restore();
}

// Applies the effects in the order in which light meets them: the page lies in perspective on the
// desk, the light falls on both, the lens softens the picture, and the sensor adds its noise at
// the end.
QImage photographed(const QImage& page, const PhotoConditions& conditions, quint32 seed) {
    Random random(seed);
    const QImage source = page.convertToFormat(QImage::Format_RGB32);
    // Drawn at twice the photo's size, then shrunk: the shrinking is the camera's own softness.
    const int longEdge = 2 * conditions.longEdge;
    // With a longEdge of 1600, a page of 1240 by 1754 pixels is drawn at 2262 by 3200 and later
    // halved.
    const double factor = double(longEdge) / std::max(source.width(), source.height());
    const int width = std::max(8, int(std::lround(source.width() * factor)));
    const int height = std::max(8, int(std::lround(source.height() * factor)));
    QImage photo(width, height, QImage::Format_RGB32);
    photo.fill(QColor(196, 190, 178)); // a light desk
    {
        const double margin = 0.012 * width;
        // Taken from both ends of the far edge, so a perspective of 0.1 makes that edge shorter
        // than the near one by a tenth of the photo's width.
        const double narrowing = conditions.perspective * width / 2;
        const bool farTop = random.below(2) == 0;
        // Corners in the order drawOntoQuad() expects. The top right and bottom left ones also
        // move inwards by up to one margin, so the outline is not quite symmetrical.
        const QPolygonF quad{
            QPointF(margin + (farTop ? narrowing : 0), margin),
            QPointF(width - margin - (farTop ? narrowing : 0), margin + random.uniform() * margin),
            QPointF(width - margin - (farTop ? 0 : narrowing), height - margin),
            QPointF(margin + (farTop ? 0 : narrowing), height - margin - random.uniform() * margin),
        };
        QPainter painter(&photo);
        drawOntoQuad(painter, source, quad);
    }
    // Uneven light: brightness falls off towards one corner.
    unevenLight(photo, QPointF(random.below(2) * width, random.below(2) * height), conditions.lightFalloff);
    photo = photo.scaled(std::max(1, width / 2), std::max(1, height / 2), Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation);
    // Blur: repeated [1 2 1] passes along both axes; n passes spread like a Gaussian of variance n / 2.
    const int passes = int(std::lround(2 * conditions.blurRadius * conditions.blurRadius));
    for (int pass = 0; pass < passes; ++pass) {
        for (int axis = 0; axis < 2; ++axis) {
            // Reads from a copy, because pixels of the photo to the left and above have already
            // been overwritten in this pass.
            const QImage before = photo.copy();
            for (int y = 0; y < photo.height(); ++y) {
                QRgb* out = reinterpret_cast<QRgb*>(photo.scanLine(y));
                for (int x = 0; x < photo.width(); ++x) {
                    const auto at = [&](int dx, int dy) {
                        // Beyond the border the edge pixel is repeated, so the blur does not
                        // darken the rim of the photo.
                        const int px = std::clamp(x + dx, 0, photo.width() - 1);
                        const int py = std::clamp(y + dy, 0, photo.height() - 1);
                        return reinterpret_cast<const QRgb*>(before.constScanLine(py))[px];
                    };
                    const QRgb a = axis == 0 ? at(-1, 0) : at(0, -1);
                    const QRgb b = at(0, 0);
                    const QRgb c = axis == 0 ? at(1, 0) : at(0, 1);
                    // Adding 2 before dividing by 4 rounds to the nearest level, so repeated
                    // passes do not make the picture drift darker; an even area keeps its value.
                    out[x] = qRgb((qRed(a) + 2 * qRed(b) + qRed(c) + 2) / 4,
                                  (qGreen(a) + 2 * qGreen(b) + qGreen(c) + 2) / 4,
                                  (qBlue(a) + 2 * qBlue(b) + qBlue(c) + 2) / 4);
                }
            }
        }
    }
    // Sensor noise.
    for (int y = 0; y < photo.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            // One value from -4 to 4 for all three channels, so the noise alters brightness and
            // not colour. It follows the blur, which would have smoothed it away.
            const int grain = int(random.next() % 9) - 4;
            line[x] =
                qRgb(std::clamp(qRed(line[x]) + grain, 0, 255), std::clamp(qGreen(line[x]) + grain, 0, 255),
                     std::clamp(qBlue(line[x]) + grain, 0, 255));
        }
    }
    // Records the resolution as if the photo's long edge were the 297 mm of an A4 page: 1600
    // pixels give 5387 dots per metre, about 137 dpi.
    const int dotsPerMeter = int(std::lround(std::max(photo.width(), photo.height()) / (a4HeightMm / 1000)));
    photo.setDotsPerMeterX(dotsPerMeter);
    photo.setDotsPerMeterY(dotsPerMeter);
    return photo;
}

// Mirrors the recto left to right, as print looks through the sheet, softens it, fades it to the
// share given by ink and adds paper noise. The result has the recto's size and resolution.
QImage showThroughVerso(const QImage& recto, double ink, quint32 seed) {
    QImage mirrored = recto.convertToFormat(QImage::Format_RGB32).mirrored(true, false);
    const QSize size = mirrored.size();
    // Halving the size and doubling it again loses the finest detail, which stands in for the
    // paper scattering the light.
    mirrored = mirrored
                   .scaled(std::max(1, size.width() / 2), std::max(1, size.height() / 2),
                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                   .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage verso(size, QImage::Format_RGB32);
    verso.setDotsPerMeterX(recto.dotsPerMeterX());
    verso.setDotsPerMeterY(recto.dotsPerMeterY());
    for (int y = 0; y < size.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(mirrored.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(verso.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Keeps the share ink of each pixel's darkness: with 0.2, black becomes 204, a grey of
            // 100 becomes 224 and white stays 255.
            const int value = int(std::lround(255 - ink * (255 - qGray(in[x]))));
            out[x] = qRgb(value, value, value);
        }
    }
    addPaperNoise(verso, seed);
    return verso;
}

// Enlarges as well as shrinks, keeping the proportions: 1240 by 1754 at a long edge of 2300
// becomes 1626 by 2300. A null image is returned as it is, since its sides of 0 would end up as
// the divisor.
QImage scaledToLongEdge(const QImage& image, int longEdge) {
    if (image.isNull())
        return image;
    const double factor = double(longEdge) / std::max(image.width(), image.height());
    const int width = std::max(1, int(std::lround(image.width() * factor)));
    const int height = std::max(1, int(std::lround(image.height() * factor)));
    return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A null image gives an empty GrayImage. Otherwise the rows are packed one after another without
// gaps.
internal::GrayImage toGray(const QImage& image) {
    internal::GrayImage gray;
    if (image.isNull())
        return gray;
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    gray.width = grey.width();
    gray.height = grey.height();
    gray.pixels.resize(size_t(gray.width) * size_t(gray.height));
    // Copied row by row because QImage pads its lines to a multiple of 4 bytes: a width of 1241
    // takes 1244 bytes there but 1241 here.
    for (int y = 0; y < gray.height; ++y)
        std::memcpy(gray.pixels.data() + size_t(y) * size_t(gray.width), grey.constScanLine(y),
                    size_t(gray.width));
    return gray;
}

internal::GrayImage asRendered(const QImage& image) {
    return toGray(scaledToLongEdge(image, 2300));
}

// Built on the first call and kept until the program ends, so references to its entries stay
// valid. The order matters: analysisCorpus() derives turn, tilt and seed from the index, and
// sample() falls back to the first entry. Plates in these texts must agree with samplePlate().
const std::vector<SampleDocument>& sampleDocuments() {
    namespace T = DocumentType;
    static const std::vector<SampleDocument> documents{
        {T::cession,
         page({"CERTIFICAT DE CESSION D'UN VÉHICULE D'OCCASION", "cerfa N° 15776*02",
               "Article R322-4 du code de la route"},
              {"A. Identification du véhicule",
               "Numéro d'immatriculation : AB-123-CD    Date de première immatriculation : 14/03/2016",
               "Numéro d'identification du véhicule (VIN) : VF1RFB00456789012",
               "Marque : RENAULT TRUCKS    Type, variante, version : T 480    Genre national : TRR",
               "B. Ancien propriétaire", "Nom, prénom ou raison sociale : TRANSPORTS DUPONT ET FILS SARL",
               "Adresse : 12 rue des Acacias, 69003 Lyon",
               "Certifie céder le véhicule désigné ci-dessus le 02/05/2024 à 10 h 30.",
               "C. Nouveau propriétaire", "Nom, prénom ou raison sociale : LOGISTIQUE MARTIN SAS",
               "Adresse : 4 avenue du Port, 13002 Marseille",
               "Fait à Lyon, le 2 mai 2024. Signature de l'ancien et du nouveau propriétaire."})},
        {T::accuseCession,
         page({"Accusé d'enregistrement de la cession", "Agence nationale des titres sécurisés"},
              {"Votre déclaration a bien été enregistrée le 03/05/2024 à 09:12.",
               "Numéro d'enregistrement : 2024-0503-771245", "Véhicule : AB-123-CD, RENAULT TRUCKS T 480",
               "Le code de cession remis au nouveau propriétaire lui permet d'effectuer sa demande.",
               "Conservez ce document pendant toute la durée de vos démarches.",
               "Aucune réponse ne sera donnée à ce message automatique."},
              QStringLiteral("Liberation Serif"))},
        {T::declaration, page({"DÉCLARATION D'ACHAT D'UN VÉHICULE D'OCCASION", "cerfa N° 13751*02",
                               "à remplir par le professionnel de l'automobile"},
                              {"Identification du professionnel : GARAGE DU CENTRE, SIRET 512 345 678 00021",
                               "Adresse : 8 boulevard Voltaire, 21000 Dijon",
                               "Identification du véhicule : immatriculation EF-456-GH, genre CAM",
                               "Marque : IVECO    Dénomination commerciale : EUROCARGO",
                               "Date et heure de l'achat : 06/05/2024 à 15 h 00",
                               "Le déclarant certifie exacts les renseignements portés sur ce formulaire.",
                               "Fait à Dijon, le 6 mai 2024."})},
        {T::recepisse,
         page({"RÉCÉPISSÉ DE DÉCLARATION D'ACHAT", "Système d'immatriculation des véhicules"},
              {"Le professionnel ci-dessous a déclaré l'achat du véhicule suivant.",
               "Immatriculation : EF-456-GH    Date de la déclaration : 07/05/2024",
               "Professionnel : GARAGE DU CENTRE, 8 boulevard Voltaire, 21000 Dijon",
               "Ce document vaut preuve de la déclaration ; il ne vaut pas titre de circulation.",
               "Numéro de dossier : 4478 2210 96"},
              QStringLiteral("Liberation Serif"))},
        {T::mandat,
         page({"MANDAT", "pour effectuer les formalités d'immatriculation", "cerfa N° 13757*03"},
              {"Je soussigné : M. Jean DUPONT, gérant de la société TRANSPORTS DUPONT ET FILS",
               "Adresse : 12 rue des Acacias, 69003 Lyon",
               "donne pouvoir à : GARAGE DU CENTRE, représenté par Mme Claire ROUX",
               "pour effectuer en mon nom les démarches relatives au véhicule AB-123-CD.",
               "Le présent pouvoir est valable pour une seule opération.",
               "Fait à Lyon, le 2 mai 2024. Signature précédée de la mention « bon pour pouvoir »."})},
        {T::carteGrise,
         page({"CERTIFICAT D'IMMATRICULATION", "RÉPUBLIQUE FRANÇAISE"},
              {"A  AB-123-CD      B  14/03/2016      I  02/05/2024", "C.1  TRANSPORTS DUPONT ET FILS SARL",
               "C.3  12 RUE DES ACACIAS 69003 LYON", "D.1  RENAULT TRUCKS      D.2  T 480      D.3  T",
               "E  VF1RFB00456789012", "F.1  44000    F.2  44000    G  8350    G.1  7980",
               "J  TRR    J.1  TRR    J.3  CI    K  e2*2007/46*0021",
               "P.1  12777    P.2  353    P.3  GO    Q  --    S.1  2", "X.1  VISITE AVANT LE 13/03/2025"})},
        {T::nonGage, page({"CERTIFICAT DE SITUATION ADMINISTRATIVE", "détaillé"},
                          {"Immatriculation du véhicule : AB-123-CD    Date du certificat : 30/04/2024",
                           "Date de première immatriculation : 14/03/2016",
                           "Gage : aucun gage n'est inscrit sur ce véhicule à la date de ce certificat.",
                           "Opposition : aucune opposition ne figure au fichier.",
                           "Déclaration de vol : néant.    Procédure de véhicule endommagé : néant.",
                           "Ce certificat est délivré pour servir et valoir ce que de droit."},
                          QStringLiteral("Liberation Serif"))},
        {T::controleTechnique,
         page({"PROCÈS-VERBAL DE CONTRÔLE TECHNIQUE", "Véhicules lourds"},
              {"Centre agréé : AUTOSUR POIDS LOURDS, agrément S069T0123",
               "Immatriculation : AB-123-CD    Kilométrage relevé : 612 480 km",
               "Date du contrôle : 12/03/2024    Résultat : favorable",
               "Défaillances mineures : 1.1.14 usure du flexible de frein, à surveiller.",
               "Date limite du prochain contrôle : 11/03/2025",
               "Contrôleur : M. Paul LEBLANC, visa et cachet du centre."})},
        {T::facture, page({"FACTURE N° 2024-117", "GARAGE DU CENTRE", "8 boulevard Voltaire, 21000 Dijon"},
                          {"Client : LOGISTIQUE MARTIN SAS, 4 avenue du Port, 13002 Marseille",
                           "Date : 10/05/2024    Échéance : 09/06/2024",
                           "Désignation : tracteur routier RENAULT TRUCKS T 480, immatriculé AB-123-CD",
                           "Prix hors taxes : 48 500,00 €    TVA 20 % : 9 700,00 €",
                           "Total toutes taxes comprises : 58 200,00 €",
                           "Règlement par virement à réception. Pénalités de retard au taux légal."})},
        {T::kbis,
         page({"Extrait Kbis", "Greffe du tribunal de commerce de Lyon"},
              {"Extrait d'immatriculation principale au registre du commerce et des sociétés",
               "à jour au 29 avril 2024",
               "Dénomination : TRANSPORTS DUPONT ET FILS    Forme juridique : SARL",
               "Capital social : 50 000,00 euros", "Adresse du siège : 12 rue des Acacias, 69003 Lyon",
               "Activité principale : transports routiers de fret interurbains",
               "Gérant : DUPONT Jean, né le 4 juin 1968 à Villeurbanne"},
              QStringLiteral("Liberation Serif"))},
        {T::identite, page({"CARTE NATIONALE D'IDENTITÉ", "RÉPUBLIQUE FRANÇAISE"},
                           {"Nom : DUPONT", "Prénoms : Jean, Michel", "Sexe : M    Nationalité : française",
                            "Date de naissance : 04 06 1968    Lieu : Villeurbanne", "Taille : 1,78 m",
                            "Signature du titulaire"})},
    };
    return documents;
}

// Mirrors the texts of sampleDocuments() by hand, so a plate changed there must be changed here
// too. The purchase declaration and its receipt concern a second vehicle.
QString samplePlate(const QString& type) {
    namespace T = DocumentType;
    if (type == T::declaration || type == T::recepisse)
        return QStringLiteral("EF-456-GH");
    // The Kbis and the identity card name no vehicle; they, an empty type and one that T::all()
    // does not list give an empty string.
    if (type.isEmpty() || type == T::kbis || type == T::identite || !T::all().contains(type))
        return {};
    return QStringLiteral("AB-123-CD");
}

} // namespace folvan::testing
