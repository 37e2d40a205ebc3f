#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

namespace folvan {

// One running Folvan per user: the first instance listens on a local socket in the user's private
// folder; a later launch hands its files to it and exits. Each side checks that the other runs as
// the same user before anything is sent. The message is the list of absolute file paths, one per
// line, in UTF-8, ended by an empty line; the running instance answers "ok" once it has taken them.
class SingleInstance : public QObject {
    Q_OBJECT

  public:
    explicit SingleInstance(QString name = defaultName(), QObject* parent = nullptr);

    // Sends the files to a running instance. True when one took them (possibly an empty list),
    // false when none is running or the one listening did not answer (it may be ending): then the
    // launch opens its files itself.
    bool handOver(const QStringList& paths) const;
    // Starts listening; false when the socket cannot be created.
    bool listen();
    // Stops listening, so that later launches open their files themselves: called before the
    // program waits for anything on its way out.
    void close();

    // The socket's path in the user's private folder; "" when there is no such folder (then every
    // launch opens its own files).
    static QString defaultName();

  signals:
    // Files received from a later launch (the list may be empty: the launch only asks for the
    // window to come forward).
    void filesReceived(const QStringList& paths);

  private:
    void receive();

    QString m_name;
    QLocalServer m_server{this}; // a child, so that it moves with its owner to another thread
};

} // namespace folvan
