/*
 * Drives the main window through simulated keys, clicks and drag events, and compares what is on
 * screen with the state of the model. Tests put the model into a stage either directly, with
 * setStage or applyScan, or by opening a file, then let the window catch up with settle or
 * waitUntil before looking at it. Opening runs as a job that outlasts the call, so checks made
 * right after it see the busy state, and tests wait for the job to end before they finish. The
 * later tests cover the questions asked before unsaved corrections are lost.
 */
#include "app/ScreenFixture.h"
#include "qml/Palette.h"
#include "qml/Theme.h"
#include "support/TestPdf.h"

#include <FolvanCore/Dossier.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace folvan;
using namespace folvan::testing;

namespace {

// The contrast ratio of two opaque colours, as accessibility guidelines define it (1 to 21).
double contrast(const QColor& a, const QColor& b) {
    // Relative luminance, from 0 for black to 1 for white. Alpha is ignored, hence the need for
    // opaque colours.
    const auto luminance = [](const QColor& c) {
        // Undoes the sRGB encoding of one channel: a straight line near black, a power curve above
        // it.
        const auto linear = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Taking the larger luminance first makes the order of the arguments irrelevant. White and
    // black give 1.05 / 0.05 = 21, and two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// One kept page with a name, and one excluded page without a name.
std::vector<PageState> twoPages() {
    return {PageState(0, "Facture", false, false, 0, 0), PageState(1, "", true, true, 0, 0)};
}

} // namespace

class MainWindow : public ScreenFixture {
  protected:
    // Drags the files over the window and drops them; gives whether the drop was accepted. The
    // events are delivered at once, without spinning the event loop, so a job started by the drop
    // is still running when this returns.
    bool dropFiles(const QList<QUrl>& urls, bool release = true) {
        // The events hold a pointer to this data, so it has to outlive each of them.
        QMimeData data;
        data.setUrls(urls);
        const QPoint centre(window()->width() / 2, window()->height() / 2);
        QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window(), &enter);
        QDragMoveEvent move(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window(), &move);
        // Noted between the move and the drop, because the outline and the refusal disappear once
        // the drag ends. Each call overwrites the values of the one before.
        outlineWhileHovering = shown("dropOutline");
        refusalWhileHovering = shown("dropRefusalText") ? text("dropRefusalText") : QString();
        // Without a release the drag is still hovering over the window, and the caller has to end
        // it with leave(). The false returned here says nothing about acceptance.
        if (!release)
            return false;
        // Sent directly to the window, so the drop arrives even when the hover was refused; the
        // handler has to refuse it again.
        QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window(), &drop);
        return drop.isAccepted();
    }
    // Ends a drag that dropFiles left hovering, then gives the window time to hide its border.
    void leave() {
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(window(), &event);
        settle();
    }
    // The scan "12 DUPONT.pdf" under review, with one page set aside: work that would be lost.
    void reviewWithAnEdit() {
        const QString scan =
            writeFile(scratch.path(), "12 DUPONT.pdf", vectorPdf(std::vector<VectorPage>(2)));
        // The dossier is a real file of two pages, matching twoPages(), and its file name is the
        // one quoted in the questions about lost corrections.
        test::ModelAccess::applyScan(model(), std::make_shared<Dossier>(scan), twoPages(), {},
                                     QStringLiteral("TRACTEUR 12"));
        model().review()->setSelection(0);
        // Page 0 starts as kept, so this toggle excludes it. It is this edit that counts as
        // unsaved work: a scan that has merely been applied closes without a question.
        model().review()->toggleExcluded();
    }

    bool outlineWhileHovering = false;
    QString refusalWhileHovering; // what the border says of a file it refuses
    QTemporaryDir scratch;
};

TEST_F(MainWindow, WindowIsFolvanWithItsMinimumSize) {
    EXPECT_EQ(window()->title(), "Folvan");
    EXPECT_EQ(window()->minimumSize(), QSize(820, 580));
}

