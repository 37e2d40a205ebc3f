#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <memory>
#include <utility>

namespace folvan {

namespace {
constexpr int timeoutMs = 2000;
}

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), m_name(std::move(name)) {
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::receive);
}

QString SingleInstance::defaultName() {
    // The home folder tells users apart on a shared machine without reading the user name.
    const QByteArray home = QDir::homePath().toUtf8();
    return QStringLiteral("folvan-") +
           QString::fromLatin1(QCryptographicHash::hash(home, QCryptographicHash::Sha256).toHex().left(16));
}

bool SingleInstance::handOver(const QStringList& paths) const {
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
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
