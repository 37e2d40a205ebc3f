#include "FolvanCore/internal/analysis/SecondReading.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace folvan;

// A page 1000 x 1400 with a title line (rows 100-130) and its second line (rows 140-170), a body line
// higher than the title would allow (rows 300-320) and a footer (rows 1300-1320), all black.
TEST(SecondReading, HeadingAloneKeepsTheTallestUpperLineAndWhatIsUnderIt) {
    QImage page(1000, 1400, QImage::Format_Grayscale8);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        for (const QRect& ink : {QRect(200, 100, 600, 30), QRect(350, 140, 300, 30), QRect(100, 300, 800, 20),
                                 QRect(100, 1300, 800, 20)})
            painter.fillRect(ink, Qt::black);
    }
    // Observations are normalised, y growing upwards.
    const auto observed = [&](const QRect& r, const char* text) {
        return TextObservation{QRectF(r.x() / 1000.0, 1.0 - (r.y() + r.height()) / 1400.0, r.width() / 1000.0,
                                      r.height() / 1400.0),
                               QString::fromLatin1(text), 0.9};
    };
    const std::vector<TextObservation> lines = {
        observed(QRect(200, 100, 600, 30), "DECLARATION D'ACHAT"),
        observed(QRect(100, 300, 800, 20), "Identification du professionnel"),
        observed(QRect(100, 1300, 800, 30), "Pied de page tres haut"), // lower half: never the heading
        observed(QRect(10, 10, 20, 40), "|"),                          // too few letters
    };
    const QImage alone = internal::headingAlone(page, lines);
    ASSERT_EQ(alone.size(), page.size());
    const auto grey = [&](int x, int y) { return qGray(alone.pixel(x, y)); };
    EXPECT_EQ(grey(500, 115), 0) << "the title";
    EXPECT_EQ(grey(500, 155), 0) << "its second line";
    EXPECT_EQ(grey(500, 310), 255) << "the body below the block";
    EXPECT_EQ(grey(500, 1310), 255) << "the footer";

    EXPECT_TRUE(internal::headingAlone(page, {lines[2], lines[3]}).isNull());
    EXPECT_TRUE(internal::headingAlone(QImage(), lines).isNull());
}
