/*
 * Reads and writes the preferences through a QSettings object made for each call, so the
 * application's organization and name must be set before the first one. Readers supply the default
 * when a key is absent; setters go through store, which writes at once to be able to report a
 * failure. moveOldSettings has to run before any setter, because a single key in the new place
 * stops the move.
 */
#include "model/Preferences.h"

#include <QFile>
#include <QSettings>

namespace folvan::Preferences {

namespace {
const auto searchableTextKey = QStringLiteral("pdf/searchableText");
const auto scanFolderKey = QStringLiteral("inbox/folder");
const auto moveSortedKey = QStringLiteral("inbox/moveSorted");
// Where settings went while the application set no organization name.
const auto oldOrganization = QStringLiteral("Unknown Organization");

// Writes one value; false when the settings file could not be written.
bool store(const QString& key, const QVariant& value) {
    // setValue alone only changes the value in memory; sync writes it out, so that status can tell
    // whether that worked.
    QSettings settings;
    settings.setValue(key, value);
    settings.sync();
    return settings.status() == QSettings::NoError;
}
} // namespace

bool searchableText() {
    return QSettings().value(searchableTextKey, true).toBool();
}

bool setSearchableText(bool on) {
    return store(searchableTextKey, on);
}

QString scanFolder() {
    return QSettings().value(scanFolderKey).toString();
}

bool setScanFolder(const QString& folder) {
    return store(scanFolderKey, folder);
}

bool moveSortedScans() {
    return QSettings().value(moveSortedKey, true).toBool();
}

bool setMoveSortedScans(bool on) {
    return store(moveSortedKey, on);
}

void moveOldSettings() {
    QSettings settings;
    QSettings old(oldOrganization, settings.applicationName());
    // If both names lead to the same file, going on would copy it onto itself and then delete it.
    if (old.fileName() == settings.fileName() || !settings.allKeys().isEmpty() || old.allKeys().isEmpty())
        return;
    const QStringList keys = old.allKeys();
    for (const QString& key : keys)
        settings.setValue(key, old.value(key));
    settings.sync();
    // The old file goes only once the copy is written; after a failed write it is still there.
    if (settings.status() == QSettings::NoError)
        QFile::remove(old.fileName());
}

} // namespace folvan::Preferences
