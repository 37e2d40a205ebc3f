#include "model/Preferences.h"

#include <QFile>
#include <QSettings>

namespace folvan::Preferences {

namespace {
const auto searchableTextKey = QStringLiteral("pdf/searchableText");
// Where settings went while the application set no organization name.
const auto oldOrganization = QStringLiteral("Unknown Organization");
} // namespace

bool searchableText() {
    return QSettings().value(searchableTextKey, true).toBool();
}

bool setSearchableText(bool on) {
    QSettings settings;
    settings.setValue(searchableTextKey, on);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

void moveOldSettings() {
    QSettings settings;
    QSettings old(oldOrganization, settings.applicationName());
    if (old.fileName() == settings.fileName() || !settings.allKeys().isEmpty() || old.allKeys().isEmpty())
        return;
    const QStringList keys = old.allKeys();
    for (const QString& key : keys)
        settings.setValue(key, old.value(key));
    settings.sync();
    if (settings.status() == QSettings::NoError)
        QFile::remove(old.fileName());
}

} // namespace folvan::Preferences
