#pragma once

#include "FolvanCore/VehicleIdentity.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace folvan {

// String rules behind output file names. Pure; never fail.
namespace Naming {

// The common name proposed for a scan.
struct VehicleProposal {
    QString name = {};
    bool fromPages = false; // made from the plate and holder read on the pages: to be checked
    QString readPlate = {}; // the plate read on the pages when the file name gives another one
};

QString vehicleFromFile(const QString& path);
// The plate the file name gives, "AB-123-CD" in upper case, or "".
QString plateOfFile(const QString& path);
// From the file name when it gives a plate (vehicleFromFile); otherwise, when the pages give a plate,
// the file name's leading number if any, the holder and the plate ("12 DUPONT AB-123-CD"), upper case.
VehicleProposal proposedVehicle(const QString& path, const VehicleIdentity& read);
bool valid(const QString& name);
// Why the name cannot be used, in French ("Caractères interdits : / :"), or "" when valid(name).
QString problem(const QString& name);
QString fileName(const QString& vehicle, const QString& type);
// Whether fileName(vehicle, type) is short enough for a file system: 255 bytes in UTF-8.
bool fitsFileName(const QString& vehicle, const QString& type);
QString numbered(const QString& type, QHash<QString, int>& counts);
QString next(const QString& type, const QStringList& existing);
// The key under which document names are one document: equal once case-folded, so "Facture ας"
// and "FACTURE ΑΣ" are the same. Grouping, numbering, renaming and merging all compare by it.
QString documentKey(const QString& type);
// Spaces and tabs removed from both ends (line breaks kept).
QString trimmed(const QString& name);

} // namespace Naming
} // namespace folvan
