/*
 * Follows a file from the desktop to the model: an open event, a drop, a second launch or the
 * panel yields a path, and the router passes on one PDF or parks it until a callback is installed.
 * Launches talk over a local socket, so those tests put the receiving side on a thread of its own.
 * The last tests cover file names whose bytes are not valid text, which must survive the way
 * through QString and back to the disk.
 */
#include "app/ScreenFixture.h"
#include "platform/FileLocation.h"
#include "platform/FileOpenEvents.h"
#include "platform/OpenFileRouter.h"
#include "platform/PdfPanel.h"
#include "platform/SingleInstance.h"

#include <QFileOpenEvent>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <sys/stat.h>
#include <vector>

using namespace folvan;

namespace {

struct Opened {
    QStringList paths;
    // The callback keeps a pointer to this object, so an Opened must stay in place for as long as
    // its router may call it.
    OpenFileRouter::Open callback() {
        return [this](const QString& path) { paths << path; };
    }
};

} // namespace

TEST(OpenFileRouter, FileOpenedBeforeTheWindowWaitsAndOpensWhenTheHookRuns) {
    OpenFileRouter router;
    Opened opened;
    router.openFiles({"/scans/12 DUPONT.pdf"});
    EXPECT_EQ(router.pending(), QString("/scans/12 DUPONT.pdf"));

    // Installing the callback delivers the parked path at once, within the call, and empties the
    // slot, so the file is not opened a second time.
    router.install(opened.callback());
    EXPECT_EQ(opened.paths, QStringList{"/scans/12 DUPONT.pdf"});
    EXPECT_FALSE(router.pending().has_value());

    router.openFiles({"/scans/13 MARTIN.pdf"}); // from now on, straight to the model
    EXPECT_EQ(opened.paths, (QStringList{"/scans/12 DUPONT.pdf", "/scans/13 MARTIN.pdf"}));
    EXPECT_FALSE(router.pending().has_value());
}

TEST(OpenFileRouter, OnlyTheLastOfTwoEarlyEventsIsOpened) {
    OpenFileRouter router;
    Opened opened;
    router.openFiles({"/a/first.pdf"});
    // There is room for one parked path: the second event replaces the first, and install opens
    // "/a/second.pdf" alone.
    router.openFiles({"/a/second.pdf"});
    router.install(opened.callback());
    EXPECT_EQ(opened.paths, QStringList{"/a/second.pdf"});
}

TEST(OpenFileRouter, OneEventOpensItsFirstPdfOnly) {
    struct Case {
        const char* name;
        QStringList paths;
        QString opened; // "" = nothing
    };
    const Case cases[] = {
        {"text file then two PDFs", {"/a/notes.txt", "/a/one.pdf", "/a/two.pdf"}, "/a/one.pdf"},
        {"extension in capitals", {"/a/SCAN.PDF"}, "/a/SCAN.PDF"},
        {"mixed case extension", {"/a/scan.Pdf"}, "/a/scan.Pdf"},
        {"zipped PDF", {"/a/scan.pdf.zip"}, ""},
        {"no PDF at all", {"/a/photo.jpg", "/a/notes.txt"}, ""},
        {"empty event", {}, ""},
    };
    for (const Case& c : cases) {
        OpenFileRouter router;
        Opened opened;
        // With the callback already in place nothing is parked, so what each case opens comes from
        // its own event. The suffix decides, in any case: "/a/scan.pdf.zip" ends in .zip and opens
        // nothing.
        router.install(opened.callback());
        router.openFiles(c.paths);
        EXPECT_EQ(opened.paths, c.opened.isEmpty() ? QStringList() : QStringList{c.opened}) << c.name;
    }
}

TEST(OpenFileRouter, EventWithoutPdfLeavesTheParkedFile) {
    OpenFileRouter router;
    router.openFiles({"/a/scan.pdf"});
    // An event without a PDF is ignored as a whole; it does not clear what an earlier one parked.
    router.openFiles({"/a/notes.txt"});
    EXPECT_EQ(router.pending(), QString("/a/scan.pdf"));
}

