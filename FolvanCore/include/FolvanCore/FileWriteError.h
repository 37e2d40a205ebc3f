#pragma once

#include "FolvanCore/Error.h"

namespace folvan {

// A file that could not be written: fileExists (never overwritten) or fileNotWritten (it could not be
// created or completed: folder not writable, disk full...), with the system's reason when known.
class FileWriteError : public Error {
  public:
    FileWriteError(Code code, QString path, QString reason = {})
        : Error(code, std::move(path), std::move(reason)) {}

    QString path() const { return subject(); }
};

} // namespace folvan