TEST_F(MainWindow, HomeScreenInvitesAndReadingShowsProgress) {
    EXPECT_EQ(text("homeTitle"), "Déposez un dossier PDF");
    EXPECT_EQ(text("homeSubtitle"), "Glissez le scan du véhicule dans cette fenêtre.");
    EXPECT_EQ(text("chooseButton"), "Choisir un PDF…");
    EXPECT_FALSE(shown("readingProgress"));

    // Sets the stage alone, with no job behind it, so the reading screen stays put while it is
    // examined.
    model().setStage(AppModel::Stage::Reading);
    settle();
    EXPECT_EQ(text("homeTitle"), "Lecture du dossier");
    EXPECT_FALSE(shown("chooseButton"));
    QQuickItem* bar = need("readingProgress");
    ASSERT_NE(bar, nullptr);
    EXPECT_DOUBLE_EQ(bar->width(), 260);
}

TEST_F(MainWindow, HeaderOffersOpeningOnlyInReviewAndResultAndNotWhileBusy) {
    EXPECT_EQ(text("settingsButton"), "Réglages");
    EXPECT_FALSE(shown("headerOpenButton"));

    // The header needs no file behind the review, so the dossier is null.
    test::ModelAccess::applyScan(model(), nullptr, twoPages(), {}, "12 DUPONT AB-123-CD");
    settle();
    EXPECT_EQ(text("headerOpenButton"), "Ouvrir un PDF…");
    EXPECT_TRUE(enabled("headerOpenButton"));
    model().setStage(AppModel::Stage::Result);
    settle();
    EXPECT_TRUE(shown("headerOpenButton"));

    // Opening a file makes the model busy until the reading ends; the header waits meanwhile.
    model().setStage(AppModel::Stage::Review);
    // The file does not exist, but the model is busy from the call until the job reports back, and
    // that interval is what the header is checked in.
    model().opener()->open(QStringLiteral("/nowhere/scan.pdf"));
    ASSERT_TRUE(model().busy());
    model().setStage(AppModel::Stage::Review); // back on screen while the job still runs
    // A brief pass through the event loop lets the header follow the model without waiting for the
    // job.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 0);
    QQuickItem* open = item("headerOpenButton");
    // The job may have ended during that pass, in which case an enabled button is correct; the
    // check applies only while the model is still busy.
    if (model().busy() && open) {
        EXPECT_FALSE(open->isEnabled());
    }
    // Lets the job finish before the fixture is taken down.
    waitUntil([&] { return !model().busy(); });
}

TEST_F(MainWindow, HeaderHasTheInkBackgroundAndTheOutlineIsGreen) {
    EXPECT_EQ(color("header"), Palette::ink());
    // No drag is under way, so the outline is hidden; passing false includes hidden items in the
    // search.
    QQuickItem* outline = ItemFinder::findBelow(window()->contentItem(), "dropOutline", false);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->property("radius").toDouble(), 8);
    // `border` is a grouped QML property, reached as an object with its own colour and width.
    QObject* border = outline->property("border").value<QObject*>();
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->property("color").value<QColor>(), Palette::green());
    EXPECT_EQ(border->property("width").toDouble(), 3);
    EXPECT_DOUBLE_EQ(outline->x(), 4);
}

