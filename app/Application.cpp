#include "Application.h"

#include "Shell.h"
#include "platform/AppInfo.h"
#include "platform/Appearance.h"
#include "platform/DesktopPlatform.h"
#include "platform/QtTranslations.h"
#include "platform/SingleInstance.h"
#include "update/Updater.h"

#include <FolvanCore/CorrectionLog.h>
#include <FolvanCore/RecognitionEngines.h>

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QQuickWindow>
#include <QUrl>

namespace folvan {

namespace {

// The files named on the command line (the desktop entry passes them with %F), as absolute paths.
QStringList commandLineFiles(const QStringList& arguments) {
    QStringList files;
    for (const QString& argument : arguments.mid(1)) {
        if (argument.startsWith(QLatin1Char('-')))
            continue;
        const QUrl url(argument);
        const QString path = url.isLocalFile() ? url.toLocalFile() : argument;
        files << QFileInfo(path).absoluteFilePath();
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
    QApplication::setApplicationName(QStringLiteral("Folvan"));
    const QString version = bundleVersion();
    QApplication::setApplicationVersion(version);
    QApplication::setDesktopFileName(QStringLiteral("folvan"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/folvan.png")));
    QApplication::setQuitOnLastWindowClosed(true);
    QtTranslations::install(app); // Qt's own panels and buttons in the user's language

    const QStringList files = commandLineFiles(QApplication::arguments());

    // One Folvan per user: a later launch hands its files over and ends.
    SingleInstance instance;
    if (options.singleInstance) {
        if (instance.handOver(files))
            return 0;
        instance.listen();
    }

    Appearance::forceLight();
    const std::unique_ptr<PlatformServices> platform =
        options.platform ? options.platform() : std::make_unique<DesktopPlatform>();

    Updater updater(Updater::Setup::running(version));
    Shell shell(*platform, updater, CorrectionLog::defaultFolder(), version);
    shell.openFiles(files); // parked until the window has appeared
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
