#pragma once

#include "FolvanCore/Error.h"

namespace folvan {

// Thrown by an operation that ended early because its caller asked it to stop: nothing it would have
// returned exists, and what it was given is untouched.
class Stopped : public Error {
  public:
    Stopped() : Error(Code::stopped) {}
};

} // namespace folvan
