#pragma once

#include "platform/http/HttpTypes.h"
#include "platform/http/TransferBounds.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace http {

// Plain GET downloads (the catalogue's pictures) over kept-alive HTTP/1.1 connections:
// at most `connectionsPerHost` connections to one host at once, as browsers and curl
// keep, each taking the next waiting download to its host as soon as an answer is in.
// A refresh of thousands of small files then costs what their bytes cost, not a
// connection each. It also carries the requests that must reach the server at most once
// (the orders, see send()): each on a connection of its own, never repeated.
//
// QNetworkAccessManager is not used for these: it reads an answer's header one byte per
// system call on a plain connection and drops kept-alive connections between answers,
// which for thousands of pictures costs several times the transfer itself; for a chain of
// hundreds of orders its request and reply machinery costs more than the server does.
//
// Redirects of a download are followed (at most `maximumRedirects`), never from https to
// http. The bounds of a plain download hold: the body size and the total time of
// TransferLimits, and a silence on the connection of `silenceTimeout`. A kept-alive
// connection that the server closed before it answered is retried once on a fresh one (a
// GET may be sent again). No proxy is used; TLS is verified as the platform does by
// default, and no error of it is ignored.
//
// Lives on one thread; every call and every completion belongs to it.
class DownloadPool : public QObject {
public:
    static constexpr int connectionsPerHost = 6;
    static constexpr int maximumRedirects = 20;
    // The most header bytes an answer may have.
    static constexpr qsizetype maximumHeaderBytes = 64 * 1024;

    struct Options {
        TransferLimits limits;
        // Longest silence of a transfer under way before it fails as timed out.
        std::chrono::milliseconds silenceTimeout{std::chrono::seconds(60)};
        // An unused connection is closed after this long.
        std::chrono::milliseconds idleTimeout{std::chrono::seconds(30)};
    };

    // Why a request brought no answer.
    enum class Failure {
        none,
        cancelled,
        timedOut,
        tooLarge,
        // The connection could not be opened (refused, or it ended before it was ready).
        cannotConnect,
        hostNotFound,
        secureConnection,
        // The connection ended before the whole answer had come.
        connectionLost,
        // Not an answer this client reads (a malformed header or chunk).
        malformed,
        // A redirect that is not followed, or a request to an address not fetched.
        refused,
    };

    // What one download came to: a whole answer (any status), or why there is none.
    struct Answer {
        bool arrived = false;
        int status = 0;
        QByteArray body;
        QString error;
        Failure failure = Failure::none;
        // The answer's header fields as they came (send() only; a download keeps none).
        HeaderList headers;
        // Whether any of the request was handed to a connection: before that nothing of it
        // can have reached the server.
        bool requestSent = false;
    };

    // A request that goes once: an order, which a server must not get twice.
    struct OnceRequest {
        QByteArray method;
        QUrl url;
        // Sent after the Host field, in this order, as they are: the caller sets every
        // other field (Content-Length among them).
        HeaderList headers;
        QByteArray body;
        // Largest answer body taken; absent: that of the pool's limits.
        std::optional<qint64> maximumBodySize;
    };
    using Completion = std::function<void(Answer answer)>;

    explicit DownloadPool(QObject *parent = nullptr);
    explicit DownloadPool(Options options, QObject *parent = nullptr);
    // Open connections close; downloads still waiting or under way are dropped without
    // their completions (abortAll() first to have them).
    ~DownloadPool() override;

    // Only http and https addresses with a host are fetched; any other fails at once.
    void get(const QUrl &url, Completion completion);
    // Sends `request` written in one piece on a connection opened for it alone, and closes
    // that connection once the answer is in; it is never sent again, whatever becomes of
    // the connection (a failure once any of it went out says so in requestSent). A redirect
    // is its answer, never followed. The completion has the answer's header fields.
    //
    // One exception to the fresh connection: a request that goes once, sent to the same
    // server from within the completion of the previous one (the next order of a chain),
    // takes the connection that answer has just come on, if the answer left it open
    // (HTTP/1.1, no "Connection: close", not a byte more). That connection cannot be
    // closing: the server has just answered on it and keeps it open for the next request,
    // and no event has been handled since, so neither its idle time-out nor its close can
    // be under way. A connection that waited for an event loop's turn is never reused.
    void send(OnceRequest request, Completion completion);
    // Every download waiting or under way completes as failed before this returns.
    void abortAll();

    // Connections open now (connecting, busy or idle), over every host.
    int openConnections() const;

private:
    struct Download;
    struct Connection;
    struct Host {
        std::deque<std::unique_ptr<Download>> waiting;
        QList<Connection *> connections;
    };

    static QString hostKey(const QUrl &url);
    Host *findHost(const QString &key);
    // The connection of that id while it is open; connections are found by id, never by
    // an address that may since belong to another.
    Connection *liveConnection(const QString &key, quint64 id);
    void enqueue(std::unique_ptr<Download> download, bool first);
    // Hands the waiting downloads of `key` to idle connections and opens new ones up
    // to the limit.
    void dispatch(const QString &key);
    // A connection of its own for `once`, when given: it takes no other download.
    void openConnection(const QString &key, const QUrl &url, std::unique_ptr<Download> once = {});
    void start(Connection *connection, std::unique_ptr<Download> download);
    void sendRequest(Connection *connection);
    void readAnswer(Connection *connection);
    // Parses what the buffer holds. The connection may be gone (or busy with another
    // download) when it returns.
    void parse(Connection *connection);
    void answerComplete(Connection *connection);
    void connectionEnded(Connection *connection, const QString &error);
    void fail(Connection *connection, Failure failure, const QString &error);
    void armTimer(Connection *connection);
    void timerFired(Connection *connection);
    void closeConnection(Connection *connection);
    void finish(std::unique_ptr<Download> download, Answer answer);

    Options m_options;
    // The connection a request that goes once has just brought its answer on, while that
    // answer's completion runs (see send()).
    Connection *m_handingOn = nullptr;
    // Node-based: a host found stays where it is while others come and go.
    std::unordered_map<QString, Host> m_hosts;
    quint64 m_lastConnectionId = 0;
};

} // namespace http
