#pragma once

#include "FolvanCore/Error.h"

namespace folvan {

// A failure of the dossier pipeline, with the French message shown to the user.
class DossierError : public Error {
  public:
    enum class Code {
        unreadable,
        locked,
        empty,
        invalidName,
        unassigned,
        nameTooLong,
        notPdf,
        wrongPassword
    };

    explicit DossierError(Code code);

    Code code() const { return m_code; }

    bool operator==(const DossierError& other) const { return m_code == other.m_code; }

  private:
    Code m_code;
};

} // namespace folvan
