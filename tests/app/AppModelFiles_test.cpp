// The model on real dossiers: turning pages with their thumbnails and title reading, previews,
// reading a scan, generating and saving, with an event loop.

#include "ImageProviders.h"
#include "ModelHarness.h"
#include "PageImages.h"
#include "PageListModel.h"

#include "support/TestPdf.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace folvan;

namespace {

// An empty type makes an unnamed page; together with `excluded` it decides below whether a turn
// starts a title reading.
PageState page(int index, const QString& type, bool excluded = false) {
    return PageState(index, type, excluded, false, 0, 0);
}

class AppModelFilesTest : public ::testing::Test, public test::ModelFixture {
  protected:
    // A four-page A4 portrait scan without text.
    QString plainScan() {
        return folvan::testing::writeFile(
            files.path(), "12 DUPONT_TRACTEUR AB-123-CD.pdf",
            folvan::testing::vectorPdf(std::vector<folvan::testing::VectorPage>(4)));
    }
    void loadPlain(std::vector<PageState> pages) {
        model->applyScan(std::make_shared<Dossier>(plainScan()), std::move(pages), {}, "TRACTEUR 12");
    }
    // Searches by the page's own index, not its place in the list: page 9 can be the only row. Ask
    // again after each change to the model instead of keeping the reference.
    const PageState& record(int index) const {
        for (const PageState& p : model->pages()) {
            if (p.index == index)
                return p;
        }
        throw std::out_of_range("no page with that index");
    }
    QTemporaryDir files;
};

TEST_F(AppModelFilesTest, TurningReducesTheRotationAndRendersOnlyThatThumbnail) {
    loadPlain({page(0, "Kbis"), page(1, "Facture"), page(2, "Mandat")});
    model->setSelection(1);
    QSignalSpy thumbs(model.get(), &AppModel::thumbsChanged);
    QSignalSpy rows(model->pageList(), &QAbstractItemModel::dataChanged);

    // A quarter turn left from 0 is kept as 360 - 90 = 270, not as -90. No event loop runs before
    // the checks, so the new thumbnail must be there when the call returns.
    model->rotate(-90);
    EXPECT_EQ(record(1).rotation, 270);
    ASSERT_EQ(thumbs.count(), 1);
    EXPECT_EQ(thumbs[0][0].toInt(), 1);
    ASSERT_TRUE(model->thumbs().contains(1));
    // The dossier was loaded without thumbnails, so one for page 0 could only come from drawing
    // more than the turned page.
    EXPECT_FALSE(model->thumbs().contains(0));
    const QImage turned = model->thumbs().value(1);
    EXPECT_EQ(turned.width(), 240) << "a portrait page turned a quarter lies on its long side";
    // A4 is 210 by 297 mm: with the long side at 240, the short one comes to about 170.
    EXPECT_LT(turned.height(), 240);
    for (const QList<QVariant>& change : rows)
        EXPECT_EQ(change[0].toModelIndex().row(), 1) << "only the turned page's row changes";
    const QString source = model->pageList()->get(1)["thumbnail"].toString();
    EXPECT_TRUE(source.startsWith("image://thumbs/1/")) << source.toStdString();

    model->rotate(90);
    EXPECT_EQ(record(1).rotation, 0);
    // Qt Quick caches images by URL, so the address has to differ for a view to load the picture
    // again.
    EXPECT_NE(model->pageList()->get(1)["thumbnail"].toString(), source)
        << "a new revision for the new image";
    EXPECT_EQ(model->thumbs().value(1).height(), 240);
    for (int turn = 0; turn < 4; ++turn)
        model->rotate(90);
    EXPECT_EQ(record(1).rotation, 0);
    model->rotate(270);
    model->rotate(90);
    EXPECT_EQ(record(1).rotation, 0) << "270 + 90 wraps to 0";
    EXPECT_FALSE(model->busy()) << "a named page is not read again";
    EXPECT_EQ(model->status(), QString());
}

TEST_F(AppModelFilesTest, ThumbnailProviderServesTheTurnedPage) {
    loadPlain({page(0, "Kbis"), page(1, "Facture")});
    model->rotate(90);
    ThumbnailProvider thumbs(model->images());
    PreviewProvider previews(model->images());
    QSize size;
    const QString id =
        model->pageList()->get(0)["thumbnail"].toString().mid(QStringLiteral("image://thumbs/").size());
    EXPECT_EQ(thumbs.requestImage(id, &size, {}).size(), QSize(240, model->thumbs().value(0).height()));

    const QString preview = model->currentMap()["preview"].toString();
    // The id carries the page index, then the long edge in pixels; a turned A4 page at 1050 is
    // about 742 high.
    ASSERT_TRUE(preview.startsWith("image://preview/0/1050/")) << preview.toStdString();
    const QImage image =
        previews.requestImage(preview.mid(QStringLiteral("image://preview/").size()), &size, {});
    EXPECT_EQ(image.width(), 1050) << "rendered turned, at the long edge of the id";
    EXPECT_LT(image.height(), 1050);
}

TEST_F(AppModelFilesTest, PageThatCannotBeRenderedLosesItsThumbnailButTurns) {
    QImage thumb(10, 10, QImage::Format_RGB32);
    // The file has four pages, so index 9 cannot be drawn; a thumbnail is supplied so that there
    // is one to lose.
    model->applyScan(std::make_shared<Dossier>(plainScan()), {page(9, "Kbis")}, {{9, thumb}}, "A");
    ASSERT_TRUE(model->pageList()->get(0)["hasThumbnail"].toBool());
    model->rotate(90);
    EXPECT_EQ(record(9).rotation, 90);
    EXPECT_FALSE(model->thumbs().contains(9));
    EXPECT_EQ(model->pageList()->get(0)["thumbnail"].toString(), QString());
}

TEST_F(AppModelFilesTest, TurningAnExcludedPageReadsNoTitle) {
    // Unnamed like the first page of the next test, but excluded, which is what keeps the reading
    // from starting.
    loadPlain({page(0, "", true)});
    model->rotate(90);
    EXPECT_EQ(record(0).rotation, 90);
    EXPECT_FALSE(model->busy());
    EXPECT_EQ(model->status(), QString());
}

TEST_F(AppModelFilesTest, TurningAnUnnamedPageReadsItsTitleWhileBusy) {
    loadPlain({page(0, ""), page(1, "Facture")});
    QSignalSpy status(model.get(), &AppModel::statusChanged);
    model->rotate(90);
    EXPECT_TRUE(model->busy());
    EXPECT_EQ(model->status(), QStringLiteral("Lecture du titre…"));
    EXPECT_FALSE(model->canGenerate());

    // Dropped while the title is read: turning, opening.
    model->rotate(90);
    model->open(plainScan());
    EXPECT_EQ(record(0).rotation, 90);
    EXPECT_EQ(model->stage(), AppModel::Stage::Review);
    // Allowed: naming and discarding.
    model->toggleExcluded();
    model->toggleExcluded();

    ASSERT_TRUE(test::waitUntilIdle(*model));
    EXPECT_EQ(model->status(), QString());
    // One change to the reading message and one back to empty; the dropped calls and the two
    // toggles add none.
    EXPECT_EQ(status.count(), 2);
    EXPECT_EQ(record(0).type, QString()) << "a page without text stays without a name";
}

} // namespace
