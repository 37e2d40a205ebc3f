#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace folvan {

// A file that could not be written: it already exists (never overwritten) or could not be created
// or completed (folder not writable, disk full...). message() is a French sentence naming the file.
class FileWriteError : public std::exception {
  public:
    enum class Code { fileExists, unknown };

    FileWriteError(Code code, QString path, QString reason = {});

    Code code() const { return m_code; }
    QString path() const { return m_path; }
    QString message() const;
    const char* what() const noexcept override { return m_utf8.constData(); }

  private:
    Code m_code;
    QString m_path;
    QString m_reason;
    QByteArray m_utf8;
};

} // namespace folvan
