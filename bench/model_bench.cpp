// model_bench [PAGES]
// Drives the application model on a generated scan of PAGES pages (default 10) and prints how long the
// main thread was held: the longest gap between two ticks of a 1 ms timer while the scan is read and
// while the PDFs are generated, the time of one turn on the main thread and until its thumbnail,
// drawn on a worker, is in the model, and the wall time of each job; then, for a change of page, the enlarged
// preview, a turn and a retype, the longest main-thread gap from the action until its preview image is ready
// (the images asked of the preview provider as the review screen asks them) and how much of that gap
// the main thread waited for a processor that other threads or programs held (a busy machine's part):
//   pages: 10  open: 14.2 s  longest main-thread gap: 3.1 ms  main-thread CPU: 150 ms  applying: 2.0 ms
//   progress reports: 10
//   rotate: 0.4 ms (thumbnail after 30 ms)  generate: 2.1 s (3 PDF)  longest main-thread gap: 1.2 ms
//   change of page: longest main-thread gap 2.0 ms (0.1 ms of it waiting for a processor), done after 95 ms
// and last the same for showing the PDFs in the file manager (reveal) and for an update's whole check,
// download and installation of a release of 40 MB served on 127.0.0.1.
#include "FolvanCore/internal/analysis/AnalysisTimings.h"
#include "NoDesktop.h"
#include "model/AppModel.h"
#include "model/ImageProviders.h"
#include "model/PageListModel.h"
#include "model/ThumbnailCache.h"
#include "platform/DesktopPlatform.h"
#include "platform/PlatformServices.h"
#include "update/Updater.h"

#include "app/update/ReleaseKey.h"
#include "app/update/UpdateServer.h"
#include "support/SampleScan.h"
#include "support/TestPdf.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

using namespace folvan;

