#pragma once

#include <QByteArray>
#include <QString>

namespace folvan {

// The subfolders of a scanner's folder where scans go once dealt with.
inline const QString sortedFolder = QStringLiteral("Triés");
inline const QString failedFolder = QStringLiteral("Erreurs");

// Where a scan was put aside, or why it could not be.
struct PutAsidePlace {
    QByteArray path; // the scan's new path; empty on failure
    int error = 0;   // the errno of the failure
};

// Moves the file at `path` into the subfolder `subfolder` of its own folder (created when missing),
// in one rename within the file system. Nothing there is ever replaced: when the name is taken the
// file gets the first free one of "NAME (2).pdf", "NAME (3).pdf"…
PutAsidePlace putAside(const QByteArray& path, const QString& subfolder);

} // namespace folvan
