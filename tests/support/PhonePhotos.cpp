/*
 * Makes synthetic phone photos of a sheet on a table, and a sheet to photograph. The photo is
 * built in layers at twice its final size: wood, shadow, the sheet mapped onto a trapezoid, then
 * uneven light, and only then is it shrunk. One random generator, seeded once, feeds first the
 * wood and then the choice of lit corner, so an added or moved draw changes everything after it.
 */
#include "support/PhonePhotos.h"

#include "support/ScanGenerator.h"
#include "support/Sheet.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QStringList>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>

namespace folvan::testing {

namespace {

// Wood: a warm brown under fine streaks along the grain, knots of darker rings, and noise.
QImage table(QSize size, std::mt19937& random) {
    QImage wood(size, QImage::Format_RGB32);
    std::array<double, 6> phases{};
    for (double& phase : phases)
        phase = double(random() % 6283) / 1000;
    // The grain is measured in thousandths of the photo's long side, so the streaks keep their
    // proportions at any photo size.
    const double scale = std::max(size.width(), size.height()) / 1000.0;
    for (int y = 0; y < size.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(wood.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const double along = x / scale;
            // The slow sine along x bends the streaks a little, so they do not run perfectly
            // straight.
            const double across = y / scale + 6 * std::sin(along / 90 + phases[0]);
            const double grain = 14 * std::sin(across / 3.1 + phases[1]) +
                                 9 * std::sin(across / 7.7 + phases[2]) +
                                 6 * std::sin(across / 1.3 + along / 40 + phases[3]);
            // The cast to int comes before the subtraction, so the noise can go below zero: it
            // runs from -12 to 12.
            const double noise = double(int(random() % 25) - 12);
            const double shade = grain + noise;
            // The grain stays within 29 either way and the noise within 12, so red runs from about
            // 77 to 159. The smaller factors on green and blue keep the wood brown where it
            // darkens.
            line[x] = qRgb(std::clamp(int(118 + shade), 0, 255), std::clamp(int(86 + 0.8 * shade), 0, 255),
                           std::clamp(int(60 + 0.6 * shade), 0, 255));
        }
    }
    return wood;
}

} // namespace

Photo photographedOnTable(const QImage& page, const TablePhoto& conditions, quint32 seed) {
    std::mt19937 random(seed);
    const QImage sheet =
        page.convertToFormat(QImage::Format_RGB32).transformed(QTransform().rotate(conditions.turn));
    const bool portrait = sheet.height() >= sheet.width();
    // Drawn at twice the photo's size, then shrunk: the shrinking is the camera's own softness.
    const int longEdge = 2 * conditions.longEdge;
    const int shortEdge = longEdge * 3 / 4;
    const QSize size = portrait ? QSize(shortEdge, longEdge) : QSize(longEdge, shortEdge);
    QImage photo = table(size, random);

    const double sheetLong = conditions.sheetShare * longEdge;
    const double factor = sheetLong / std::max(sheet.width(), sheet.height());
    const double halfWidth = sheet.width() * factor / 2;
    const double halfHeight = sheet.height() * factor / 2;
    // Taken off both ends of the top edge: at 0.12 each end loses 12 % of half the width, so the
    // top edge is 88 % as long as the bottom one.
    const double narrowing = conditions.perspective * halfWidth;
    const double angle = conditions.tiltDegrees * std::numbers::pi / 180;
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    const auto placed = [&](double x, double y) { // turned clockwise by the tilt about the photo's centre
        return centre +
               QPointF(x * std::cos(angle) - y * std::sin(angle), x * std::sin(angle) + y * std::cos(angle));
    };
    // The corners go top left, top right, bottom right, bottom left, the order that Photo::sheet
    // promises.
    const QPolygonF quad{placed(-halfWidth + narrowing, -halfHeight),
                         placed(halfWidth - narrowing, -halfHeight), placed(halfWidth, halfHeight),
                         placed(-halfWidth, halfHeight)};
    {
        // The block ends the painter before the light is applied to the same image. Inside it the
        // shadow must come first, for the sheet to cover all but its lower right rim.
        QPainter painter(&photo);
        painter.setRenderHint(QPainter::Antialiasing);
        // A soft shadow of the sheet on the table, down and to the right.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 60));
        painter.drawPolygon(quad.translated(0.004 * longEdge, 0.006 * longEdge));
        drawOntoQuad(painter, sheet, quad);
    }
    // The point is one of the photo's four corners, picked by the seed.
    unevenLight(photo, QPointF(double(random() % 2) * size.width(), double(random() % 2) * size.height()),
                0.22);
    Photo result;
    result.image = photo.scaled(size / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The corners were worked out at double size, so they are halved along with the image.
    for (const QPointF& corner : quad)
        result.sheet << corner / 2;
    return result;
}

QImage foldedCertificate(double dpi) {
    // Qt needs a GUI application before fonts can be used.
    ensureGuiApplication();
    const double mm = dpi / mmPerInch;
    QImage sheet = sheetAt(QSizeF(210, 148), QColor(236, 239, 230), dpi);

    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The crease: a shade on either side of the fold down the middle.
    QLinearGradient crease(QPointF(101 * mm, 0), QPointF(109 * mm, 0));
    crease.setColorAt(0, QColor(236, 239, 230));
    crease.setColorAt(0.5, QColor(200, 203, 196));
    crease.setColorAt(1, QColor(236, 239, 230));
    painter.fillRect(QRectF(101 * mm, 0, 8 * mm, 148 * mm), crease);

    // Centres a line within one 105 mm half. The font is set before the text is measured, as the
    // metrics are those of the painter's current font. left is in pixels, the text height and the
    // baseline in millimetres.
    const auto centred = [&](const QString& text, double pointsMm, bool bold, double left, double baseline) {
        QFont face(QStringLiteral("DejaVu Sans"));
        face.setPixelSize(int(std::lround(pointsMm * mm)));
        face.setBold(bold);
        painter.setFont(face);
        const double width = painter.fontMetrics().horizontalAdvance(text);
        painter.drawText(QPointF(left + (105 * mm - width) / 2, baseline * mm), text);
    };
    painter.setPen(QColor(20, 20, 30));
    centred(QStringLiteral("RÉPUBLIQUE FRANÇAISE"), 2.6, false, 0, 8);
    centred(QStringLiteral("CERTIFICAT D'IMMATRICULATION"), 4.2, true, 0, 15);

    QFont fields(QStringLiteral("DejaVu Sans Mono"));
    fields.setPixelSize(int(std::lround(2.8 * mm)));
    painter.setFont(fields);
    const QStringList left = {QStringLiteral("A  AB-123-CD    B  14/03/2016"),
                              QStringLiteral("I  02/05/2024"),
                              QStringLiteral("C.1  TRANSPORTS DUPONT ET FILS"),
                              QStringLiteral("C.3  12 RUE DES ACACIAS"),
                              QStringLiteral("     69003 LYON"),
                              QStringLiteral("D.1  RENAULT TRUCKS"),
                              QStringLiteral("D.2  T 480    D.3  T"),
                              QStringLiteral("E  VF1RFB00456789012")};
    const QStringList right = {
        QStringLiteral("F.1  44000    F.2  44000"), QStringLiteral("G  8350    G.1  7980"),
        QStringLiteral("J  TRR    J.1  TRR"),       QStringLiteral("J.3  CI"),
        QStringLiteral("K  e2*2007/46*0021"),       QStringLiteral("P.1  12777    P.2  353"),
        QStringLiteral("P.3  GO    S.1  2"),        QStringLiteral("X.1  VISITE AVANT LE 13/03/2025")};
    for (int i = 0; i < int(left.size()); ++i)
        painter.drawText(QPointF(8 * mm, (30 + 9 * i) * mm), left[i]);
    // The right half has no title, so its lines start 8 mm higher, and at 114 mm they clear the
    // crease, which ends at 109.
    for (int i = 0; i < int(right.size()); ++i)
        painter.drawText(QPointF(114 * mm, (22 + 9 * i) * mm), right[i]);
    return sheet;
}

} // namespace folvan::testing
