#include "FolvanCore/FailureMessage.h"

#include "FolvanCore/DossierError.h"
#include "FolvanCore/FileWriteError.h"
#include "FolvanCore/RecognitionError.h"

#include <new>

namespace folvan {

QString failureMessage(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const DossierError& error) {
        return error.message();
    } catch (const RecognitionError& error) {
        return error.message();
    } catch (const FileWriteError& error) {
        return error.message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("La mémoire a manqué pour terminer l’opération.");
    } catch (...) {
        return QStringLiteral("Une erreur inattendue a interrompu l’opération.");
    }
}

} // namespace folvan
