/*
 * Converts between file names as bytes, as text and as locations that lose no byte. fromUrl() and
 * fromShown() first recover the bytes and then leave the choice of form to fromNative();
 * toNative() is the way back, and displayPath() builds on it.
 */
#include "platform/FileLocation.h"

#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace folvan::FileLocation {

namespace {

bool exists(const QByteArray& path) {
    struct stat status {};
    return ::stat(path.constData(), &status) == 0;
}

// The entry of folder whose name shows as `shown`, when exactly one does; else empty.
QByteArray entryShownAs(const QByteArray& folder, const QString& shown) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.constData()), ::closedir);
    if (!dir)
        return {};
    QByteArray found;
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        if (QFile::decodeName(name) != shown)
            continue;
        if (!found.isEmpty())
            return {}; // two names that show alike: the panel's choice cannot be told
        found = name;
    }
    return found;
}

} // namespace

QString fromNative(const QByteArray& path) {
    const QString text = QFile::decodeName(path);
    if (QFile::encodeName(text) == path)
        return text;
    return QStringLiteral("file://") + QString::fromLatin1(path.toPercentEncoding("/"));
}

QString fromUrl(const QUrl& url) {
    if (!url.isLocalFile())
        return {};
    // The path is taken fully encoded because decoding it to text first would lose bytes such as
    // %E9.
    return fromNative(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QString fromShown(const QString& path) {
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    if (!path.startsWith(QLatin1Char('/')))
        return {};
    QByteArray resolved;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        QByteArray name = QFile::encodeName(part);
        // The exact name goes first; the folder is listed only when that names nothing. resolved
        // holds real bytes, so a folder matched by its shown name can be searched in turn.
        if (!exists(resolved + '/' + name))
            name = entryShownAs(resolved.isEmpty() ? QByteArray("/") : resolved, part);
        if (name.isEmpty())
            return {};
        resolved += '/' + name;
    }
    return fromNative(resolved);
}

QByteArray toNative(const QString& location) {
    if (location.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive))
        return QByteArray::fromPercentEncoding(QUrl(location).path(QUrl::FullyEncoded).toLatin1());
    return QFile::encodeName(location);
}

QString displayPath(const QString& location) {
    return QFile::decodeName(toNative(location));
}

} // namespace folvan::FileLocation
