#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace folvan {

// What the window shows about updates (the banner's text and its download link) and what the
// launch hook starts. The application's is the Updater.
class UpdateNotice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the updater")
    // Text about an update for the window's banner; "" when there is none.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    // Download link shown with the message; empty when there is none.
    Q_PROPERTY(QUrl link READ link NOTIFY linkChanged)
    // Whether there is a message to show.
    Q_PROPERTY(bool hasMessage READ hasMessage NOTIFY hasMessageChanged)

  public:
    using QObject::QObject;

    QString message() const { return m_message; }
    QUrl link() const { return m_link; }
    bool hasMessage() const { return !m_message.isEmpty(); }

    // Begins the work behind the notice, once the window is shown.
    virtual void start() = 0;

  signals:
    void messageChanged();
    void linkChanged();
    void hasMessageChanged();

  protected:
    void setNotice(const QString& message, const QUrl& link);

  private:
    QString m_message;
    QUrl m_link;
};

} // namespace folvan
