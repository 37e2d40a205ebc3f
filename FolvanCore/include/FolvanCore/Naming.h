#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace folvan {

// String rules behind output file names. Pure; never fail.
namespace Naming {

QString vehicleFromFile(const QString& path);
bool valid(const QString& name);
QString fileName(const QString& vehicle, const QString& type);
QString numbered(const QString& type, QHash<QString, int>& counts);
QString next(const QString& type, const QStringList& existing);
bool merged(const QString& type);
// The key under which document names are one document: equal once case-folded, so "Facture ας"
// and "FACTURE ΑΣ" are the same. Grouping, numbering, renaming and merging all compare by it.
QString documentKey(const QString& type);
// Spaces and tabs removed from both ends (line breaks kept).
QString trimmed(const QString& name);

} // namespace Naming
} // namespace folvan
