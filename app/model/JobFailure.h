#pragma once

#include <QString>
#include <exception>

namespace folvan {

// The French message shown to the user for a failure caught in one of the model's jobs.
QString jobFailureMessage(std::exception_ptr failure);

} // namespace folvan
