#include "FolvanCore/internal/analysis/InkBalance.h"

#include "support/ScanGenerator.h"

#include <QPainter>
#include <QTransform>

#include <gtest/gtest.h>

using namespace folvan;
using namespace folvan::testing;

// Every document, scanned upright, has its ink in its upper half; turned upside down, in its lower one.
// Paper alone, or ink spread evenly, says nothing.
TEST(InkBalance, TheHalfHoldingTheTextGoesUp) {
    quint32 seed = 20;
    for (const SampleDocument& document : sampleDocuments()) {
        SCOPED_TRACE(document.type.toStdString());
        const QImage upright = scanned(typesetPage(document.text, 150), 0, 0, ++seed);
        EXPECT_EQ(internal::inkWayUp(toGray(upright)), 0);
        EXPECT_EQ(internal::inkWayUp(toGray(upright.transformed(QTransform().rotate(180)))), 180);
    }
    EXPECT_EQ(internal::inkWayUp(toGray(blankVerso(150, 3, false))), std::nullopt);
    EXPECT_EQ(internal::inkWayUp(internal::GrayImage{}), std::nullopt);

    QImage lined(1000, 1400, QImage::Format_RGB32);
    lined.fill(Qt::white);
    {
        QPainter painter(&lined);
        for (int y = 100; y < 1300; y += 40)
            painter.fillRect(100, y, 800, 12, Qt::black);
    }
    EXPECT_EQ(internal::inkWayUp(toGray(lined)), std::nullopt) << "a page filled evenly";
}
