#include <FolvanCore/Analyzer.h>
#include <FolvanCore/DocumentType.h>

#include "support/IdentityPapers.h"
#include "support/PagesAlone.h"
#include "support/PhonePhotos.h"
#include "support/QtPrinters.h"
#include "support/ScanGenerator.h"
#include "support/TestPdf.h"

#include <QTransform>

#include <gtest/gtest.h>

using namespace folvan;
using folvan::testing::TablePhoto;

namespace {

// Scans are stored at 200 dots per inch, photos as phones store them, JPEG, at 150.
constexpr double scanDpi = 200;
constexpr double photoDpi = 150;

// A photo (or a scan) to analyse and the type and way up it must get.
struct PhotoCase {
    QString name;
    QImage image;
    QString type;
    int rotation;
    double dpi = photoDpi;
};

QImage sampleOf(const QString& type) {
    for (const auto& document : folvan::testing::sampleDocuments())
        if (document.type == type)
            return folvan::testing::typesetPage(document.text, 200);
    return {};
}

PhotoCase photoOf(const QString& name, const QImage& sheet, const QString& type, double tilt, int turn,
                  quint32 seed) {
    TablePhoto conditions;
    conditions.tiltDegrees = tilt;
    conditions.turn = turn;
    return {QStringLiteral("%1 photo tilted %2, turned %3").arg(name).arg(tilt).arg(turn),
            folvan::testing::photographedOnTable(sheet, conditions, seed).image, type, (360 - turn) % 360};
}

PhotoCase photoCase(const QString& type, double tilt, int turn, quint32 seed) {
    return photoOf(type, sampleOf(type), type, tilt, turn, seed);
}

void expectVerdicts(const std::vector<PhotoCase>& cases) {
    const std::vector<Analysis> verdicts = folvan::testing::analyseEach(cases.size(), [&](std::size_t i) {
        return folvan::testing::imagePdf({cases[i].image}, cases[i].dpi);
    });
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

// The registration certificate folded open, its two halves side by side, tilted by about 8 degrees:
// photographed on a table, and scanned on the glass (turned a quarter to fit the A4 page), in two ways
// up each: typed and turned as the certificate scanned flat is.
TEST(PhonePhotos, FoldedRegistrationCertificateIsTypedTheRightWayUp) {
    const QString certificate = DocumentType::carteGrise;
    const QImage folded = folvan::testing::foldedCertificate(scanDpi);
    QImage quarter = folded.transformed(QTransform().rotate(90));
    quarter.setDotsPerMeterX(folded.dotsPerMeterX());
    quarter.setDotsPerMeterY(folded.dotsPerMeterY());
    std::vector<PhotoCase> cases = {
        photoOf(QStringLiteral("folded certificate"), folded, certificate, 8, 0, 11),
        photoOf(QStringLiteral("folded certificate"), folded, certificate, -8, 180, 12),
    };
    for (const auto& [turn, tilt] :
         {std::pair{0, 8.0}, std::pair{180, -7.5}, std::pair{90, 8.5}, std::pair{270, -8.0}})
        cases.push_back(
            {QStringLiteral("folded certificate scanned turned %1, tilted %2").arg(turn).arg(tilt),
             folvan::testing::papersOnPage({quarter}, scanDpi, turn, quint32(13 + turn), tilt), certificate,
             (270 + 360 - turn) % 360, scanDpi});
    expectVerdicts(cases);
}
