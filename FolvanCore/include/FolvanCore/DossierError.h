#pragma once

#include "FolvanCore/Error.h"

namespace folvan {

// A scan that cannot be opened, or pages that cannot be written under their names: unreadable,
// locked, empty, invalidName, unassigned, nameTooLong, notPdf or wrongPassword.
class DossierError : public Error {
  public:
    explicit DossierError(Code code) : Error(code) {}
};

} // namespace folvan
