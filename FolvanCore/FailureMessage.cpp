/*
 * Turns a caught exception into a message for the user: an Error gives its own text, while other
 * failures get a fixed sentence.
 */
#include "FolvanCore/FailureMessage.h"

#include "FolvanCore/Error.h"

#include <new>

namespace folvan {

QString failureMessage(std::exception_ptr failure) {
    try {
        // Rethrowing lets the catch clauses sort by type; failure must not be null.
        std::rethrow_exception(failure);
    } catch (const Error& error) {
        return error.message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("La mémoire a manqué pour terminer l’opération.");
    } catch (...) {
        return QStringLiteral("Une erreur inattendue a interrompu l’opération.");
    }
}

} // namespace folvan
