#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace folvan::test {

// Everything under a folder, links not followed: relative path -> "folder", "link -> <target>" or
// "file <permissions in octal>: <content>". Two equal trees hold the same files, bytes and modes.
QMap<QString, QString> folderTree(const QString& root);

// Writes a file, creating its folder; `executable` sets the mode to 0755, otherwise 0644.
void writeFile(const QString& path, const QByteArray& content, bool executable = false);

} // namespace folvan::test
