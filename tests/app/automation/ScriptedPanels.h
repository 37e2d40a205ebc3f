#pragma once

#include "platform/PlatformServices.h"

#include <QJsonObject>
#include <QStringList>

namespace folvan {

// Panels that answer from a script instead of asking the user: the automation hook's stand-in
// for the desktop. Keys of the answers: "pdf", "folder", "json" (a missing key is a cancelled
// panel). Files shown in the file manager are only recorded.
class ScriptedPanels : public PlatformServices {
  public:
    explicit ScriptedPanels(QJsonObject answers);

    QString choosePdf(const QString& folder) override;
    QString chooseFolder(const QString& message, const QString& button, const QString& folder) override;
    QString chooseSaveJson(const QString& proposedName) override;
    void reveal(const QStringList& paths, std::function<void(bool shown)> done) override;

    QStringList revealed() const { return m_revealed; }

  private:
    QJsonObject m_answers;
    QStringList m_revealed;
};

} // namespace folvan
