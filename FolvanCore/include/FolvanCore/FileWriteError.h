#pragma once

#include "FolvanCore/Error.h"

namespace folvan {

// A file that could not be written: it already exists (never overwritten) or could not be created
// or completed (folder not writable, disk full...). message() is a French sentence naming the file.
class FileWriteError : public Error {
  public:
    enum class Code { fileExists, unknown };

    FileWriteError(Code code, QString path, QString reason = {});

    Code code() const { return m_code; }
    QString path() const { return m_path; }

  private:
    Code m_code;
    QString m_path;
};

} // namespace folvan
