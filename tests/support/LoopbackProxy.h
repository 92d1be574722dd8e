#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// A real HTTP proxy on the loopback: tinyproxy from Debian, started in the foreground with
// a configuration and a log of its own in a temporary folder (never the system's
// service), and stopped with the object. It adds a "Via" field naming itself to every
// request it carries, tunnels https with CONNECT, and, given credentials, answers 407 to
// a request without them.
class LoopbackProxy {
public:
    struct Credentials {
        QString user;
        QString password;
    };

    LoopbackProxy() = default;
    ~LoopbackProxy();
    LoopbackProxy(const LoopbackProxy &) = delete;
    LoopbackProxy &operator=(const LoopbackProxy &) = delete;

    // Starts it and waits (bounded) until it takes connections; false when it could not.
    bool start(std::optional<Credentials> credentials = std::nullopt);
    void stop();

    quint16 port() const { return m_port; }
    // "http://127.0.0.1:port", with the credentials when given.
    QString url(const std::optional<Credentials> &credentials = std::nullopt) const;
    // What the proxy logged so far: a line per connection and per request it carried.
    QByteArray log() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};
