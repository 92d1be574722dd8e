/*
 * Passes links from a later start of the app to the running one through a local socket. The sender
 * calls handToRunningInstance, which builds one text line with messageFor; the listener takes
 * connections in accept and parses them in readFrom, which emits the signals. socketPath gives
 * both ends the same path for a name, and an empty path makes both listen and
 * handToRunningInstance return false. The peer check rests on SO_PEERCRED, so the kernel, not the
 * message, says who is at the other end.
 */
#include "app/launch/UrlSchemeServer.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QtDebug>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

UrlSchemeServer::UrlSchemeServer(QString name, QObject *parent)
    : QObject(parent),
      m_name(socketPath(name)),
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

std::optional<QString> UrlSchemeServer::socketFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return std::nullopt;
    const QByteArray path = QFile::encodeName(folder);
    struct stat info {};
    // lstat does not follow a symbolic link, so a link standing in the folder's place fails the
    // S_ISDIR test.
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
        qInfo().noquote() << QStringLiteral("The runtime folder %1 is not this user's own; no link socket is opened there")
                                 .arg(folder);
        return std::nullopt;
    }
    // The mask picks the group and other bits: mode 0750 leaves 050 and leads to the chmod, while
    // 0700 leaves 0 and skips it.
    if ((info.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0) {
        qInfo().noquote() << QStringLiteral("The runtime folder %1 cannot be made private; no link socket is opened there")
                                 .arg(folder);
        return std::nullopt;
    }
    return folder;
}

QString UrlSchemeServer::socketPath(const QString &name)
{
    if (QDir::isAbsolutePath(name))
        return name;
    const auto folder = socketFolder();
    return folder ? QDir(*folder).filePath(name) : QString();
}

bool UrlSchemeServer::peerIsThisUser(const QLocalSocket &socket)
{
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    const qintptr descriptor = socket.socketDescriptor();
    return descriptor >= 0
        && ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0
        && length == sizeof credentials && credentials.uid == ::getuid();
}

bool UrlSchemeServer::listen()
{
    if (m_name.isEmpty())
        return false;
    // Asked first: listening would take the name over from a live instance.
    QLocalSocket probe;
    // The probe writes nothing, so a live instance emits no signal for it.
    probe.connectToServer(m_name);
    if (probe.waitForConnected(500)) {
        probe.disconnectFromServer();
        return false;
    }
    // Nobody answers: whatever socket file is left belongs to an ended instance.
    QLocalServer::removeServer(m_name);
    return m_server->listen(m_name);
}

void UrlSchemeServer::close()
{
    // Qt removes the socket file it made.
    if (m_server->isListening())
        m_server->close();
}

namespace {
QByteArray messageFor(const std::optional<QUrl> &url)
{
    // The newline ends the message and counts towards the limit: with "open " it takes 6 bytes,
    // leaving 8186 of the 8192 for the encoded URL.
    return url ? QByteArrayLiteral("open ") + url->toEncoded() + '\n' : QByteArrayLiteral("activate\n");
}
}

bool UrlSchemeServer::fitsHandOver(const std::optional<QUrl> &url)
{
    return messageFor(url).size() <= maximumMessageSize;
}

bool UrlSchemeServer::handToRunningInstance(const QString &name, const std::optional<QUrl> &url, int timeoutMs)
{
    if (!fitsHandOver(url))
        return false;
    const QString path = socketPath(name);
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // The link may carry a login token: it goes to nobody but this user's own app.
    if (!peerIsThisUser(socket)) {
        qInfo().noquote() << "The program listening on the app's socket is not this user's; nothing is handed over";
        socket.abort();
        return false;
    }
    socket.write(messageFor(url));
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    // The disconnect may already have finished; the wait is only for a socket still closing.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    // True means the line was written out; the receiver sends no reply, so whether it accepted the
    // URL is not known here.
    return true;
}

void UrlSchemeServer::accept()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!peerIsThisUser(*socket)) {
            qInfo().noquote() << "Refused a connection of another user on the app's socket";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A peer that never finishes its line is not waited for.
        QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
        // Bytes that came in before readyRead was connected might bring no further signal, so they
        // are read now.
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
    // A partial line stays in the buffer until the next readyRead.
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
    // Skips the 5 characters of "open ", so "open abc:x" gives "abc:x".
    const QUrl url = QUrl::fromEncoded(line.mid(5), QUrl::StrictMode);
    if (!url.isValid()) {
        qInfo().noquote() << "Ignored a URL that does not parse";
        return;
    }
    // Activation comes first, so its directly connected receivers run before those of the URL.
    emit activationRequested();
    emit urlReceived(url);
}
