#include "FolvanCore/internal/analysis/SheetOutline.h"

#include <FolvanCore/DocumentType.h>

#include "support/PhonePhotos.h"
#include "support/ScanGenerator.h"

#include <QLineF>

#include <gtest/gtest.h>

using namespace folvan;
using folvan::testing::TablePhoto;

namespace {

QImage invoice() {
    for (const auto& document : folvan::testing::sampleDocuments())
        if (document.type == DocumentType::facture)
            return folvan::testing::typesetPage(document.text, 150);
    return {};
}

} // namespace

// The sheet's outline is found in photos at an angle, whatever its tilt and the way it lies: each corner
// within 1 % of the page's long side of where the sheet lies, and its tilt within half a degree.
TEST(SheetOutline, FindsTheCornersAndTiltOfASheetPhotographedAtAnAngle) {
    struct Case {
        double tilt;
        int turn;
        double perspective;
    };
    for (const Case& c :
         {Case{5, 0, 0.12}, Case{-10, 90, 0.12}, Case{15, 180, 0.2}, Case{-15, 0, 0.05}, Case{8, 270, 0}}) {
        SCOPED_TRACE(::testing::Message() << "tilt " << c.tilt << ", turn " << c.turn);
        TablePhoto conditions;
        conditions.tiltDegrees = c.tilt;
        conditions.turn = c.turn;
        conditions.perspective = c.perspective;
        const folvan::testing::Photo photo =
            folvan::testing::photographedOnTable(invoice(), conditions, quint32(c.turn + 7));
        const internal::GrayImage page = folvan::testing::asRendered(photo.image);
        const double scale =
            double(std::max(page.width, page.height)) / std::max(photo.image.width(), photo.image.height());
        const std::optional<internal::SheetCorners> corners = internal::sheetOutline(page);
        ASSERT_TRUE(corners.has_value());
        for (std::size_t i = 0; i < corners->size(); ++i)
            EXPECT_LT(QLineF((*corners)[i], photo.sheet[int(i)] * scale).length(),
                      0.01 * std::max(page.width, page.height))
                << "corner " << i;
        EXPECT_NEAR(internal::sheetTilt(*corners), c.tilt, 0.5);
    }
}

// Scans are no photos: white to their edges, with a dark heading band, a scanner's shadow along an edge, a
// dark frame or one dark edge, a black cover; the outline is looked for no further.
TEST(SheetOutline, ScansAreNoPhotos) {
    const QImage page = folvan::testing::scanned(invoice(), 0, 2, 1);
    QImage shadowed = page.copy();
    folvan::testing::addPaperMarks(shadowed, {.punchHoles = 4, .edgeShadow = 0.04}, 2);
    folvan::testing::PageText banded = folvan::testing::sampleDocuments()[0].text;
    banded.darkHeading = true;
    QImage cover(page.size(), QImage::Format_RGB32);
    cover.fill(QColor(20, 20, 20));
    for (const QImage& scan :
         {page, shadowed, folvan::testing::scanned(folvan::testing::typesetPage(banded, 150), 90, 0, 3),
          folvan::testing::blankVerso(150, 4, true), cover}) {
        EXPECT_FALSE(internal::photoThreshold(folvan::testing::asRendered(scan)).has_value());
    }
}
