// STUB
#include "FolvanCore/Naming.h"

namespace folvan::Naming {
QString vehicleFromFile(const QString& path) {
    return path;
}
bool valid(const QString& name) {
    return !name.isEmpty();
}
QString fileName(const QString& vehicle, const QString& type) {
    return vehicle + QStringLiteral(" - ") + type + QStringLiteral(".pdf");
}
QString numbered(const QString& type, QHash<QString, int>&) {
    return type;
}
QString next(const QString& type, const QStringList&) {
    return type;
}
bool merged(const QString&) {
    return false;
}
QString trimmed(const QString& name) {
    return name.trimmed();
}
} // namespace folvan::Naming