// Every control the Tab key reaches wears the same ring, just outside it, on the dark header as on
// the review; its colour stands out from both.
TEST_F(MainWindow, EveryControlReachedByTheKeyboardShowsTheFocusRing) {
    // The same focus colour is used on dark and light surfaces, so it has to reach a ratio of 3
    // against each of them.
    for (const QColor& background : {Palette::ink(), Palette::paper(), QColor(Qt::white)})
        EXPECT_GE(contrast(Theme::focus(), background), 3.0) << background.name().toStdString();

    test::ModelAccess::applyScan(model(), nullptr, twoPages(), {}, "12 DUPONT AB-123-CD");
    settle();
    QSet<QString> ringed;
    // Tab may come back to a control already seen; the set keeps each name once, so repeats do no
    // harm.
    for (int step = 0; step < 40; ++step) {
        key(Qt::Key_Tab);
        QQuickItem* focused = window()->activeFocusItem();
        ASSERT_NE(focused, nullptr);
        // A missing `visualFocus` property reads as false, so items that do not have one are
        // skipped along with menu items.
        if (!focused->property("visualFocus").toBool() || focused->inherits("QQuickMenuItem"))
            continue;
        SCOPED_TRACE(focused->objectName().toStdString());
        QQuickItem* ring = ItemFinder::findBelow(focused, "focusRing", true);
        ASSERT_NE(ring, nullptr);
        // The search goes through all descendants, so the parent is checked to be sure the ring
        // belongs to this control and not to one nested inside it.
        ASSERT_EQ(ring->parentItem(), focused);
        QObject* border = ring->property("border").value<QObject*>();
        EXPECT_EQ(border->property("color").value<QColor>(), Theme::focus());
        EXPECT_EQ(border->property("width").toInt(), Theme::focusWidth());
        // A negative x and a width above the control's own mean that the ring lies outside its
        // edges.
        EXPECT_LT(ring->x(), 0);
        EXPECT_GT(ring->width(), focused->width());
        ringed.insert(focused->objectName());
    }
    // Guards against a loop that skipped its way through and checked nothing: these controls must
    // have been reached.
    for (const char* name : {"settingsButton", "headerOpenButton", "toggleButton", "documentMenuButton"})
        EXPECT_TRUE(ringed.contains(QString::fromLatin1(name))) << name;

    click("vehicleField"); // a click gives no ring
    EXPECT_TRUE(items("focusRing").isEmpty());
}

// The alert follows the model's error. Each way of closing it, by button, Échap or Entrée, must
// also empty that error, not merely hide the alert.
TEST_F(MainWindow, ErrorAlertShowsTheMessageAndDismissingClearsIt) {
    model().setError(QStringLiteral("Ce PDF est protégé par un mot de passe."));
    ASSERT_TRUE(waitUntil([&] { return shown("alertMessage"); }));
    EXPECT_EQ(text("alertTitle"), "Folvan");
    EXPECT_EQ(text("alertMessage"), "Ce PDF est protégé par un mot de passe.");
    EXPECT_EQ(text("errorOkButton"), "OK");
    click("errorOkButton");
    ASSERT_TRUE(waitUntil([&] { return !shown("alertMessage"); }));
    EXPECT_EQ(model().error(), "");

    model().setError(QStringLiteral("Le PDF ne contient aucune page."));
    ASSERT_TRUE(waitUntil([&] { return shown("alertMessage"); }));
    EXPECT_EQ(text("alertMessage"), "Le PDF ne contient aucune page.");
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !shown("alertMessage"); }));
    EXPECT_EQ(model().error(), "");

    model().setError(QStringLiteral("Vérifiez le nom du véhicule."));
    ASSERT_TRUE(waitUntil([&] { return shown("alertMessage"); }));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !shown("alertMessage"); }));
    EXPECT_EQ(model().error(), "");
}

TEST_F(MainWindow, UpdateBannerShowsTheMessageAndTheLinkOnlyWhenThereIsOne) {
    settle();
    EXPECT_FALSE(shown("updateBanner"));

    // An empty link hides the link but keeps the message; an empty message, further down, hides
    // the whole banner.
    updater.announce(QStringLiteral("Folvan 2.0 est disponible."), QUrl());
    settle();
    EXPECT_TRUE(shown("updateBanner"));
    EXPECT_EQ(text("updateMessage"), "Folvan 2.0 est disponible.");
    EXPECT_FALSE(shown("updateLink"));

    updater.announce(QStringLiteral("Folvan 2.0 est disponible."), QUrl("https://example.org/Folvan.zip"));
    settle();
    ASSERT_TRUE(shown("updateLink"));
    EXPECT_TRUE(text("updateLink").contains("Télécharger"));

    updater.announce(QString(), QUrl());
    settle();
    EXPECT_FALSE(shown("updateBanner"));

    shell->launch();
    // Announcements do not start the updater; the launch hook does, once.
    EXPECT_EQ(updater.starts, 1);
}

