#pragma once

// Shared by the model's test executables: one application object for the event loop, a scripted
// desktop, and a private data folder so the real corrections log of the user is never touched.

#include "app/ModelAccess.h"
#include "model/AppModel.h"
#include "model/ThumbnailCache.h"
#include "platform/PlatformServices.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QQuickAsyncImageProvider>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <utility>

namespace folvan::test {

inline QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "folvan-tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

// Asks an asynchronous provider for an image as a view does and runs the event loop until it is
// ready; null when the provider had none. *ready tells whether the image came before the call
// returned to the event loop (it never should).
inline QImage awaitImage(QQuickAsyncImageProvider& provider, const QString& id, QSize requested = {},
                         bool* ready = nullptr) {
    application();
    std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(id, requested));
    QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
    if (ready)
        *ready = !finished.isEmpty();
    while (finished.isEmpty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const std::unique_ptr<QQuickTextureFactory> texture(response->textureFactory());
    return texture ? texture->image() : QImage();
}

// Answers panels from scripted values and records what it was asked.
class ScriptedPlatform : public PlatformServices {
  public:
    QString pdf;
    QString folder;
    QString json;
    int pdfPanels = 0;
    QStringList pdfStarts;    // the start folder of each PDF panel
    QStringList folderPanels; // message, button of each folder panel
    QStringList folderStarts; // the start folder of each folder panel
    QList<QStringList> revealed;
    bool fileManager = true;  // whether a file manager answers
    bool answerLater = false; // then the answer waits in `pending` until the test gives it
    std::function<void(bool)> pending;

    QString choosePdf(const QString& start) override {
        ++pdfPanels;
        pdfStarts << start;
        return pdf;
    }
    QString chooseFolder(const QString& message, const QString& button, const QString& start) override {
        folderPanels << message << button;
        folderStarts << start;
        return folder;
    }
    QString chooseSaveJson(const QString&) override { return json; }
    void reveal(const QStringList& paths, std::function<void(bool shown)> done) override {
        revealed.append(paths);
        if (answerLater)
            pending = std::move(done);
        else
            done(fileManager);
    }
};

// A model on a scripted desktop, with XDG_DATA_HOME in a folder of its own.
struct ModelFixture {
    QTemporaryDir data;
    ScriptedPlatform platform;
    std::unique_ptr<AppModel> model;

    ModelFixture() {
        application();
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        model = std::make_unique<AppModel>(&platform);
        // Reading every page's words in the background would only slow these tests; the tests of
        // the searchable text turn it on.
        model->review()->setSearchableText(false);
    }
    QString dataFolder() const { return data.path(); }
};

// Waits until the model's running job has been applied.
inline bool waitUntilIdle(AppModel& model, int timeoutMs = 60000) {
    if (!model.busy())
        return true;
    QSignalSpy spy(&model, &AppModel::busyChanged);
    while (model.busy()) {
        if (!spy.wait(timeoutMs))
            return false;
    }
    return true;
}

// Waits until the thumbnails drawn again after turns are in the model.
inline bool waitForThumbnails(AppModel& model, int timeoutMs = 60000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (model.thumbnails().drawing() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !model.thumbnails().drawing();
}

} // namespace folvan::test
