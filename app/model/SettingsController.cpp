#include "model/SettingsController.h"

#include "model/Preferences.h"
#include "platform/PlatformServices.h"

#include <FolvanCore/CorrectionLog.h>
#include <FolvanCore/FileWriteError.h>

#include <QFileInfo>
#include <exception>
#include <utility>

namespace folvan {

SettingsController::SettingsController(PlatformServices* platform, QString folder, QString version,
                                       QObject* parent)
    : QObject(parent), m_platform(platform), m_folder(std::move(folder)), m_version(std::move(version)),
      m_count(CorrectionLog(m_folder).count()), m_searchableText(Preferences::searchableText()) {}

void SettingsController::setSearchableText(bool on) {
    Preferences::setSearchableText(on);
    showSearchableText(on);
}

void SettingsController::showSearchableText(bool on) {
    if (on == m_searchableText)
        return;
    m_searchableText = on;
    emit searchableTextChanged(on);
}

QString SettingsController::versionText() const {
    return QStringLiteral("Folvan ") + m_version;
}

void SettingsController::refresh() {
    setCount(CorrectionLog(m_folder).count());
    // The other settings view may have changed it.
    showSearchableText(Preferences::searchableText());
}

void SettingsController::reset() {
    refresh();
    setMessage({});
}

void SettingsController::exportLog() {
    const QString path = m_platform->chooseSaveJson(proposedName(QDate::currentDate()));
    if (path.isEmpty())
        return;
    try {
        CorrectionLog(m_folder).exportTo(path);
        setMessage(QStringLiteral("Corrections exportées dans ") + QFileInfo(path).fileName() +
                   QStringLiteral(". Envoyez ce fichier pour améliorer la reconnaissance."));
    } catch (const FileWriteError& error) {
        setMessage(error.message());
    } catch (const std::exception& error) {
        setMessage(QString::fromUtf8(error.what()));
    }
}

void SettingsController::clear() {
    try {
        CorrectionLog(m_folder).clear();
    } catch (const std::exception&) {
        // The count below still shows the old number: that is how a failed clearing shows.
    }
    refresh();
    setMessage({});
}

QString SettingsController::countText(int count) {
    if (count == 0)
        return QStringLiteral("Aucune correction enregistrée");
    if (count == 1)
        return QStringLiteral("1 correction enregistrée");
    return QString::number(count) + QStringLiteral(" corrections enregistrées");
}

QString SettingsController::proposedName(const QDate& today) {
    return QStringLiteral("Folvan-corrections-") + today.toString(Qt::ISODate) + QStringLiteral(".json");
}

void SettingsController::setCount(int count) {
    if (count == m_count)
        return;
    m_count = count;
    emit countChanged();
    emit countTextChanged();
}

void SettingsController::setMessage(const QString& message) {
    if (message == m_message)
        return;
    m_message = message;
    emit messageChanged();
}

} // namespace folvan
