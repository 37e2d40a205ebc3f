#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace folvan {

// A failure of the dossier pipeline, with the French message shown to the user.
class DossierError : public std::exception {
  public:
    enum class Code { unreadable, locked, empty, invalidName, unassigned };

    explicit DossierError(Code code);

    Code code() const { return m_code; }
    QString message() const;
    const char* what() const noexcept override { return m_utf8.constData(); }

    bool operator==(const DossierError& other) const { return m_code == other.m_code; }

  private:
    Code m_code;
    QByteArray m_utf8;
};

} // namespace folvan
