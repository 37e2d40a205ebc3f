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
// The location of a file chosen by the name a panel shows. Panels read names as text, which puts
// U+FFFD in place of bytes that are not: the path itself when it names a file; otherwise each part
// of it that names nothing is looked for among its folder's entries, read as bytes, by the text they
// show. "" when a part matches no entry or several that show alike.
QString fromShown(const QString& path);
// The bytes of a location: a path, or a "file:" URL.
QByteArray toNative(const QString& location);
// The location as text to show: bytes that are not text are replaced.
QString displayPath(const QString& location);

} // namespace folvan::FileLocation
