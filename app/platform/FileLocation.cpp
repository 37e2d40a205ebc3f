#include "platform/FileLocation.h"

#include <QFile>

namespace folvan::FileLocation {

QString fromNative(const QByteArray& path) {
    const QString text = QFile::decodeName(path);
    if (QFile::encodeName(text) == path)
        return text;
    return QStringLiteral("file://") + QString::fromLatin1(path.toPercentEncoding("/"));
}

QString fromUrl(const QUrl& url) {
    if (!url.isLocalFile())
        return {};
    return fromNative(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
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
