#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <utility>

namespace folvan {

// The one failure of Folvan: a code, what it is about (a file, a folder, a vehicle) and, for some
// codes, the system's reason. message() is the French sentence shown to the user, chosen by the code
// from one table; what() gives it in UTF-8. The core's families of failures (DossierError,
// FileWriteError, RecognitionError, Stopped) derive from it to be caught apart.
class Error : public std::exception {
  public:
    enum class Code {
        // opening a scan and naming its documents
        unreadable,
        locked,
        empty,
        invalidName,
        unassigned,
        nameTooLong,
        notPdf,
        wrongPassword,
        // writing (subject: the file's or folder's path; detail: the system's reason, if any)
        fileExists,
        fileNotWritten,
        folderNotCreated,
        // running
        recognitionUnavailable,
        stopped,
        outOfMemory,
        unexpected,
        // sorting without a window (subject: the vehicle or its folder)
        invalidFolderName,
        folderExists,
        vehicleBeingSorted,
        workFolderNotCreated
    };

    explicit Error(Code code, QString subject = {}, QString detail = {});

    // Any exception as an Error: itself when it is one, outOfMemory or unexpected otherwise.
    static Error of(std::exception_ptr failure);

    Code code() const { return m_code; }
    QString subject() const { return m_subject; }
    QString detail() const { return m_detail; }
    QString message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

    bool operator==(const Error& other) const {
        return m_code == other.m_code && m_subject == other.m_subject && m_detail == other.m_detail;
    }

  private:
    Code m_code;
    QString m_subject;
    QString m_detail;
    QString m_message;
    QByteArray m_utf8;
};

} // namespace folvan
