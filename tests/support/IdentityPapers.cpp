/*
 * Draws made-up identity papers whose machine-readable zone is consistent, or wrong in one chosen
 * digit, and lays them on a page that is then passed through the scan simulation. The zone text
 * comes from a single function, used both for the drawing and for the lines handed to tests, so
 * the two cannot differ. Sizes are given in millimetres and multiplied by the pixels per
 * millimetre of the wanted resolution. A paper is painted from the back to the front: background,
 * title, photo, fields, then the zone.
 */
#include "support/IdentityPapers.h"

#include "support/ScanGenerator.h"
#include "support/Sheet.h"

#include "FolvanCore/internal/analysis/Mrz.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace folvan::testing {

namespace {

constexpr double zonePitchMm = 25.4 / 10; // OCR-B at 10 characters to the inch
constexpr double zoneLeadingMm = 4.2;     // from one line of the zone to the next
constexpr double zoneHeightMm = 3.6;      // the face's size: its capitals stand about 2.4 mm tall

// Text longer than the length is cut, so a field always has its exact width and the ones after it
// stay in their columns.
QString padded(const QString& text, int length) {
    return text.leftJustified(length, QLatin1Char('<'), true);
}

QString withCheck(const QString& field) {
    return field + QString::number(internal::Mrz::checkDigit(field));
}

// The check digit just added to the end of text, one off.
QString wrongLastDigit(const QString& text) {
    QString result = text;
    const int digit = result.back().digitValue();
    // The modulo turns 9 into 0, so the result is still a single digit and the line keeps its
    // length. The text must end in a digit.
    result.back() = QChar(u'0' + (digit + 1) % 10);
    return result;
}

QStringList zoneOf(ZoneLayout layout, bool hold) {
    const auto birth = [&](const QString& date) {
        // This is the only digit that hold changes. The overall check digits below are computed
        // over the altered field, so they still agree with what is printed and the birth date
        // alone fails.
        return hold ? withCheck(date) : wrongLastDigit(withCheck(date));
    };
    switch (layout) {
    case ZoneLayout::formerCard: {
        // Two lines of 36: 30 + 6 here, then 13 + 14 + 7 + 1 and the last digit, which covers the
        // whole first line and the 35 characters before it.
        const QString first = padded(QStringLiteral("IDFRAMARTIN"), 30) + QStringLiteral("750123");
        const QString second = withCheck(QStringLiteral("880692310285")) +
                               padded(QStringLiteral("JEANNE<<MARIE"), 14) + birth(QStringLiteral("650412")) +
                               QStringLiteral("F");
        return {first, second + QString::number(internal::Mrz::checkDigit(first + second))};
    }
    case ZoneLayout::card:
    case ZoneLayout::residencePermit: {
        const bool permit = layout == ZoneLayout::residencePermit;
        const QString first =
            padded((permit ? QStringLiteral("IRFRA") : QStringLiteral("IDFRA")) +
                       withCheck(permit ? QStringLiteral("GH7521043") : QStringLiteral("X4RTBPFW4")),
                   30);
        const QString birthField = birth(QStringLiteral("900118"));
        const QString expiry = withCheck(QStringLiteral("330507"));
        const QString optional = QString(11, QLatin1Char('<'));
        // The overall digit skips the document code and country at the start of the first line,
        // and also the sex and nationality of the second. That leaves 25 + 7 + 7 + 11 = 50
        // characters, in the order they are printed.
        const QString covered = first.mid(5) + birthField + expiry + optional;
        const QString second = birthField + QStringLiteral("M") + expiry +
                               (permit ? QStringLiteral("MAR") : QStringLiteral("FRA")) + optional +
                               QString::number(internal::Mrz::checkDigit(covered));
        return {
            first, second,
            padded(permit ? QStringLiteral("BENALI<<YOUSSEF") : QStringLiteral("DUPONT<<PIERRE<ANDRE"), 30)};
    }
    case ZoneLayout::passport: {
        const QString first = padded(QStringLiteral("P<FRADURAND<<CLAIRE<SOPHIE"), 44);
        const QString number = withCheck(QStringLiteral("19AB23456"));
        const QString birthField = birth(QStringLiteral("780923"));
        const QString expiry = withCheck(QStringLiteral("290611"));
        const QString personal = QString(15, QLatin1Char('<')); // no personal number, no check digit
        // 10 + 3 + 7 + 1 + 7 + 15 makes 43 characters, and the overall digit brings the line to 44
        // like the first. Nationality and sex are again left out of what it covers.
        const QString second =
            number + QStringLiteral("FRA") + birthField + QStringLiteral("F") + expiry + personal;
        const QString covered = number + birthField + expiry + personal;
        return {first, second + QString::number(internal::Mrz::checkDigit(covered))};
    }
    }
    return {};
}

// Cards of the bank card's size; the former French card and a passport's data page are larger.
QSizeF sizeMm(ZoneLayout layout) {
    switch (layout) {
    case ZoneLayout::formerCard:
        return {105, 74};
    case ZoneLayout::passport:
        return {125, 88};
    default:
        return {85.6, 54};
    }
}

QString titleOf(ZoneLayout layout) {
    switch (layout) {
    case ZoneLayout::formerCard:
    case ZoneLayout::card:
        return QStringLiteral("CARTE NATIONALE D'IDENTITÉ");
    case ZoneLayout::residencePermit:
        return QStringLiteral("TITRE DE SÉJOUR");
    case ZoneLayout::passport:
        return QStringLiteral("PASSEPORT");
    }
    return {};
}

// Fine wavy lines in a light tint over the whole paper, as printed under the fields of identity papers.
void drawGuilloche(QPainter& painter, QSizeF size, double mm) {
    painter.setPen(QPen(QColor(196, 186, 214), 0.12 * mm));
    // On a card 54 mm high the 36 curves lie 1.5 mm apart and swing 2.2 mm each way, and each is
    // shifted a little from the last, so neighbours cross.
    for (int i = 0; i < 36; ++i) {
        QPainterPath curve;
        const double base = size.height() * (i + 0.5) / 36;
        for (double x = 0; x <= size.width(); x += 0.5 * mm) {
            const double y = base + 2.2 * mm * std::sin(x / (3.1 * mm) + i * 0.7);
            if (x == 0)
                curve.moveTo(x, y);
            else
                curve.lineTo(x, y);
        }
        painter.drawPath(curve);
    }
}

// The title in a stylised face: its outline swept by waves as tall as half its letters, a letter long,
// filled light over the guilloche.
void drawStylisedTitle(QPainter& painter, const QString& title, QPointF at, double mm) {
    QFont face(QStringLiteral("DejaVu Serif"));
    face.setPixelSize(int(std::lround(3.2 * mm)));
    face.setBold(true);
    QPainterPath path;
    path.addText(at, face, title);
    const double amplitude = 0.9 * mm;
    const double wavelength = 2.4 * mm;
    for (int i = 0; i < path.elementCount(); ++i) {
        // The element is copied before it moves, so both shifts are computed from the original
        // point. Control points are moved like the others, which bends the curves of the letters
        // too.
        const QPainterPath::Element e = path.elementAt(i);
        path.setElementPositionAt(i, e.x + amplitude * std::sin(e.y / wavelength * 6.28),
                                  e.y + amplitude * std::sin(e.x / wavelength * 6.28));
    }
    painter.setPen(QPen(QColor(120, 90, 150), 0.15 * mm));
    painter.setBrush(QColor(175, 150, 200));
    painter.drawPath(path);
    // The painter is shared with the caller, so the fill is taken off again.
    painter.setBrush(Qt::NoBrush);
}

} // namespace

