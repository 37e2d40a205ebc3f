#include "FolvanCore/internal/analysis/DarkBands.h"

#include "support/ScanGenerator.h"

#include <QPainter>

#include <functional>

#include <gtest/gtest.h>

using namespace folvan;
using namespace folvan::testing;

namespace {

// A grey A4 page at 100 dpi (827 x 1169), white, on which draw paints.
template <typename Draw> QImage page(Draw draw) {
    QImage image(827, 1169, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(40);
    font.setBold(true);
    painter.setFont(font);
    draw(painter);
    return image;
}

int darkIn(const QImage& image, const QRect& area) {
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += image.pixel(x, y) == qRgb(0, 0, 0) ? 1 : 0;
    return dark;
}

} // namespace

// A white title on a dark band comes out black on white; the letters are what stays dark.
TEST(DarkBands, TurnsALightTitleOnABandDark) {
    typesetPage(PageText{}, 100); // sets up the fonts
    const QRect band(80, 120, 660, 70);
    QImage image = page([&](QPainter& p) {
        p.fillRect(band, Qt::black);
        p.setPen(Qt::white);
        p.drawText(band, Qt::AlignCenter, QStringLiteral("RÉCÉPISSÉ"));
    });
    const int letters = band.width() * band.height() - darkIn(image, band);
    ASSERT_TRUE(internal::invertDarkBands(image, 0.5));
    EXPECT_GT(darkIn(image, band), letters / 2);
    EXPECT_LT(darkIn(image, band), band.width() * band.height() / 3);
    EXPECT_EQ(image.pixel(band.left() + 2, band.top() + 2), qRgb(255, 255, 255));
}

// What is no title on a band stays as it was: bold text, thin rules and a table, a band below the depth
// looked at, a dark block too tall for a band, a band too narrow.
TEST(DarkBands, LeavesEverythingElse) {
    typesetPage(PageText{}, 100);
    const auto band = [](QRect area) {
        return [area](QPainter& p) {
            p.fillRect(area, Qt::black);
            p.setPen(Qt::white);
            p.drawText(area, Qt::AlignCenter, QStringLiteral("FACTURE"));
        };
    };
    const std::pair<const char*, std::function<void(QPainter&)>> cases[] = {
        {"bold heading",
         [](QPainter& p) {
             p.drawText(QRect(40, 100, 750, 80), Qt::AlignCenter, QStringLiteral("ÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉ"));
         }},
        {"rules and a table",
         [](QPainter& p) {
             p.fillRect(QRect(40, 150, 750, 3), Qt::black);
             p.setPen(QPen(Qt::black, 3));
             p.drawRect(QRect(40, 250, 750, 200));
             for (int y = 280; y < 450; y += 30)
                 p.drawLine(40, y, 790, y);
         }},
        {"band below the depth", band(QRect(80, 700, 660, 70))},
        {"block too tall", band(QRect(80, 120, 660, 300))},
        {"band too narrow", band(QRect(80, 120, 200, 70))},
    };
    for (const auto& [what, draw] : cases) {
        SCOPED_TRACE(what);
        QImage image = page(draw);
        const QImage before = image;
        EXPECT_FALSE(internal::invertDarkBands(image, 0.5));
        EXPECT_EQ(image, before);
    }
}
