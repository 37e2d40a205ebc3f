#include <FolvanCore/Analyzer.h>
#include <FolvanCore/DocumentType.h>

#include "support/PagesAlone.h"
#include "support/PhonePhotos.h"
#include "support/QtPrinters.h"
#include "support/ScanGenerator.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

using namespace folvan;
using folvan::testing::TablePhoto;

namespace {

// A photo to analyse and the type and way up it must get.
struct PhotoCase {
    QString name;
    QImage image;
    QString type;
    int rotation;
};

// The photos are stored as phones store them, JPEG, at 150 dots per inch.
constexpr double photoDpi = 150;

QImage sampleOf(const QString& type) {
    for (const auto& document : folvan::testing::sampleDocuments())
        if (document.type == type)
            return folvan::testing::typesetPage(document.text, 200);
    return {};
}

PhotoCase photoCase(const QString& type, double tilt, int turn, quint32 seed) {
    TablePhoto conditions;
    conditions.tiltDegrees = tilt;
    conditions.turn = turn;
    return {QStringLiteral("%1 tilted %2, turned %3").arg(type).arg(tilt).arg(turn),
            folvan::testing::photographedOnTable(sampleOf(type), conditions, seed).image, type,
            (360 - turn) % 360};
}

void expectVerdicts(const std::vector<PhotoCase>& cases) {
    const std::vector<Analysis> verdicts = folvan::testing::analyseEach(
        cases.size(), [&](std::size_t i) { return folvan::testing::imagePdf({cases[i].image}, photoDpi); });
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name.toStdString());
        EXPECT_FALSE(verdicts[i].blank);
        EXPECT_EQ(verdicts[i].type, cases[i].type);
        EXPECT_EQ(verdicts[i].rotation, cases[i].rotation);
    }
}

} // namespace

// Documents photographed on a table at an angle, the sheet a trapezoid tilted by 5 to 15 degrees either
// way, the phone held either way up: each is typed and turned as if it had been scanned.
TEST(PhonePhotos, SheetsAtAnAngleOnATableAreTypedTheRightWayUp) {
    const QString invoice = DocumentType::facture;
    const QString certificate = DocumentType::carteGrise;
    expectVerdicts({
        photoCase(invoice, 5, 0, 1),
        photoCase(invoice, -10, 0, 2),
        photoCase(invoice, 15, 180, 3),
        photoCase(certificate, -5, 180, 4),
        photoCase(certificate, 10, 0, 5),
        photoCase(certificate, -15, 90, 6),
        photoCase(DocumentType::kbis, 12, 270, 7),
    });
}
