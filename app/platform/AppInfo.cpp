/*
 * Finds the version in an Info.json near the executable, with "?" as the answer when a step fails.
 */
#include "platform/AppInfo.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace folvan::AppInfo {

QString versionFrom(const QString& infoPath) {
    QFile file(infoPath);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    // Text that does not parse gives an empty object, whose missing value is not a string.
    const QJsonValue value =
        QJsonDocument::fromJson(file.readAll()).object().value("CFBundleShortVersionString");
    return value.isString() ? value.toString() : QStringLiteral("?");
}

QString version() {
    const QString folder = QCoreApplication::applicationDirPath();
    if (folder.isEmpty())
        return QStringLiteral("?");
    for (const QString& candidate : {folder + "/Info.json", folder + "/../Info.json"}) {
        // The first file that exists decides, even if its answer is "?".
        if (QFileInfo::exists(candidate))
            return versionFrom(candidate);
    }
    return QStringLiteral("?");
}

} // namespace folvan::AppInfo
