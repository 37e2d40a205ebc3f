/*
 * Answers each file panel from a fixed JSON object, whatever arguments it is given; a key that is
 * absent or not a string yields an empty path, and reveal calls its callback before it returns.
 */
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

void ScriptedPanels::reveal(const QStringList& paths, std::function<void(bool shown)> done) {
    m_revealed << paths;
    done(true);
}

} // namespace folvan
