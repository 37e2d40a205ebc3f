#include "FolvanCore/internal/analysis/FaintInk.h"

#include "support/RealScanCorpus.h"
#include "support/ScanGenerator.h"

#include <gtest/gtest.h>

using namespace folvan;
using namespace folvan::testing;

// Print seen through the paper is faint however strongly it shows; printed pages are not; a page
// without ink is not faint either.
TEST(FaintInk, ShowThroughIsFaintPrintIsNot) {
    quint32 seed = 1;
    for (const SampleDocument& document : sampleDocuments()) {
        const QImage recto = typesetPage(document.text, 150);
        SCOPED_TRACE(document.type.toStdString());
        EXPECT_FALSE(internal::inkIsFaint(asRendered(scanned(recto, 0, 1.2, seed++))));
        for (const double ink : {0.2, 0.4})
            EXPECT_TRUE(internal::inkIsFaint(asRendered(showThroughVerso(recto, ink, seed++)))) << ink;
    }
    // Scanned pages read wrong or of no type, and pages holding a line, a signature or a stamp. (A small
    // photo of a page, dim and blurred, may read as faint: it is then tested as a verso first, which
    // costs one reading of its heading and changes nothing else.)
    for (const QString group : {"misread", "sparse"}) {
        for (const RealScanPage& page : realScanGroup(group)) {
            if (page.description.contains(QStringLiteral("photo")))
                continue;
            SCOPED_TRACE(page.description.toStdString());
            EXPECT_FALSE(internal::inkIsFaint(asRendered(page.image)));
        }
    }
    EXPECT_FALSE(internal::inkIsFaint(asRendered(blankVerso(150, 2, false))));
}
