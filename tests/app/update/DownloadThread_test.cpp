/*
 * Checks that a download made on another thread hands its caller the whole body or nothing, on the
 * caller's own thread. A local web server supplies a large body, a missing path and an answer that
 * stalls; fetch turns the asynchronous get into a call that waits, by running an event loop until
 * the callback quits it.
 */
#include "app/update/UpdateServer.h"
#include "update/DownloadThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

using folvan::DownloadThread;
using folvan::test::WebServer;

namespace {

// Event loops and timers need one application object. QCoreApplication keeps referring to argc and
// argv, so these are static like the object itself.
QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "DownloadThread_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// A body of a few megabytes, received in many pieces, each byte telling its place.
QByteArray largeBody() {
    QByteArray body(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    // The values repeat every 251 bytes, and i / 4093 shifts the pattern by one at each further
    // block: byte 4093 is 38 where the plain pattern gives 37. A lost or displaced piece therefore
    // shows.
    for (qsizetype i = 0; i < body.size(); ++i)
        body[i] = char((i * 7 + i / 4093) % 251);
    return body;
}

struct Fetched {
    // Tells a callback without a body, which is a failed download, from no callback at all.
    bool called = false;
    bool onCaller = false; // done ran on the thread that asked
    std::optional<QByteArray> body;
};

// Runs the event loop until `downloads` has handed over path's body, or `abandon` has been called
// with it, or 20 s have passed.
Fetched fetch(DownloadThread& downloads, const WebServer& server, const QString& path, qint64 limit,
              bool abandon = false) {
    Fetched fetched;
    QEventLoop loop;
    QThread* caller = QThread::currentThread();
    downloads.get(QNetworkRequest(QUrl(server.url(path))), limit, [&](std::optional<QByteArray> body) {
        fetched = {true, QThread::currentThread() == caller, std::move(body)};
        loop.quit();
    });
    if (abandon)
        QTimer::singleShot(200, &downloads, &DownloadThread::abort);
    // Ends the wait if no callback comes; called then stays false and the test reports it.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    return fetched;
}

TEST(DownloadThread, HandsOverTheWholeBodyOrNothing) {
    application();
    WebServer server(WebServer::Scheme::http);
    const QByteArray body = largeBody();
    server.answer("/large", {200, body, {}});
    server.answer("/stalled", {200, body, {}, true});
    struct Case {
        const char* name;
        const char* path;
        qint64 limit;
        bool abandon;
        bool handed;
    };
    // The limit is inclusive: 3145745 bytes pass a limit of 3145745 and are refused at 3145744.
    // The abandoned case has twice the room, so its limit cannot be what ends it.
    const Case cases[] = {
        {"within its limit", "/large", body.size(), false, true},
        {"announced over its limit", "/large", body.size() - 1, false, false},
        {"not found", "/missing", body.size(), false, false},
        {"abandoned before its end", "/stalled", 2 * body.size(), true, false},
    };
    // One object serves the cases in turn, so a refused download must not spoil the next.
    DownloadThread downloads;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Fetched fetched = fetch(downloads, server, c.path, c.limit, c.abandon);
        ASSERT_TRUE(fetched.called) << "the download did not end";
        EXPECT_TRUE(fetched.onCaller);
        EXPECT_EQ(fetched.body.has_value(), c.handed);
        if (c.handed && fetched.body) {
            // Compared inside EXPECT_TRUE so that a failure prints a size instead of megabytes of
            // data.
            EXPECT_TRUE(*fetched.body == body)
                << "the body came back damaged: " << fetched.body->size() << " bytes";
        }
    }
}

TEST(DownloadThread, DroppedDuringADownloadEndsWithoutAnswer) {
    application();
    WebServer server(WebServer::Scheme::http);
    server.answer("/stalled", {200, "start", {}, true});
    // Declared outside the block because the callback refers to it and the download object is
    // destroyed first.
    bool called = false;
    {
        DownloadThread downloads;
        downloads.get(QNetworkRequest(QUrl(server.url("/stalled"))), 100000,
                      [&called](std::optional<QByteArray>) { called = true; });
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit); // the server answers meanwhile
        loop.exec();
    }
    // Delivers whatever was still queued for this thread, so a late callback would be caught here.
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

} // namespace
