#include "Application.h"

#include "Shell.h"
#include "model/Preferences.h"
#include "model/RunFolder.h"
#include "platform/AppInfo.h"
#include "platform/Appearance.h"
#include "platform/Background.h"
#include "platform/DesktopPlatform.h"
#include "platform/FileLocation.h"
#include "platform/FileOpenEvents.h"
#include "platform/QtTranslations.h"
#include "platform/SingleInstance.h"
#include "update/Updater.h"

#include <FolvanCore/CorrectionLog.h>
#include <FolvanCore/RecognitionEngines.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QQuickWindow>
#include <QUrl>

namespace folvan {

namespace {

// The files named on the command line (the desktop entry passes them with %F), as the locations
// of absolute paths, taken from the arguments' own bytes so that any file name opens.
QStringList commandLineFiles(int argc, char* argv[]) {
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument.isEmpty() || argument.startsWith('-'))
            continue;
        if (argument.startsWith("file:")) {
            files << FileLocation::fromUrl(QUrl::fromEncoded(argument));
            continue;
        }
        const QByteArray path =
            argument.startsWith('/') ? argument : QFile::encodeName(QDir::currentPath()) + '/' + argument;
        files << FileLocation::fromNative(path);
    }
    return files;
}

// The application's version from its bundle, read once here for everything that shows, logs or
// compares it; "" when the bundle has none.
QString bundleVersion() {
    const QString version = AppInfo::version();
    return version == QStringLiteral("?") ? QString() : version;
}

} // namespace

int runApplication(int argc, char* argv[], const ApplicationOptions& options) {
    // First, so that it runs last, once the window and its jobs are gone.
    struct EnginesReleased {
        ~EnginesReleased() { RecognitionEngines::release(); }
    } const engines;
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Folvan"));
    QApplication::setApplicationName(QStringLiteral("Folvan"));
    Preferences::moveOldSettings();
    const QString version = bundleVersion();
    QApplication::setApplicationVersion(version);
    QApplication::setDesktopFileName(QStringLiteral("folvan"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/folvan.png")));
    QApplication::setQuitOnLastWindowClosed(true);
    QtTranslations::install(app); // Qt's own panels and buttons in the user's language

    const QStringList files = commandLineFiles(argc, argv);

    // One Folvan per user: a later launch hands its files over and ends.
    SingleInstance instance;
    if (options.singleInstance) {
        if (instance.handOver(files))
            return 0;
        instance.listen();
    }

    // What runs killed before this one left in the temporary folder, identity papers included.
    runInBackground(
        &app, [] { return RunFolder::removeAbandoned(QDir::tempPath()); }, [](int) {});

    Appearance::forceLight();
    const std::unique_ptr<PlatformServices> platform =
        options.platform ? options.platform() : std::make_unique<DesktopPlatform>();

    Updater updater(Updater::Setup::running(version));
    Shell shell(*platform, updater, CorrectionLog::defaultFolder(), version);
    shell.openFiles(files); // parked until the window has appeared
    FileOpenEvents fileOpens([&shell](const QStringList& paths) { shell.openFiles(paths); });
    app.installEventFilter(&fileOpens);
    QObject::connect(&instance, &SingleInstance::filesReceived, &shell, [&shell](const QStringList& paths) {
        shell.openFiles(paths);
        if (QQuickWindow* window = shell.window()) {
            window->show();
            window->raise();
            window->requestActivate();
        }
    });

    if (!shell.load())
        return 1;
    shell.launch();
    if (options.started)
        options.started(shell);
    const int status = QApplication::exec();
    instance.close();
    return status;
}

} // namespace folvan
