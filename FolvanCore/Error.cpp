/*
 * Builds failure values that carry a code, its subject and detail, and the finished French
 * sentence, also kept as UTF-8. The constructor picks the sentence once, from the code.
 * Error::of() turns a caught exception of unknown type into such a value, so a caller has one type
 * to handle.
 */
#include "FolvanCore/Error.h"

#include <QFileInfo>
#include <new>
#include <utility>

namespace folvan {

namespace {

// Every French text of a failure, by code.
QString textOf(Error::Code code, const QString& subject, const QString& detail) {
    using Code = Error::Code;
    switch (code) {
    case Code::unreadable:
        return QStringLiteral("Impossible de lire ce PDF. Vérifiez que le fichier est complet.");
    case Code::locked:
        return QStringLiteral("Ce PDF est protégé par un mot de passe.");
    case Code::empty:
        return QStringLiteral("Le PDF ne contient aucune page.");
    case Code::invalidName:
        return QStringLiteral("Vérifiez le nom du véhicule.");
    case Code::unassigned:
        return QStringLiteral("Attribuez un document à chaque page conservée.");
    case Code::nameTooLong:
        return QStringLiteral("Ce nom est trop long pour un nom de fichier. Raccourcissez-le.");
    case Code::notPdf:
        return QStringLiteral("Ce fichier n’est pas un PDF.");
    case Code::wrongPassword:
        return QStringLiteral("Ce mot de passe n’ouvre pas le PDF.");
    case Code::fileExists:
        // Only the last part of the path is shown: "/tmp/x/Facture.pdf" gives « Facture.pdf ».
        return QStringLiteral("Le fichier « %1 » existe déjà.").arg(QFileInfo(subject).fileName());
    case Code::fileNotWritten:
        if (detail.isEmpty())
            return QStringLiteral("Impossible d’enregistrer le fichier « %1 ».")
                .arg(QFileInfo(subject).fileName());
        // Both values go in through one arg() call: a chained call would also search the inserted
        // name, and "a%2.pdf" would take the detail.
        return QStringLiteral("Impossible d’enregistrer le fichier « %1 » : %2")
            .arg(QFileInfo(subject).fileName(), detail);
    case Code::folderNotCreated:
        if (detail.isEmpty())
            return QStringLiteral("Impossible de créer le dossier « %1 ».").arg(subject);
        return QStringLiteral("Impossible de créer le dossier « %1 » : %2.").arg(subject, detail);
    case Code::recognitionUnavailable:
        return QStringLiteral("Le modèle de reconnaissance du français est introuvable.");
    case Code::stopped:
        return QStringLiteral("Opération annulée.");
    case Code::outOfMemory:
        return QStringLiteral("La mémoire a manqué pour terminer l’opération.");
    case Code::unexpected:
        return QStringLiteral("Une erreur inattendue a interrompu l’opération.");
    case Code::invalidFolderName:
        return QStringLiteral("Le nom « %1 » ne peut pas nommer un dossier.").arg(subject);
    case Code::folderExists:
        return QStringLiteral("Le dossier « %1 » existe déjà ; rien n’y a été écrit.").arg(subject);
    case Code::vehicleBeingSorted:
        return QStringLiteral(
                   "Le véhicule « %1 » est déjà en cours de tri par un autre folvan-batch ; ce scan "
                   "est laissé de côté.")
            .arg(subject);
    case Code::workFolderNotCreated:
        return QStringLiteral("Impossible de créer un dossier de travail dans « %1 » : %2.")
            .arg(subject, detail);
    }
    // Reached only by a value that matches no case above.
    return {};
}

} // namespace

// The text is built from the members, as the parameters have been moved from by then. Members are
// initialised in the order the class declares them, so code, subject and detail must be declared
// before m_message, and m_message before m_utf8.
Error::Error(Code code, QString subject, QString detail)
    : m_code(code), m_subject(std::move(subject)), m_detail(std::move(detail)),
      m_message(textOf(m_code, m_subject, m_detail)), m_utf8(m_message.toUtf8()) {}

// Rethrowing is how the type held by the pointer is found. The pointer must not be null:
// rethrowing null is undefined.
Error Error::of(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Error& error) {
        // Returned by value: a derived error keeps its code and texts but becomes a plain Error.
        return error;
    } catch (const std::bad_alloc&) {
        return Error(Code::outOfMemory);
    } catch (...) {
        // The original exception's own message is dropped here.
        return Error(Code::unexpected);
    }
}

} // namespace folvan
