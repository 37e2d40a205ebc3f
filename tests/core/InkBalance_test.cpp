#include "FolvanCore/internal/InkBalance.h"

#include "support/ScanGenerator.h"

#include <QTransform>

#include <gtest/gtest.h>

using namespace folvan;
using namespace folvan::testing;

// Every document, scanned upright, has its ink in its upper half; turned upside down, in its lower one.
// Paper alone says nothing: it stays as it is.
TEST(InkBalance, TheHalfHoldingTheTextGoesUp) {
    quint32 seed = 20;
    for (const SampleDocument& document : sampleDocuments()) {
        SCOPED_TRACE(document.type.toStdString());
        const QImage upright = scanned(typesetPage(document.text, 150), 0, 0, ++seed);
        EXPECT_EQ(internal::inkHeavyHalfUp(toGray(upright)), 0);
        EXPECT_EQ(internal::inkHeavyHalfUp(toGray(upright.transformed(QTransform().rotate(180)))), 180);
    }
    EXPECT_EQ(internal::inkHeavyHalfUp(toGray(blankVerso(150, 3, false))), 0);
    EXPECT_EQ(internal::inkHeavyHalfUp(GrayImage{}), 0);
}
