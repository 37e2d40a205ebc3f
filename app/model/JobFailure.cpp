/*
 * Turns a caught exception into the user's text by delegating to failureMessage().
 */
#include "model/JobFailure.h"

#include <FolvanCore/FailureMessage.h>

namespace folvan {

QString jobFailureMessage(std::exception_ptr failure) {
    return failureMessage(failure);
}

} // namespace folvan
