#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace folvan {

// The base of every failure the core throws: a French sentence for the user, also given by what()
// in UTF-8.
class Error : public std::exception {
  public:
    explicit Error(QString message);

    QString message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

  private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace folvan
