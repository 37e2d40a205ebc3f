/*
 * Checks that cardRegions finds one or two identity cards on an A4 page, whichever way the page is
 * turned, and nothing on other pages. Each page is scaled to the same long edge and turned to gray
 * before the search, so the size of a region can be checked in millimetres.
 */
#include "FolvanCore/internal/analysis/CardRegions.h"

#include "support/IdentityPapers.h"
#include "support/ScanGenerator.h"

#include <gtest/gtest.h>

using namespace folvan;
using folvan::testing::ZoneLayout;

namespace {

constexpr int longEdge = 2300; // the page drawn for the blank test
// The long edge of A4 is 297 mm, which gives about 7.74 pixels per mm: a card 85.6 mm long spans
// some 663 pixels.
constexpr double pixelsPerMm = longEdge / 297.0;

internal::GrayImage drawn(const QImage& page) {
    return folvan::testing::toGray(folvan::testing::scaledToLongEdge(page, longEdge));
}

// A page of text with a card copied above it: a letter that quotes a card.
QImage cardAboveText(const QImage& card) {
    folvan::testing::PageText text;
    for (int i = 0; i < 30; ++i)
        text.bodyLines
            << QStringLiteral("Veuillez trouver ci-dessus la copie de la pièce demandée, ligne %1.").arg(i);
    QImage page = folvan::testing::typesetPage(text, 150);
    const QImage copy = folvan::testing::papersOnPage({card}, 150, 0, 7);
    // 75 mm at 150 dpi is 442 whole rows. They are copied as raw bytes over the top of the letter,
    // so both pages must share width and pixel format.
    for (int y = 0; y < int(75 / 25.4 * 150); ++y)
        std::copy_n(copy.constScanLine(y), copy.bytesPerLine(), page.scanLine(y));
    return page;
}

} // namespace

// Three cards give no region at all, not the first two.
TEST(CardRegions, FindsOneOrTwoCardsThatHoldThePagesInk) {
    const QImage card = folvan::testing::identityPaper(ZoneLayout::card, true, 300);
    const QImage former = folvan::testing::identityPaper(ZoneLayout::formerCard, true, 300);
    const QImage passport = folvan::testing::identityPaper(ZoneLayout::passport, true, 300);
    const std::tuple<const char*, QImage, int> cases[] = {
        {"a card", folvan::testing::papersOnPage({card}, 150, 0, 1), 1},
        {"a card, the page turned", folvan::testing::papersOnPage({card}, 150, 90, 2), 1},
        {"the former card", folvan::testing::papersOnPage({former}, 150, 270, 3), 1},
        {"two cards", folvan::testing::papersOnPage({card, former}, 150, 180, 4), 2},
        {"three cards", folvan::testing::papersOnPage({card, card, card}, 150, 0, 5), 0},
        {"a passport's page, larger than a card", folvan::testing::papersOnPage({passport}, 150, 0, 6), 0},
        {"a card above a letter", cardAboveText(card), 0},
        {"a typed page", folvan::testing::typesetPage(folvan::testing::sampleDocuments()[8].text, 150), 0},
        {"a blank page", folvan::testing::blankVerso(150, 8, true), 0},
        {"a card scanned alone, not on A4", card, 0},
    };
    for (const auto& [name, page, count] : cases) {
        SCOPED_TRACE(name);
        const std::vector<QRect> found = internal::cardRegions(drawn(page));
        ASSERT_EQ(int(found.size()), count);
        for (const QRect& region : found) {
            // The longer side is measured, so a turned card passes too. Either length is accepted
            // with 4 mm of play: 81.6 to 89.6 or 101 to 109.
            const double longSide = std::max(region.width(), region.height()) / pixelsPerMm;
            EXPECT_TRUE(std::abs(longSide - 85.6) < 4 || std::abs(longSide - 105) < 4) << longSide;
        }
    }
}