TEST_F(MainWindow, DropOpensTheFirstFileWhenItIsAPdf) {
    QTemporaryDir dir;
    // Neither file is written to disk. The upper-case suffix shows that the PDF check ignores
    // case.
    const QString first = dir.filePath("12 DUPONT.PDF");
    const QString second = dir.filePath("13 MARTIN.pdf");

    EXPECT_TRUE(dropFiles({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}));
    EXPECT_TRUE(outlineWhileHovering);
    EXPECT_FALSE(shown("dropOutline"));
    EXPECT_EQ(model().opener()->progressText(), "12 DUPONT.PDF") << "only the first file is opened";
    EXPECT_TRUE(model().busy());

    // While the scan is read, a drop is refused at once.
    EXPECT_FALSE(dropFiles({QUrl::fromLocalFile(second)}));
    EXPECT_EQ(model().opener()->progressText(), "12 DUPONT.PDF");
    waitUntil([&] { return !model().busy(); });
    // Opening a missing file ends in an error; clearing it leaves no alert behind.
    model().setError({});
}

TEST_F(MainWindow, FileOfAnotherKindIsRefusedAtTheBorder) {
    // The first file decides: the drop is refused although a PDF follows.
    EXPECT_FALSE(dropFiles({QUrl::fromLocalFile("/tmp/photo.jpg"), QUrl::fromLocalFile("/tmp/scan.pdf")}));
    EXPECT_FALSE(outlineWhileHovering);
    EXPECT_EQ(refusalWhileHovering, "Ce fichier n’est pas un PDF.");
    settle();
    EXPECT_FALSE(shown("dropRefusal"));
    EXPECT_FALSE(model().busy());
    EXPECT_EQ(model().stage(), AppModel::Stage::Home);
    EXPECT_TRUE(shown("homeTitle"));
}

TEST_F(MainWindow, OutlineShowsOnlyWhileADragHovers) {
    EXPECT_FALSE(shown("dropOutline"));
    // Hovers without releasing, so the outline can be seen to go when the drag leaves and not
    // because of a drop.
    dropFiles({QUrl::fromLocalFile("/tmp/scan.pdf")}, false);
    EXPECT_TRUE(outlineWhileHovering);
    EXPECT_EQ(refusalWhileHovering, "");
    leave();
    EXPECT_FALSE(shown("dropOutline"));
    dropFiles({QUrl::fromLocalFile("/tmp/notes.txt")}, false);
    EXPECT_EQ(refusalWhileHovering, "Ce fichier n’est pas un PDF.");
    leave();
    EXPECT_FALSE(shown("dropRefusal"));
}

TEST_F(MainWindow, FileOpenedFromTheDesktopBeforeTheWindowOpensAfterTheLaunchHook) {
    // Unlike a drop, where the first file decides, files from the desktop are searched for the
    // first PDF: notes.txt is passed over, 12 DUPONT.pdf is opened and other.pdf is left.
    shell->openFiles({"/tmp/notes.txt", "/tmp/12 DUPONT.pdf", "/tmp/other.pdf"});
    EXPECT_FALSE(model().busy()) << "parked until the launch hook";
    shell->launch();
    EXPECT_TRUE(model().busy());
    EXPECT_EQ(model().opener()->progressText(), "12 DUPONT.pdf");
    EXPECT_EQ(updater.starts, 1);
    // A file opened from the desktop while the scan is read is dropped by the model.
    shell->openFiles({"/tmp/13 MARTIN.pdf"});
    EXPECT_EQ(model().opener()->progressText(), "12 DUPONT.pdf");
    waitUntil([&] { return !model().busy(); });
    model().setError({});
}

TEST_F(MainWindow, MenuCommandOpensThePanelFromAnyScreen) {
    // The panel is cancelled (no answer): nothing changes, but the command reached choose().
    key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(model().stage(), AppModel::Stage::Home);
    EXPECT_FALSE(model().busy());
}