QStringList zoneLines(ZoneLayout layout, bool checkDigitsHold) {
    return zoneOf(layout, checkDigitsHold);
}

QImage identityPaper(ZoneLayout layout, bool checkDigitsHold, double dpi) {
    // Comes before any font or painter is used, as text drawing in Qt needs the application
    // object.
    ensureGuiApplication();
    const double mm = dpi / mmPerInch;
    const QSizeF size = sizeMm(layout) * mm;
    QImage paper = sheetAt(sizeMm(layout), QColor(241, 236, 244), dpi);

    QPainter painter(&paper);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawGuilloche(painter, size, mm);
    drawStylisedTitle(painter, titleOf(layout), QPointF(24 * mm, 8 * mm), mm);

    // The photo on the left, the holder's fields on its right.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(150, 145, 140));
    painter.drawRect(QRectF(4 * mm, 11 * mm, 20 * mm, 24 * mm));
    painter.setBrush(QColor(90, 80, 75));
    painter.drawEllipse(QRectF(8 * mm, 14 * mm, 12 * mm, 15 * mm));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QColor(30, 30, 40));
    QFont fields(QStringLiteral("DejaVu Sans"));
    fields.setPixelSize(int(std::lround(2.2 * mm)));
    painter.setFont(fields);
    // These fields are the same for every layout and match the zone of the former card only. A
    // test that compares the two must not expect them to agree on the other papers.
    const QStringList lines = {QStringLiteral("Nom : MARTIN"), QStringLiteral("Prénom(s) : Jeanne, Marie"),
                               QStringLiteral("Sexe : F   Né(e) le : 12.04.1965"),
                               QStringLiteral("à : PARIS (75)")};
    for (int i = 0; i < int(lines.size()); ++i)
        painter.drawText(QPointF(30 * mm, (16 + 5 * i) * mm), lines[i]);

    // The zone, centred across the paper, its last line 4 mm above the foot, one character every pitch.
    QFont ocrB(QStringLiteral("OCR B"));
    ocrB.setStyleName(QStringLiteral("Regular"));
    ocrB.setHintingPreference(QFont::PreferNoHinting);
    ocrB.setPixelSize(int(std::lround(zoneHeightMm * mm)));
    painter.setFont(ocrB);
    painter.setPen(Qt::black);
    const QStringList zone = zoneOf(layout, checkDigitsHold);
    const double pitch = zonePitchMm * mm;
    // A card's 30 characters take 76.2 mm of its 85.6, which leaves 4.7 mm on each side. The first
    // line gives the width for all, as the lines of a zone are equally long.
    const double left = (size.width() - double(zone.first().size()) * pitch) / 2;
    for (int i = 0; i < int(zone.size()); ++i) {
        // Counted up from the foot: the three lines of a 54 mm card sit at 41.6, 45.8 and 50 mm,
        // below the photo, which ends at 35.
        const double baseline = size.height() - (4 + zoneLeadingMm * double(zone.size() - 1 - i)) * mm;
        // Characters are placed one by one, so the font's own advance widths cannot add up to a
        // drift along the line.
        for (int c = 0; c < int(zone[i].size()); ++c)
            painter.drawText(QPointF(left + c * pitch, baseline), QString(zone[i][c]));
    }
    return paper;
}

QImage papersOnPage(const std::vector<QImage>& papers, double dpi, int turn, quint32 seed,
                    double tiltDegrees) {
    QImage page = typesetPage(PageText{}, dpi);
    {
        QPainter painter(&page);
        const double mm = dpi / mmPerInch;
        double top = 20 * mm;
        for (const QImage& paper : papers) {
            // The scale comes from the resolution stored in the image, so each paper keeps its
            // real size: 900 pixels at 300 dpi become 600 on a 200 dpi page. A paper must
            // therefore carry its true resolution.
            const double paperDpi = paper.dotsPerMeterX() * 0.0254;
            const QSize atPageScale = (QSizeF(paper.size()) * (dpi / paperDpi)).toSize();
            painter.drawImage(QPointF(20 * mm, top),
                              paper.scaled(atPageScale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            // Cards 54 mm high start at 20, 89 and 158 mm. Whatever passes the foot of the page is
            // cut off, so the caller keeps the stack short enough.
            top += atPageScale.height() + 15 * mm;
        }
    }
    // The painter's block has ended by now, so the page is no longer being painted on when it is
    // read. Turn and tilt apply to the whole page, and all papers on it lean together.
    return scanned(page, turn, tiltDegrees, seed);
}

} // namespace folvan::testing
