/*
 * Checks that the generated pages can serve as fixed test material: the same arguments give the
 * same pixels, and a quarter turn swaps width and height.
 */
#include "support/ScanGenerator.h"

#include <gtest/gtest.h>

using namespace folvan::testing;

TEST(ScanGenerator, PagesAreA4AndDeterministic) {
    const PageText& text = sampleDocuments().front().text;
    const QImage page = typesetPage(text, 100);
    // A4 is 210 x 297 mm: 210 / 25.4 * 100 = 826.8 and 297 / 25.4 * 100 = 1169.3, rounded.
    EXPECT_EQ(page.size(), QSize(827, 1169));
    EXPECT_EQ(page.format(), QImage::Format_RGB32);
    EXPECT_EQ(typesetPage(text, 100), page);
    EXPECT_EQ(scanned(page, 0, 1.5, 7), scanned(page, 0, 1.5, 7));
    EXPECT_NE(scanned(page, 0, 1.5, 7), scanned(page, 0, 1.5, 8));
    EXPECT_EQ(scanned(page, 90, 0, 1).size(), QSize(1169, 827));
    EXPECT_EQ(blankVerso(100, 3, true), blankVerso(100, 3, true));
    if (qEnvironmentVariableIsSet("FOLVAN_SAVE_SCANS")) {
        // The folder must already exist, since QImage::save creates none.
        const QString folder = qEnvironmentVariable("FOLVAN_SAVE_SCANS");
        scanned(typesetPage(text, 150), 0, 3, 1).save(folder + "/tilted.png");
        blankVerso(150, 2, true).save(folder + "/blank.png");
        showThroughVerso(typesetPage(text, 150), 0.2, 5).save(folder + "/through.png");
        scanned(typesetPage(sampleDocuments().at(5).text, 150), 90, -2, 1).save(folder + "/turned.png");
    }
}
