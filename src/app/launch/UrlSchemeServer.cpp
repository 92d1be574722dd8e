#include "app/launch/UrlSchemeServer.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <unistd.h>

UrlSchemeServer::UrlSchemeServer(QString name, QObject *parent)
    : QObject(parent),
      m_name(std::move(name)),
      m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &UrlSchemeServer::accept);
}

UrlSchemeServer::~UrlSchemeServer() = default;

QString UrlSchemeServer::defaultName()
{
    return QStringLiteral("velmo-pedidos-%1").arg(uint(getuid()));
}

bool UrlSchemeServer::listen()
{
    // Asked first: listening would take the name over from a live instance.
    QLocalSocket probe;
    probe.connectToServer(m_name);
    if (probe.waitForConnected(500)) {
        probe.disconnectFromServer();
        return false;
    }
    // Nobody answers: whatever socket file is left belongs to an ended instance.
    QLocalServer::removeServer(m_name);
    return m_server->listen(m_name);
}

bool UrlSchemeServer::handToRunningInstance(const QString &name, const std::optional<QUrl> &url, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    const QByteArray message = url ? QByteArrayLiteral("open ") + url->toEncoded() + '\n' : QByteArrayLiteral("activate\n");
    if (message.size() > maximumMessageSize)
        return false;
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

void UrlSchemeServer::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A peer that never finishes its line is not waited for.
        QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void UrlSchemeServer::readFrom(QLocalSocket *socket)
{
    // A sender writes one short line; anything longer is not ours.
    if (socket->bytesAvailable() > maximumMessageSize) {
        socket->abort();
        return;
    }
    if (!socket->canReadLine())
        return;
    const QByteArray line = socket->readLine(maximumMessageSize).trimmed();
    socket->disconnectFromServer();
    if (line == "activate") {
        emit activationRequested();
        return;
    }
    if (!line.startsWith("open ")) {
        qInfo().noquote() << "Ignored a message of another program on the app's socket";
        return;
    }
    const QUrl url = QUrl::fromEncoded(line.mid(5), QUrl::StrictMode);
    if (!url.isValid()) {
        qInfo().noquote() << "Ignored a URL that does not parse";
        return;
    }
    emit activationRequested();
    emit urlReceived(url);
}
