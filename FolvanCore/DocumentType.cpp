// STUB
#include "FolvanCore/DocumentType.h"

namespace folvan::DocumentType {
const QString cession = QStringLiteral("Cession achat");
const QString accuseCession = QStringLiteral("Accusé d'Enregistrement de Cession");
const QString declaration = QStringLiteral("Déclaration d'achat");
const QString recepisse = QStringLiteral("Récépissé de déclaration d'achat");
const QString mandat = QStringLiteral("Mandat");
const QString carteGrise = QStringLiteral("Carte grise");
const QString nonGage = QStringLiteral("Certificat de non-gage");
const QString controleTechnique = QStringLiteral("Contrôle technique");
const QString facture = QStringLiteral("Facture");
const QString kbis = QStringLiteral("Kbis");
const QString identite = QStringLiteral("Pièce d'identité");
const QStringList& all() {
    static const QStringList names{cession, accuseCession,     declaration, recepisse, mandat,  carteGrise,
                                   nonGage, controleTechnique, facture,     kbis,      identite};
    return names;
}
} // namespace folvan::DocumentType