namespace {

// The time this thread has spent runnable but waiting for a processor, in milliseconds; negative
// when the system does not tell (Linux's scheduler statistics).
double runQueueWaitMs() {
    QFile stats(QStringLiteral("/proc/thread-self/schedstat"));
    if (!stats.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = stats.readAll().split(' ');
    bool ok = false;
    const double waited = fields.size() > 1 ? fields[1].toDouble(&ok) : 0;
    return ok ? waited / 1e6 : -1;
}

// The longest gap between two ticks of a 1 ms timer on the main thread, from its construction on,
// how much of it the thread spent waiting for a processor (negative when the system does not tell),
// and the wall time since then, in milliseconds.
class GapWatch {
  public:
    GapWatch() : m_waitedBefore(runQueueWaitMs()) {
        m_wall.start();
        m_tick.start();
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { closeGap(); });
        m_timer.start();
    }

    // Ends the gap still open, which counts too, and gives its length.
    double closeGap() {
        const double openMs = m_tick.nsecsElapsed() / 1e6;
        const double waited = runQueueWaitMs();
        if (openMs > m_longestMs) {
            m_longestMs = openMs;
            m_waitingMs = waited >= 0 && m_waitedBefore >= 0 ? waited - m_waitedBefore : -1;
        }
        m_waitedBefore = waited;
        m_tick.restart();
        return openMs;
    }
    double longestMs() const { return m_longestMs; }
    double waitingMs() const { return m_waitingMs; }
    double wallMs() const { return m_wall.nsecsElapsed() / 1e6; }

  private:
    QElapsedTimer m_wall;
    QElapsedTimer m_tick;
    QTimer m_timer;
    double m_longestMs = 0;
    double m_waitingMs = -1;
    double m_waitedBefore;
};

// Runs the event loop until the model is idle; gives the wall time and the longest gap between
// two turns of the event loop, in milliseconds.
struct Watch {
    double seconds = 0;
    double longestGapMs = 0;
    double mainCpuMs = 0; // CPU time the main thread used meanwhile, timer ticks included
    double applyMs = 0;   // the gap that ends with the outcome applied
};

Watch runUntilIdle(AppModel& model) {
    GapWatch gaps;
    const double cpuBefore = internal::threadCpuMs();
    while (model.busy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Watch watch;
    // The step that applied the outcome counts too.
    watch.applyMs = gaps.closeGap();
    watch.longestGapMs = gaps.longestMs();
    watch.seconds = gaps.wallMs() / 1e3;
    watch.mainCpuMs = internal::threadCpuMs() - cpuBefore;
    return watch;
}

// The longest gap between two turns of the event loop while something runs, how much of it the
// thread spent waiting for a processor held by other threads or programs (what a busy machine adds;
// negative when the system does not tell), and the time until it was done, in milliseconds.
struct Gap {
    double longestMs = 0;
    double waitingMs = -1;
    double readyMs = 0;
};

// Runs start(done) and the event loop until done() has been called.
Gap watchUntilDone(const std::function<void(const std::function<void()>& done)>& start) {
    GapWatch gaps;
    bool done = false;
    start([&done] { done = true; });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    gaps.closeGap();
    return {gaps.longestMs(), gaps.waitingMs(), gaps.wallMs()};
}

// Runs action, then asks the provider for the image at source (an "image://preview/..." address read
// after the action) and waits for it, the action included.
Gap watchImage(PreviewProvider& provider, const std::function<void()>& action,
               const std::function<QString()>& source) {
    std::unique_ptr<QQuickImageResponse> response;
    return watchUntilDone([&](const std::function<void()>& done) {
        action();
        const QString id = source().mid(QStringLiteral("image://preview/").size());
        response.reset(provider.requestImageResponse(id, {}));
        QObject::connect(response.get(), &QQuickImageResponse::finished, done);
    });
}

void printGap(const char* what, const Gap& gap) {
    std::printf("%s: longest main-thread gap %.1f ms", what, gap.longestMs);
    if (gap.waitingMs >= 0)
        std::printf(" (%.1f ms of it waiting for a processor)", gap.waitingMs);
    std::printf(", done after %.0f ms\n", gap.readyMs);
}

// An update found, downloaded, verified, unpacked and put in place of a bundle of 0.1.0: a release
// whose program is 40 MB that do not compress, as a real one holds.
void benchUpdate() {
    using namespace folvan::test;
    trustCredentials();
    QTemporaryDir dir;
    const QString bundle = dir.filePath("apps/Folvan.app");
    QDir().mkpath(bundle);
    QDir().mkpath(dir.filePath("tmp"));
    QFile info(bundle + "/Info.json");
    if (!info.open(QIODevice::WriteOnly) || info.write(infoJson("0.1.0")) < 0)
        return;
    info.close();
    QByteArray program(40 << 20, Qt::Uninitialized);
    quint32 seed = 12345;
    for (char& byte : program) {
        seed = seed * 1664525u + 1013904223u;
        byte = char(seed >> 24);
    }
    const QByteArray archive = release("0.2.0", {{Entry::Kind::program, "Folvan.app/folvan-data", program}});
    const QString feedPath = QStringLiteral("/latest.json");
    const QString archivePath = QStringLiteral("/Folvan-0.2.0-linux.zip");
    // The server answers from a thread of its own, so that its sending is not counted as the
    // application's.
    QThread serving;
    QObject servingContext;
    servingContext.moveToThread(&serving);
    serving.start();
    std::unique_ptr<WebServer> server;
    const auto onServingThread = [&](const std::function<void()>& step) {
        QMetaObject::invokeMethod(&servingContext, step, Qt::BlockingQueuedConnection);
    };
    onServingThread([&] {
        server = std::make_unique<WebServer>();
        server->answer(archivePath, {200, archive, {}});
        server->answer(feedPath, {200,
                                  manifest("0.2.0", server->url(archivePath), QString(sha256(archive)),
                                           signatureOf(archive)),
                                  {}});
    });
    Updater::Setup setup{"0.1.0", bundle, QUrl(server->url(feedPath)), dir.filePath("tmp"), nullptr};
    setup.publicKey = testPublicKey();
    Updater updater(setup);
    printGap("update installation", watchUntilDone([&](const std::function<void()>& done) {
                 QObject::connect(&updater, &Updater::finished, done);
                 updater.check();
             }));
    if (updater.message().isEmpty())
        std::printf("update: not installed\n");
    onServingThread([&] { server.reset(); });
    serving.quit();
    serving.wait();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int pages = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;
    QTemporaryDir folder;
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    const QString path = folvan::testing::writeFile(folder.path(), "12 DUPONT_TRACTEUR AB-123-CD.pdf",
                                                    folvan::testing::sampleScanPdf(pages));
    bench::NoDesktop desktop;
    AppModel model(&desktop);
    int reports = 0;
    QObject::connect(model.opener(), &ScanOpener::progressTextChanged, [&] { ++reports; });

    model.opener()->open(path);
    const Watch open = runUntilIdle(model);
    std::printf("pages: %d  open: %.2f s  longest main-thread gap: %.1f ms  main-thread CPU: %.0f ms  "
                "applying: %.1f ms  progress reports: %d\n",
                pages, open.seconds, open.longestGapMs, open.mainCpuMs, open.applyMs, reports - 1);
    if (!model.error().isEmpty()) {
        std::printf("error: %s\n", qPrintable(model.error()));
        return 1;
    }

    // A turn of a named page: only its thumbnail is drawn again, on a worker.
    for (const PageState& page : model.review()->pages()) {
        if (!page.excluded && !page.type.isEmpty()) {
            model.review()->setSelection(page.index);
            break;
        }
    }
    QElapsedTimer turn;
    turn.start();
    model.review()->rotate(90);
    const double rotateMs = turn.nsecsElapsed() / 1e6;
    while (model.thumbnails().drawing())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double thumbnailMs = turn.nsecsElapsed() / 1e6;
    model.review()->rotate(-90);
    runUntilIdle(model);

    // The review screen's actions, each followed by the preview it shows.
    PreviewProvider previews(model.images());
    const CurrentPage& shown = *model.review()->currentPage();
    const auto current = [&](const char* role) {
        return [&shown, role] { return shown.property(role).toString(); };
    };
    const int other = model.review()->pages().size() > 1 ? model.review()->pages()[1].index
                                                         : model.review()->pages()[0].index;
    printGap("change of page",
             watchImage(
                 previews, [&] { model.review()->setSelection(other); }, current("preview")));
    printGap("enlarged preview", watchImage(
                                     previews, [] {}, current("zoom")));
    printGap("turn", watchImage(
                         previews, [&] { model.review()->rotate(90); }, current("preview")));
    runUntilIdle(model); // a turned untitled page is read again
    model.review()->rotate(-90);
    runUntilIdle(model);
    printGap("retype", watchImage(
                           previews, [&] { model.review()->setType(QStringLiteral("Mandat"), false); },
                           current("preview")));

    for (const PageState& page : model.review()->pages()) {
        if (!page.excluded && page.type.isEmpty())
            model.pageList()->edit(page.index, [](PageState& p) { p.type = QStringLiteral("Facture"); });
    }
    model.output()->generate();
    const Watch generate = runUntilIdle(model);
    std::printf(
        "rotate: %.1f ms (thumbnail after %.0f ms)  generate: %.2f s (%zu PDF)  longest main-thread gap: "
        "%.1f ms\n",
        rotateMs, thumbnailMs, generate.seconds, model.output()->outputs().size(), generate.longestGapMs);

    // Showing the PDFs in the file manager through the desktop's own call, answered by whatever
    // this session's bus holds (run under dbus-run-session for a bus without a file manager).
    QStringList written;
    for (const OutputPdf& output : model.output()->outputs())
        written << output.url;
    DesktopPlatform fileManager;
    printGap("reveal", watchUntilDone([&](const std::function<void()>& done) {
                 fileManager.reveal(written, [done](bool) { done(); });
             }));
    benchUpdate();
    return 0;
}
