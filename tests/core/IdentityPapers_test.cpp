#include <FolvanCore/Analyzer.h>
#include <FolvanCore/DocumentType.h>
#include <FolvanCore/Dossier.h>

#include "support/IdentityPapers.h"
#include "support/PagesAlone.h"
#include "support/QtPrinters.h"
#include "support/ScanGenerator.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

using namespace folvan;
using folvan::testing::ZoneLayout;

namespace {

// One page to analyse and the verdict it must get.
struct PaperCase {
    QString name;
    QImage image;
    double dpi;
    QString type;
    int rotation = 0;
};

// Each page alone in a PDF, two analysed at a time.
std::vector<Analysis> analyseEach(const std::vector<PaperCase>& cases) {
    return folvan::testing::analyseEach(cases.size(), [&](std::size_t i) {
        return folvan::testing::imagePdf({cases[i].image}, cases[i].dpi);
    });
}

void expectVerdicts(const std::vector<PaperCase>& cases) {
    const std::vector<Analysis> verdicts = analyseEach(cases);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name.toStdString());
        EXPECT_FALSE(verdicts[i].blank);
        EXPECT_EQ(verdicts[i].type, cases[i].type);
        if (!cases[i].type.isEmpty()) {
            EXPECT_EQ(verdicts[i].rotation, cases[i].rotation);
        }
    }
}

QImage scannedAlone(ZoneLayout layout, bool checkDigitsHold, double dpi, quint32 seed) {
    return folvan::testing::scanned(folvan::testing::identityPaper(layout, checkDigitsHold, dpi), 0, 0, seed);
}

} // namespace

// Papers scanned alone whose titles no reading makes out: their zone names them, and only when its check
// digits hold.
TEST(IdentityPapers, ZoneWithCheckDigitsRightNamesAPaperWhoseTitleIsUnreadable) {
    const QString identity = DocumentType::identite;
    expectVerdicts({
        {QStringLiteral("former card 300 dpi"), scannedAlone(ZoneLayout::formerCard, true, 300, 1), 300,
         identity},
        {QStringLiteral("former card 100 dpi"), scannedAlone(ZoneLayout::formerCard, true, 100, 2), 100,
         identity},
        {QStringLiteral("card 300 dpi"), scannedAlone(ZoneLayout::card, true, 300, 3), 300, identity},
        {QStringLiteral("residence permit 200 dpi"), scannedAlone(ZoneLayout::residencePermit, true, 200, 4),
         200, identity},
        {QStringLiteral("passport 300 dpi"), scannedAlone(ZoneLayout::passport, true, 300, 5), 300, identity},
        {QStringLiteral("former card, a check digit wrong"),
         scannedAlone(ZoneLayout::formerCard, false, 300, 6), 300, QString()},
        {QStringLiteral("passport, a check digit wrong"), scannedAlone(ZoneLayout::passport, false, 300, 7),
         300, QString()},
    });
}

// Cards photocopied at real size on an A4 page, the page scanned in the four ways up: the cards, a tenth
// of the page each, decide the way up and the type: a card alone, and the card above the former card.
TEST(IdentityPapers, CardsOnAPageComeOutTheRightWayUpAndTyped) {
    const QImage card = folvan::testing::identityPaper(ZoneLayout::card, true, 300);
    const QImage former = folvan::testing::identityPaper(ZoneLayout::formerCard, true, 300);
    std::vector<PaperCase> cases;
    for (const int turn : {0, 90, 180, 270})
        cases.push_back({QStringLiteral("card on A4 turned %1").arg(turn),
                         folvan::testing::papersOnPage({card}, 200, turn, quint32(20 + turn)), 200,
                         DocumentType::identite, (360 - turn) % 360});
    for (const int turn : {90, 180})
        cases.push_back({QStringLiteral("two cards on A4 turned %1").arg(turn),
                         folvan::testing::papersOnPage({card, former}, 200, turn, quint32(30 + turn)), 200,
                         DocumentType::identite, (360 - turn) % 360});
    expectVerdicts(cases);
}
