#include "platform/SingleInstance.h"

#include "platform/PeerUser.h"
#include "platform/RuntimeFolder.h"

#include <QDir>
#include <QLocalSocket>
#include <memory>
#include <unistd.h>
#include <utility>

namespace folvan {

namespace {
constexpr int timeoutMs = 2000;

// Whether the other end of the socket runs as this user: files are handed to no one else.
bool sameUser(const QLocalSocket& socket) {
    return peerUser(int(socket.socketDescriptor())) == ::geteuid();
}
} // namespace

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), m_name(std::move(name)) {
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::receive);
}

QString SingleInstance::defaultName() {
    // In the user's private folder, where no other user can bind the name first.
    const QString folder = RuntimeFolder::path();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/folvan-instance");
}

bool SingleInstance::handOver(const QStringList& paths) const {
    if (m_name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    if (!sameUser(socket))
        return false; // someone else's socket: the launch opens its files itself
    socket.write(paths.join(QLatin1Char('\n')).toUtf8());
    socket.write("\n\n");
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    while (answer.size() < 2 && socket.waitForReadyRead(timeoutMs))
        answer += socket.readAll();
    if (answer != "ok")
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool SingleInstance::listen() {
    if (m_name.isEmpty())
        return false;
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server.listen(m_name))
        return true;
    // A socket left behind by an instance that crashed: nobody answers on it, so take it over.
    QLocalServer::removeServer(m_name);
    return m_server.listen(m_name);
}

void SingleInstance::close() {
    m_server.close();
}

void SingleInstance::receive() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!sameUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto buffer = std::make_shared<QByteArray>();
        auto done = std::make_shared<bool>(false);
        auto take = [this, socket, buffer, done] {
            buffer->append(socket->readAll());
            if (*done || !buffer->endsWith("\n\n"))
                return;
            *done = true;
            QStringList paths = QString::fromUtf8(buffer->chopped(2)).split(QLatin1Char('\n'));
            paths.removeAll(QString());
            emit filesReceived(paths);
            socket->write("ok");
        };
        connect(socket, &QLocalSocket::readyRead, this, take);
        take();
    }
}

} // namespace folvan