// The file panel answers a scan that does not exist: the command reaches the model, which refuses it.
class MainWindowOpening : public MainWindow {
  protected:
    // Ctrl+O gets this path as the choice made in the file panel. Since the file does not exist,
    // opening it ends in an error, which is the sign that the command went through.
    QJsonObject answers() const override { return {{"pdf", QStringLiteral("/nonexistent/13 MARTIN.pdf")}}; }
};

TEST_F(MainWindowOpening, OpenCommandWorksAfterEveryAlertWithoutAClick) {
    // Each way of closing the alert, then Ctrl+O: the panel's file is refused and the alert is back.
    model().setError(QStringLiteral("Impossible de lire ce PDF. Vérifiez que le fichier est complet."));
    const std::function<void()> closings[] = {[&] { key(Qt::Key_Return); }, [&] { key(Qt::Key_Escape); },
                                              [&] { click("errorOkButton"); }};
    // Each pass closes the alert raised by the one before: the first comes from setError, the next
    // ones from Ctrl+O.
    for (const auto& close : closings) {
        ASSERT_TRUE(waitUntil([&] { return shown("errorOkButton"); }));
        close();
        // The model's error has to be gone before Ctrl+O, or the wait below would succeed on the
        // old one.
        ASSERT_TRUE(waitUntil([&] { return !shown("errorOkButton") && !model().hasError(); }));
        key(Qt::Key_O, Qt::ControlModifier);
        ASSERT_TRUE(waitUntil([&] { return model().hasError(); })) << "Ctrl+O reached the model";
    }
    click("errorOkButton");
}

TEST_F(MainWindowOpening, OpeningOverUnsavedWorkAsksFirst) {
    reviewWithAnEdit();
    // Files from the desktop are parked until the launch hook has run; without it, the third way
    // of asking would show no question.
    shell->launch();
    const QString other = scratch.filePath("14 LEROY.pdf");

    // Asked from the menu, a drop and the desktop; "Annuler" (also Entrée) and Échap keep the review.
    const std::function<void()> asks[] = {[&] { key(Qt::Key_O, Qt::ControlModifier); },
                                          [&] { dropFiles({QUrl::fromLocalFile(other)}); },
                                          [&] { shell->openFiles({other}); }};
    const std::function<void()> refusals[] = {[&] { click("cancelOpenButton"); },
                                              [&] { key(Qt::Key_Return); }, [&] { key(Qt::Key_Escape); }};
    // Three ways of asking times three ways of refusing: nine rounds on the same review, each of
    // which must leave it ready for the next.
    for (const auto& ask : asks) {
        for (const auto& refuse : refusals) {
            ask();
            ASSERT_TRUE(waitUntil([&] { return shown("confirmOpenButton"); }));
            EXPECT_EQ(text("alertTitle"), "Ouvrir un autre PDF ?");
            EXPECT_EQ(text("alertMessage"), "Les corrections de « 12 DUPONT.pdf » seront perdues.");
            EXPECT_EQ(text("cancelOpenButton"), "Annuler");
            EXPECT_EQ(text("confirmOpenButton"), "Ouvrir");
            refuse();
            ASSERT_TRUE(waitUntil([&] { return !shown("confirmOpenButton"); }));
            EXPECT_FALSE(model().busy());
            EXPECT_EQ(model().stage(), AppModel::Stage::Review);
            // The pending question is cleared too, not just hidden, so that the next request can
            // ask again.
            EXPECT_EQ(model().opener()->question(), "");
        }
    }

    dropFiles({QUrl::fromLocalFile(other)});
    ASSERT_TRUE(waitUntil([&] { return shown("confirmOpenButton"); }));
    click("confirmOpenButton");
    EXPECT_EQ(model().opener()->progressText(), "14 LEROY.pdf");
    // 14 LEROY.pdf was never created, so the error proves that the opening went ahead after the
    // confirmation.
    ASSERT_TRUE(waitUntil([&] { return model().hasError(); })) << "the other scan was read";
    EXPECT_FALSE(shown("confirmOpenButton"));
    click("errorOkButton");
}

