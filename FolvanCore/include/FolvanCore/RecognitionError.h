#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace folvan {

// Text recognition cannot run at all (the French model is missing or cannot be loaded).
// A page that simply holds no text is never an error.
class RecognitionError : public std::exception {
  public:
    explicit RecognitionError(QString message);
    QString message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

  private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace folvan