TEST(OpenFileRouter, DropTakesTheFirstItemOnlyAndOnlyWhenItIsAPdf) {
    const QUrl pdf = QUrl::fromLocalFile("/a/scan.pdf");
    const QUrl capitals = QUrl::fromLocalFile("/a/SCAN.PDF");
    const QUrl image = QUrl::fromLocalFile("/a/photo.png");
    EXPECT_EQ(OpenFileRouter::droppedPdf({pdf, capitals}), "/a/scan.pdf");
    EXPECT_EQ(OpenFileRouter::droppedPdf({capitals}), "/a/SCAN.PDF");
    // Unlike openFiles, which skips "/a/notes.txt" to reach "/a/one.pdf", a drop does not look
    // past its first item.
    EXPECT_EQ(OpenFileRouter::droppedPdf({image, pdf}), ""); // the first item decides
    EXPECT_EQ(OpenFileRouter::droppedPdf({QUrl("https://example.org/scan.pdf")}), "");
    EXPECT_EQ(OpenFileRouter::droppedPdf({}), "");
}

TEST(SingleInstance, LaterLaunchHandsItsFilesToTheRunningOne) {
    folvan::testing::ensureApplication();
    // A fresh name for each run keeps the test from reaching a running application or another test
    // that uses the same socket name.
    const QString name = QStringLiteral("folvan-test-") + QUuid::createUuid().toString(QUuid::Id128);
    SingleInstance later(name);
    EXPECT_FALSE(later.handOver({"/a/scan.pdf"})) << "nobody runs yet";

    // The running instance answers from its own thread, as another process would.
    QThread thread;
    // Created without a parent, since Qt refuses to move an object that has one to another thread.
    // It is deleted through deleteLater when that thread finishes.
    auto* running = new SingleInstance(name);
    running->moveToThread(&thread);
    QObject::connect(&thread, &QThread::finished, running, &QObject::deleteLater);
    std::mutex mutex;
    std::vector<QStringList> received;
    // With running as the context object, the lambda executes in its thread, while the test reads
    // received from the main one; hence the mutex.
    QObject::connect(running, &SingleInstance::filesReceived, running, [&](const QStringList& paths) {
        const std::lock_guard lock(mutex);
        received.push_back(paths);
    });
    thread.start();
    bool listening = false;
    // Listening has to start in the thread that owns the object. The blocking connection makes the
    // test wait for the result, so listening is set before it is checked.
    QMetaObject::invokeMethod(
        running, [&] { listening = running->listen(); }, Qt::BlockingQueuedConnection);
    ASSERT_TRUE(listening);

    EXPECT_TRUE(later.handOver({"/a/é scan.pdf", "/b/other.pdf"}));
    EXPECT_TRUE(later.handOver({})); // a launch without a file only brings the window forward
    {
        const std::lock_guard lock(mutex);
        // Both hand-overs arrive in order, and the launch without files is reported as an empty
        // list rather than left out.
        EXPECT_EQ(received, (std::vector<QStringList>{{"/a/é scan.pdf", "/b/other.pdf"}, {}}));
    }

    // Once it stops listening, a launch opens its files itself.
    QMetaObject::invokeMethod(
        running, [&] { running->close(); }, Qt::BlockingQueuedConnection);
    EXPECT_FALSE(later.handOver({"/a/scan.pdf"}));
    thread.quit();
    thread.wait();
}

TEST(SingleInstance, HandOverThatIsNotAcknowledgedFails) {
    // An instance on its way out still holds the socket but no longer takes files.
    folvan::testing::ensureApplication();
    const QString name = QStringLiteral("folvan-test-") + QUuid::createUuid().toString(QUuid::Id128);
    QThread thread;
    // A bare server listens but has nothing that answers, so a connection can be made while no
    // acknowledgement comes. handOver must then return false, which tells the launch to open the
    // files itself.
    auto* dying = new QLocalServer;
    dying->moveToThread(&thread);
    QObject::connect(&thread, &QThread::finished, dying, &QObject::deleteLater);
    thread.start();
    bool listening = false;
    QMetaObject::invokeMethod(
        dying, [&] { listening = dying->listen(name); }, Qt::BlockingQueuedConnection);
    ASSERT_TRUE(listening);
    EXPECT_FALSE(SingleInstance(name).handOver({"/a/scan.pdf"}));
    thread.quit();
    thread.wait();
}

TEST(FileOpenEvents, DesktopOpenFileEventReachesTheRouter) {
    folvan::testing::ensureApplication();
    OpenFileRouter router;
    Opened opened;
    router.install(opened.callback());
    FileOpenEvents events([&router](const QStringList& paths) { router.openFiles(paths); });
    QCoreApplication::instance()->installEventFilter(&events);

    QFileOpenEvent open(QStringLiteral("/scans/12 DUPONT.pdf"));
    // sendEvent delivers before it returns, so the paths can be checked without running an event
    // loop. The filter passes the picture on as well; it is the router that discards it.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &open);
    QFileOpenEvent image(QStringLiteral("/scans/photo.png"));
    QCoreApplication::sendEvent(QCoreApplication::instance(), &image);
    QCoreApplication::instance()->removeEventFilter(&events);

    EXPECT_EQ(opened.paths, QStringList{"/scans/12 DUPONT.pdf"});
}