// Closing the window, Ctrl+Q and the menu's "Quitter" ask over unsaved work; "Annuler", Entrée and
// Échap keep the window, "Quitter" closes it. With nothing unsaved it closes at once.
TEST_F(MainWindow, QuittingOverUnsavedWorkAsksFirst) {
    reviewWithAnEdit();
    settle();

    const std::function<void()> quits[] = {[&] { window()->close(); },
                                           [&] { key(Qt::Key_Q, Qt::ControlModifier); }};
    // Entrée refuses here, as it does when opening another PDF: the key pressed by habit never
    // loses work.
    const std::function<void()> refusals[] = {[&] { click("cancelQuitButton"); },
                                              [&] { key(Qt::Key_Return); }, [&] { key(Qt::Key_Escape); }};
    for (const auto& quit : quits) {
        for (const auto& refuse : refusals) {
            quit();
            ASSERT_TRUE(waitUntil([&] { return shown("confirmQuitButton"); }));
            EXPECT_EQ(text("alertTitle"), "Quitter Folvan ?");
            EXPECT_EQ(text("alertMessage"),
                      "Les corrections de « 12 DUPONT.pdf » et les PDF non enregistrés seront perdus.");
            EXPECT_EQ(text("cancelQuitButton"), "Annuler");
            EXPECT_EQ(text("confirmQuitButton"), "Quitter");
            refuse();
            ASSERT_TRUE(waitUntil([&] { return !shown("confirmQuitButton"); }));
            // The close request itself must have been turned down, not just the dialog hidden.
            EXPECT_TRUE(window()->isVisible());
            EXPECT_EQ(model().output()->quitQuestion(), "");
        }
    }

    key(Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return shown("confirmQuitButton"); }));
    click("confirmQuitButton");
    EXPECT_TRUE(waitUntil([&] { return !window()->isVisible(); }));
}

TEST_F(MainWindow, QuittingWithNothingUnsavedClosesAtOnce) {
    // The scan is applied but not edited, so there are no corrections to lose.
    test::ModelAccess::applyScan(model(), nullptr, twoPages(), {}, QStringLiteral("TRACTEUR 12"));
    settle();
    key(Qt::Key_Q, Qt::ControlModifier);
    // Checked without waiting: the window has to be gone by the time the key press returns.
    EXPECT_FALSE(window()->isVisible());
    EXPECT_EQ(model().output()->quitQuestion(), "");
}

TEST_F(MainWindow, EscapeOrAnnulerStopsTheReadingAtOnce) {
    QTemporaryDir dir;
    // The reading must still be running when its cancel button appears, so the scan has several
    // pages of text.
    std::vector<VectorPage> pages(8);
    for (VectorPage& page : pages)
        page.lines = {QStringLiteral("FACTURE"), QStringLiteral("Total à payer : 1 200,00 EUR")};
    const QString scan = writeFile(dir.path(), "12 DUPONT.pdf", vectorPdf(pages));
    const std::function<void()> cancels[] = {[&] { key(Qt::Key_Escape); },
                                             [&] { click("cancelReadingButton"); }};
    // The second pass opens the same scan again, which also shows that a cancelled reading leaves
    // the model able to start another.
    for (const auto& cancel : cancels) {
        model().opener()->open(scan);
        ASSERT_EQ(model().stage(), AppModel::Stage::Reading);
        ASSERT_TRUE(waitUntil([&] { return shown("cancelReadingButton"); }));
        EXPECT_EQ(text("cancelReadingButton"), "Annuler");
        cancel();
        // Checked straight after the cancel, with no wait: the model must return home at once and
        // not when the job winds down. The screen is then given time to follow.
        EXPECT_EQ(model().stage(), AppModel::Stage::Home);
        EXPECT_FALSE(model().busy());
        EXPECT_TRUE(waitUntil([&] { return shown("homeTitle"); }));
    }
}
