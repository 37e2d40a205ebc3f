// folvan_scripted: the application as `folvan` runs it, driven by the JSON script that
// FOLVAN_AUTOMATION names (see Automation), with scripted panels and no single-instance check.
// The end-to-end test and the screenshot script run it in a real window.

#include "Application.h"
#include "Shell.h"
#include "app/automation/Automation.h"
#include "app/automation/ScriptedPanels.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace folvan;

int main(int argc, char* argv[]) {
    const std::optional<QJsonObject> script = Automation::fromEnvironment();
    if (!script) {
        QTextStream(stderr) << "folvan_scripted: set " << Automation::variable() << " to a script\n";
        return 2;
    }
    ApplicationOptions options;
    options.platform = [&script] {
        return std::make_unique<ScriptedPanels>(script->value(QStringLiteral("panels")).toObject());
    };
    options.singleInstance = false;
    options.started = [&script](Shell& shell) {
        auto* automation = new Automation(*script, shell.window(), &shell.model(), &shell);
        QObject::connect(automation, &Automation::finished, automation, [](int code) {
            if (code != 0)
                QCoreApplication::exit(code);
        });
        automation->start();
    };
    return runApplication(argc, argv, options);
}
