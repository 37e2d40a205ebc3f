#pragma once

#include <QString>
#include <exception>

namespace folvan {

// The French message for a failure of reading, analysing or writing a scan: the error's own message
// for the core's errors, a plain sentence for a lack of memory or anything unexpected.
QString failureMessage(std::exception_ptr failure);

} // namespace folvan
