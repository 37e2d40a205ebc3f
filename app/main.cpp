#include "Automation.h"
#include "ScriptedPanels.h"
#include "Shell.h"
#include "platform/AppInfo.h"
#include "platform/Appearance.h"
#include "platform/DesktopPlatform.h"
#include "platform/SingleInstance.h"

#include <FolvanCore/CorrectionLog.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QQuickWindow>
#include <QUrl>
#include <memory>
#include <optional>

using namespace folvan;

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

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Folvan"));
    const QString version = bundleVersion();
    QApplication::setApplicationVersion(version);
    QApplication::setDesktopFileName(QStringLiteral("folvan"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/folvan.png")));
    QApplication::setQuitOnLastWindowClosed(true);

    const QStringList files = commandLineFiles(QApplication::arguments());
    const std::optional<QJsonObject> script = Automation::fromEnvironment();

    // One Folvan per user: a later launch hands its files over and ends. Scripted runs stay apart.
    SingleInstance instance;
    if (!script) {
        if (instance.handOver(files))
            return 0;
        instance.listen();
    }

    Appearance::forceLight();
    std::unique_ptr<PlatformServices> platform;
    if (script)
        platform = std::make_unique<ScriptedPanels>(script->value(QStringLiteral("panels")).toObject());
    else
        platform = std::make_unique<DesktopPlatform>();

    Shell shell(*platform, CorrectionLog::defaultFolder(), version);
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

    std::unique_ptr<Automation> automation;
    if (script) {
        automation = std::make_unique<Automation>(*script, shell.window(), &shell.model());
        QObject::connect(automation.get(), &Automation::finished, &app, [](int code) {
            if (code != 0)
                QCoreApplication::exit(code);
        });
        automation->start();
    }
    return QApplication::exec();
}