// In UTF-8 a lone \xE9 is not a character and would be lost in a QString, so such a path becomes a
// file URL with its bytes percent-encoded. The "%" of "50%\xFF" is encoded too, giving "50%25%FF",
// or decoding could not tell it from an escape. Paths that are valid text, accents included, stay
// plain.
TEST(FileLocation, NamesThatAreNotTextTravelAsUrlsThatKeepTheirBytes) {
    struct Case {
        QByteArray native;
        QString location;
    };
    const Case cases[] = {
        {"/scans/12 DUPONT.pdf", "/scans/12 DUPONT.pdf"},
        {"/scans/Été 12.pdf", "/scans/Été 12.pdf"},
        {"/scans/caf\xE9 12.pdf", "file:///scans/caf%E9%2012.pdf"},
        {"/scans/50%\xFF.pdf", "file:///scans/50%25%FF.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.native.toStdString());
        EXPECT_EQ(FileLocation::fromNative(c.native), c.location);
        EXPECT_EQ(FileLocation::toNative(c.location), c.native);
        EXPECT_EQ(FileLocation::fromUrl(QUrl::fromEncoded("file://" + c.native.toPercentEncoding("/"))),
                  c.location);
    }
    EXPECT_EQ(FileLocation::fromUrl(QUrl("https://example.org/scan.pdf")), "");
    // A drop of such a file opens it.
    EXPECT_EQ(OpenFileRouter::droppedPdf({QUrl::fromEncoded("file:///scans/caf%E9.pdf")}),
              "file:///scans/caf%E9.pdf");
}

TEST(FileLocation, NameChosenInThePanelIsFoundByHowItShows) {
    folvan::testing::ensureApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    // mkdir and fopen take the raw bytes, which a QString could not carry. The folder comes first
    // because one of the files goes into it.
    ASSERT_EQ(::mkdir((folder + "/dossier \xE9t\xE9").constData(), 0700), 0);
    const QByteArray names[] = {"12 DUPONT.pdf", "caf\xE9 12.pdf", "dossier \xE9t\xE9/caf\xE9 12.pdf",
                                "deux \xE9.pdf", "deux \xE8.pdf"};
    for (const QByteArray& name : names) {
        FILE* file = std::fopen((folder + '/' + name).constData(), "wb");
        ASSERT_NE(file, nullptr) << name.toStdString();
        std::fclose(file);
    }
    struct Case {
        QByteArray name;
        QByteArray found; // "" = cannot be told
    };
    const Case cases[] = {
        {"12 DUPONT.pdf", "12 DUPONT.pdf"},
        {"caf\xE9 12.pdf", "caf\xE9 12.pdf"},
        {"dossier \xE9t\xE9/caf\xE9 12.pdf", "dossier \xE9t\xE9/caf\xE9 12.pdf"},
        {"deux \xE9.pdf", ""}, // shows as "deux \xE8.pdf" does
        {"absent \xE9.pdf", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // decodeName replaces the invalid bytes, so the shown text no longer says which byte was
        // there. fromShown has to find the entry on disk that shows the same way, folder names
        // included.
        const QString shown = QFile::decodeName(folder + '/' + c.name);
        const QString location = FileLocation::fromShown(shown);
        // An empty location means no single match: "deux \xE9.pdf" and "deux \xE8.pdf" show alike,
        // so neither is picked, and "absent \xE9.pdf" matches nothing.
        EXPECT_EQ(location.isEmpty(), c.found.isEmpty());
        if (!c.found.isEmpty()) {
            EXPECT_EQ(FileLocation::toNative(location), folder + '/' + c.found);
        }
    }

    // The panel accepts such a name and gives its location.
    PdfPanel panel(QStringLiteral("Ouvrir un PDF"), dir.path());
    // Qt's own dialog is used so that selectFile and accept act on its widgets, with no desktop
    // panel involved.
    panel.setOption(QFileDialog::DontUseNativeDialog, true);
    panel.selectFile(QFile::decodeName(folder + "/caf\xE9 12.pdf"));
    panel.accept();
    EXPECT_EQ(panel.result(), QDialog::Accepted);
    // The shown name matches no file literally, so the location must lead back to the original
    // bytes.
    EXPECT_EQ(FileLocation::toNative(panel.location()), folder + "/caf\xE9 12.pdf");
}
