#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace folvan::FileLocation {

// A file's name is bytes, which need not be UTF-8. The application carries it as a location: the
// path itself when its bytes read as text, otherwise a "file:" URL whose escapes keep every byte.

// The location of a path given as the file system's bytes.
QString fromNative(const QByteArray& path);
// The location of a local file's URL (its escapes taken as bytes); "" when the URL is not local.
QString fromUrl(const QUrl& url);
// The bytes of a location: a path, or a "file:" URL.
QByteArray toNative(const QString& location);
// The location as text to show: bytes that are not text are replaced.
QString displayPath(const QString& location);

} // namespace folvan::FileLocation
