/*
 * Turns a failure code into an error that carries the code and its French sentence, chosen once at
 * construction.
 */
#include "FolvanCore/DossierError.h"

namespace folvan {

namespace {
QString messageFor(DossierError::Code code) {
    // With no default label, a compiler that checks switches over enums can warn of a code without
    // a text; a value outside the cases gives an empty message.
    switch (code) {
    case DossierError::Code::unreadable:
        return QStringLiteral("Impossible de lire ce PDF. Vérifiez que le fichier est complet.");
    case DossierError::Code::locked:
        return QStringLiteral("Ce PDF est protégé par un mot de passe.");
    case DossierError::Code::empty:
        return QStringLiteral("Le PDF ne contient aucune page.");
    case DossierError::Code::invalidName:
        return QStringLiteral("Vérifiez le nom du véhicule.");
    case DossierError::Code::unassigned:
        return QStringLiteral("Attribuez un document à chaque page conservée.");
    case DossierError::Code::nameTooLong:
        return QStringLiteral("Ce nom est trop long pour un nom de fichier. Raccourcissez-le.");
    case DossierError::Code::notPdf:
        return QStringLiteral("Ce fichier n’est pas un PDF.");
    case DossierError::Code::wrongPassword:
        return QStringLiteral("Ce mot de passe n’ouvre pas le PDF.");
    }
    return {};
}
} // namespace

// The base is built before m_code, so the text is taken from the parameter.
DossierError::DossierError(Code code) : Error(messageFor(code)), m_code(code) {}

} // namespace folvan
