/*
 * Checks the pixel length found for the long edge of a page's scanned image, and that pages drawn
 * from text or marks give no length. Each sample goes through a real PDF file opened as a Dossier.
 */
#include "FolvanCore/internal/pdf/SourceImage.h"

#include <FolvanCore/Dossier.h>

#include "support/ScanGenerator.h"
#include "support/TestPdf.h"

#include <QTemporaryDir>
#include <QTransform>

#include <gtest/gtest.h>

using namespace folvan;

namespace {

std::optional<double> edgeOf(const QByteArray& pdf) {
    // Declared first so that it is destroyed last: the folder outlives the dossier and page read
    // from it.
    QTemporaryDir dir;
    const Dossier dossier(folvan::testing::writeFile(dir.path(), QStringLiteral("page.pdf"), pdf));
    const std::optional<PdfPage> page = dossier.page(0);
    return page ? internal::sourceImageEdge(*page) : std::nullopt;
}

} // namespace

// A scanned page is drawn pixel for pixel at its image's own long edge, whatever its resolution, portrait
// or landscape; a page of text or of marks has none.
TEST(SourceImage, AScanIsDrawnAtItsImagesOwnResolution) {
    for (const double dpi : {100.0, 200.0, 300.0}) {
        SCOPED_TRACE(dpi);
        const QImage page = folvan::testing::blankVerso(dpi, 1, false);
        const std::optional<double> edge = edgeOf(folvan::testing::imagePdf({page}, dpi));
        // Stops here when empty, since the next line dereferences the value.
        ASSERT_TRUE(edge.has_value());
        EXPECT_NEAR(*edge, page.height(), 1.0);
        // Turning the pixels makes the width the long edge, so a result that simply followed the
        // height would fail here.
        const QImage landscape = page.transformed(QTransform().rotate(90));
        const std::optional<double> turned = edgeOf(folvan::testing::imagePdf({landscape}, dpi));
        ASSERT_TRUE(turned.has_value());
        EXPECT_NEAR(*turned, landscape.width(), 1.0);
    }
    folvan::testing::VectorPage text;
    text.lines = {QStringLiteral("Facture n° 12")};
    EXPECT_FALSE(edgeOf(folvan::testing::vectorPdf({text})).has_value());
    folvan::testing::VectorPage marks;
    marks.marks = {{QRectF(100, 100, 200, 50)}};
    EXPECT_FALSE(edgeOf(folvan::testing::vectorPdf({marks})).has_value());
}
