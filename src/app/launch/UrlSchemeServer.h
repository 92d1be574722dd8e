#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

class QLocalServer;
class QLocalSocket;

// One app per user: the first start listens on a local socket that only the same
// user may reach; a later start (the desktop opening a velmopedidos:// link) hands its
// URL to the first and ends. Each message is one line: "open <url>" or "activate".
// Which start is the first is not decided here but by the lock on the data folder that
// the program takes before it listens: two starts at once both find nobody listening.
//
// A link can carry a login token, so the socket lives in the user's runtime folder
// (XDG_RUNTIME_DIR, which only the user may enter) and never in the shared temporary
// folder, where anyone could listen first under the expected name. Both ends check
// that the other is a process of the same user before anything is said.
class UrlSchemeServer : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype maximumMessageSize = 8192;

    // `name` is a socket name inside the runtime folder, or an absolute path.
    explicit UrlSchemeServer(QString name = defaultName(), QObject *parent = nullptr);
    ~UrlSchemeServer() override;

    // "velmo-pedidos-<user>".
    static QString defaultName();

    // The user's runtime folder, made user-only (0700) when it is the user's own; nothing
    // when there is none or it belongs to someone else or others may enter it.
    static std::optional<QString> socketFolder();
    // Where the socket of `name` lives; empty when there is no private folder for it.
    static QString socketPath(const QString &name);

    // False when another instance already listens under the name (a socket left by
    // an ended instance is taken over), or when there is no private folder for it.
    bool listen();
    // Takes no more links: the socket goes, so a later start finds no copy to hand its
    // link to (the end of the app).
    void close();
    // The socket's path.
    QString name() const { return m_name; }

    // Hands `url` (or, without one, a request to come to the front) to the instance
    // listening under `name`; false when none of this user answers within `timeoutMs`,
    // or when the link does not fit in a message (see fitsHandOver()).
    static bool handToRunningInstance(const QString &name, const std::optional<QUrl> &url, int timeoutMs = 3000);
    // Whether `url` fits in one message of at most maximumMessageSize bytes.
    static bool fitsHandOver(const std::optional<QUrl> &url);

    // Whether the process at the other end of `socket` runs as this user.
    static bool peerIsThisUser(const QLocalSocket &socket);

signals:
    void urlReceived(const QUrl &url);
    void activationRequested();

private:
    void accept();
    void readFrom(QLocalSocket *socket);

    QString m_name;
    QLocalServer *m_server = nullptr;
};
