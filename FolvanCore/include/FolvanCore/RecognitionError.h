#pragma once

#include "FolvanCore/Error.h"

namespace folvan {

// Text recognition cannot run at all (the French model is missing or cannot be loaded).
// A page that simply holds no text is never an error.
class RecognitionError : public Error {
  public:
    RecognitionError() : Error(Code::recognitionUnavailable) {}
};

} // namespace folvan
