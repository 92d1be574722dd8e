#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// One request as the peer received it.
struct RecordedRequest {
    QByteArray method;           // "GET", "POST", ...
    QString path;                // "/api/login", decoded
    QByteArray query;            // the raw query as sent, without "?"
    QList<QPair<QByteArray, QByteArray>> headers; // names as sent
    QByteArray body;
    // A repeat of an order already taken under its "Idempotency-Key": answered as the
    // first time, nothing taken again (only when the peer honours the keys).
    bool repeat = false;

    // Header value by case-insensitive name; nothing when the header is absent.
    std::optional<QByteArray> header(const QByteArray &name) const;
    // Query and form-body pairs, percent-decoded ("+" is kept as a plus sign, as sent).
    QList<QPair<QString, QString>> queryItems() const;
    QList<QPair<QString, QString>> formItems() const;
    // The body parsed as a JSON object (empty when it is not one).
    QJsonObject jsonBody() const;

    static QList<QPair<QString, QString>> decodePairs(const QByteArray &encoded);
};

// What the peer sends back for one request.
struct ScriptedAnswer {
    int status = 200;
    QByteArray body = "{}";
    int delayMs = 0; // wait before answering (time-out tests)
    QByteArray contentType = "application/json";
    // Sent besides the content type (a redirect's "Location").
    QList<QPair<QByteArray, QByteArray>> headers;
    // Above zero: the body goes one byte at a time, this long apart (a server that
    // never falls silent long enough for a time-out on silence).
    int dripIntervalMs = 0;
    // Zero or more: the headers announce the whole body, only this many bytes of it
    // go, and the connection closes (a transfer cut mid-way).
    int cutAfterBytes = -1;
    // The request is read and taken as this answer says, and the connection closes
    // without an answer (a worker that crashed, a proxy or a network that dropped it).
    bool dropConnection = false;
    // Above zero: the request is taken as this answer says, and the client gets this
    // status instead, with a gateway's page (a proxy that gave up waiting: 502, 504).
    int gatewayStatus = 0;

    static ScriptedAnswer json(int status, const QByteArray &body, int delayMs = 0)
    {
        return of(status, body, "application/json", delayMs);
    }
    // An answer of another content type (a picture, a page, a document).
    static ScriptedAnswer of(int status, const QByteArray &body, const QByteArray &contentType, int delayMs = 0)
    {
        ScriptedAnswer answer;
        answer.status = status;
        answer.body = body;
        answer.contentType = contentType;
        answer.delayMs = delayMs;
        return answer;
    }
    // `answer` with one more header (a redirect's "Location").
    static ScriptedAnswer withHeader(ScriptedAnswer answer, const QByteArray &name, const QByteArray &value)
    {
        answer.headers.append({name, value});
        return answer;
    }
    // `answer` cut after `bytes` of its body, the whole of it announced.
    static ScriptedAnswer cutAfter(ScriptedAnswer answer, int bytes)
    {
        answer.cutAfterBytes = bytes;
        return answer;
    }
    // Takes the request as `answer` says and closes the connection without answering.
    static ScriptedAnswer dropped(ScriptedAnswer answer)
    {
        answer.dropConnection = true;
        return answer;
    }
    // Takes the request as `answer` says, and a gateway answers `status` in its place.
    static ScriptedAnswer behindGateway(ScriptedAnswer answer, int status)
    {
        answer.gatewayStatus = status;
        return answer;
    }
};

// The back-office test peer. Listens on 127.0.0.1 only.
//
//     BackofficePeer peer;
//     QVERIFY(peer.start());                       // port chosen by the system
//     peer.script("/api/login", {ScriptedAnswer::json(419, "{}"), ScriptedAnswer::json(200, body)});
//     ... call the client with peer.url("/api/login") ...
//     QTRY_COMPARE_WITH_TIMEOUT(peer.requests().size(), 2, 5000);
//     QCOMPARE(peer.requests().last().header("Authorization"), "Bearer ");
//
// Answers scripted for a path are handed out one after another; the last one stays
// and answers every further request to that path. A path without a script gets the
// fallback handler's answer, else 404 with {"msg":"Not Found"}.
//
// With honourIdempotencyKeys(), the peer behaves as a back office that honours the
// header "Idempotency-Key": a request to a path whose key was taken there before (any
// 2xx answer, dropped or not) is a repeat, answered at once as the first one was, and
// neither takes a script's next answer nor counts as an order taken. With `acrossPaths`,
// it keeps one answer per key whatever the path (as a back office that keeps keys per
// account does): a request under a key taken at another path is a repeat of that one.
class BackofficePeer : public QAbstractHttpServer {
    Q_OBJECT
public:
    explicit BackofficePeer(QObject *parent = nullptr);
    ~BackofficePeer() override;

    // Port 0 lets the system choose. False when the port cannot be bound.
    bool start(quint16 port = 0);
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by `path`.
    QUrl url(const QString &path = QString()) const;
    QString baseAddress() const;

    void script(const QString &path, QList<ScriptedAnswer> answers);
    void script(const QString &path, const ScriptedAnswer &answer) { script(path, QList<ScriptedAnswer>{answer}); }
    void clearScripts();

    using Fallback = std::function<std::optional<ScriptedAnswer>(const RecordedRequest &)>;
    void setFallback(Fallback fallback) { m_fallback = std::move(fallback); }

    // Connections the peer has accepted so far, and the most that were open at once.
    int connectionsAccepted() const;
    int mostConnectionsAtOnce() const;

    const QList<RecordedRequest> &requests() const { return m_requests; }
    QList<RecordedRequest> requestsTo(const QString &path) const;
    void clearRequests() { m_requests.clear(); }

    void honourIdempotencyKeys(bool honour = true, bool acrossPaths = false)
    {
        m_honourKeys = honour;
        m_keysAcrossPaths = acrossPaths;
    }
    // Requests to `path` answered (or dropped) with a 2xx that were no repeat: the
    // orders the back office took there.
    int ordersTaken(const QString &path) const { return m_taken.value(path); }

signals:
    void requestReceived(const RecordedRequest &request);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    ScriptedAnswer answerFor(const RecordedRequest &request);

    quint16 m_port = 0;
    class CountingServer;
    CountingServer *m_server = nullptr;
    QHash<QString, QList<ScriptedAnswer>> m_scripts;
    QList<RecordedRequest> m_requests;
    Fallback m_fallback;
    bool m_honourKeys = false;
    bool m_keysAcrossPaths = false;
    QHash<QPair<QString, QByteArray>, ScriptedAnswer> m_keyedAnswers; // (path, key) -> first answer
    QHash<QString, int> m_taken;
};
