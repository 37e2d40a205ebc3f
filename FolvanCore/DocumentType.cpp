/*
 * Defines the document names as shared string constants and gathers them in one list, so a name
 * added here must be entered in all() too.
 */
#include "FolvanCore/DocumentType.h"

namespace folvan::DocumentType {

// Precomposed accented letters and ASCII apostrophes: these exact strings are data (file names, logs).
const QString cession = QStringLiteral("Cession achat");
// The escapes fix each accented letter as a single code point; a decomposed "e" plus accent would
// look the same but compare unequal.
const QString accuseCession = QStringLiteral("Accus\u00e9 d'Enregistrement de Cession");
const QString declaration = QStringLiteral("D\u00e9claration d'achat");
const QString recepisse = QStringLiteral("R\u00e9c\u00e9piss\u00e9 de d\u00e9claration d'achat");
const QString mandat = QStringLiteral("Mandat");
const QString carteGrise = QStringLiteral("Carte grise");
const QString nonGage = QStringLiteral("Certificat de non-gage");
const QString controleTechnique = QStringLiteral("Contr\u00f4le technique");
const QString facture = QStringLiteral("Facture");
const QString kbis = QStringLiteral("Kbis");
const QString identite = QStringLiteral("Pi\u00e8ce d'identit\u00e9");

const QStringList& all() {
    // Built once, on the first call, then handed out by reference.
    static const QStringList names{cession, accuseCession,     declaration, recepisse, mandat,  carteGrise,
                                   nonGage, controleTechnique, facture,     kbis,      identite};
    return names;
}

} // namespace folvan::DocumentType
