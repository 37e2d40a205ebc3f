#include "app/automation/ScriptedPanels.h"

#include <utility>

namespace folvan {

ScriptedPanels::ScriptedPanels(QJsonObject answers) : m_answers(std::move(answers)) {}

QString ScriptedPanels::choosePdf(const QString&) {
    return m_answers.value(QStringLiteral("pdf")).toString();
}

QString ScriptedPanels::chooseFolder(const QString&, const QString&, const QString&) {
    return m_answers.value(QStringLiteral("folder")).toString();
}

QString ScriptedPanels::chooseSaveJson(const QString&) {
    return m_answers.value(QStringLiteral("json")).toString();
}

bool ScriptedPanels::reveal(const QStringList& paths) {
    m_revealed << paths;
    return true;
}

} // namespace folvan
