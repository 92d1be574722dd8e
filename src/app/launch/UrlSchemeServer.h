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
class UrlSchemeServer : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype maximumMessageSize = 8192;

    explicit UrlSchemeServer(QString name = defaultName(), QObject *parent = nullptr);
    ~UrlSchemeServer() override;

    // "velmo-pedidos-<user>".
    static QString defaultName();

    // False when another instance already listens under the name (a socket left by
    // an ended instance is taken over).
    bool listen();
    QString name() const { return m_name; }

    // Hands `url` (or, without one, a request to come to the front) to the instance
    // listening under `name`; false when none answers within `timeoutMs`.
    static bool handToRunningInstance(const QString &name, const std::optional<QUrl> &url, int timeoutMs = 3000);

signals:
    void urlReceived(const QUrl &url);
    void activationRequested();

private:
    void accept();
    void readFrom(QLocalSocket *socket);

    QString m_name;
    QLocalServer *m_server = nullptr;
};
