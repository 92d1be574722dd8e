/*
 * Serves HTTP on the loopback address, with answers a test has prepared in advance. A request is
 * first recorded and announced by signal; then its answer comes from the stored keyed answers,
 * from the script of its path, from the fallback or, failing these, from a 404. That answer's
 * settings decide whether the reply is written whole, late, byte by byte, cut short or not at all.
 * A counting TCP server underneath tracks connections. Call start() before url(), since the
 * address needs the bound port.
 */
#include "backofficepeer/BackofficePeer.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

// The first match wins when a header was sent more than once.
std::optional<QByteArray> RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

// Splits before decoding, so an encoded "&" or "=" stays inside its key or value. "a=1&b&c=x=y"
// gives (a, 1), (b, empty) and (c, x=y). Duplicate keys are kept, in the order sent.
QList<QPair<QString, QString>> RecordedRequest::decodePairs(const QByteArray &encoded)
{
    QList<QPair<QString, QString>> pairs;
    // Splitting an empty array yields one empty part, which would become a pair with an empty key.
    if (encoded.isEmpty())
        return pairs;
    for (const QByteArray &part : encoded.split('&')) {
        const qsizetype equals = part.indexOf('=');
        const QByteArray key = equals < 0 ? part : part.left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : part.mid(equals + 1);
        pairs.append({QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return pairs;
}

QList<QPair<QString, QString>> RecordedRequest::queryItems() const
{
    return decodePairs(query);
}

QList<QPair<QString, QString>> RecordedRequest::formItems() const
{
    return decodePairs(body);
}

QJsonObject RecordedRequest::jsonBody() const
{
    return QJsonDocument::fromJson(body).object();
}

// Hands each connection to the HTTP server as QTcpServer would, counting them.
class BackofficePeer::CountingServer : public QTcpServer {
public:
    using QTcpServer::QTcpServer;
    int accepted = 0;
    int open = 0;
    int mostAtOnce = 0;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        ++accepted;
        // `open` goes up before the comparison, so the new connection is part of the peak.
        mostAtOnce = std::max(mostAtOnce, ++open);
        // Once per connection, whichever comes first.
        auto ended = std::make_shared<bool>(false);
        // Both connections below copy this lambda, but the copies share one flag, so a socket that
        // disconnects and is then destroyed lowers `open` once.
        auto close = [this, ended] {
            if (!std::exchange(*ended, true))
                --open;
        };
        connect(socket, &QTcpSocket::disconnected, this, close);
        connect(socket, &QObject::destroyed, this, close);
        // Queues the socket for nextPendingConnection(); without it the HTTP server would never
        // get the connection.
        addPendingConnection(socket);
    }
};

BackofficePeer::BackofficePeer(QObject *parent) : QAbstractHttpServer(parent) {}

BackofficePeer::~BackofficePeer() = default;

// Members are set only after listening succeeds, so a failed call leaves the earlier state as it
// was. The port is read back from the server because the argument may be 0.
bool BackofficePeer::start(quint16 port)
{
    auto *server = new CountingServer(this);
    if (!server->listen(QHostAddress::LocalHost, port)) {
        delete server;
        return false;
    }
    bind(server);
    m_server = server;
    m_port = server->serverPort();
    return true;
}

int BackofficePeer::connectionsAccepted() const
{
    return m_server ? m_server->accepted : 0;
}

int BackofficePeer::mostConnectionsAtOnce() const
{
    return m_server ? m_server->mostAtOnce : 0;
}

QString BackofficePeer::baseAddress() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

// `path` is appended as it is, so it must begin with "/": otherwise its text would run into the
// port number.
QUrl BackofficePeer::url(const QString &path) const
{
    return QUrl(baseAddress() + path);
}

// Replaces what was left of an earlier script for the path. An empty list counts as no script.
void BackofficePeer::script(const QString &path, QList<ScriptedAnswer> answers)
{
    m_scripts.insert(path, std::move(answers));
}

// Recorded requests, order counts and keyed answers stay, so a repeat still gets its first answer.
void BackofficePeer::clearScripts()
{
    m_scripts.clear();
}

QList<RecordedRequest> BackofficePeer::requestsTo(const QString &path) const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest &request : m_requests)
        if (request.path == path)
            out.append(request);
    return out;
}

// Consumes the script: with {419, 200} the first call removes and returns 419, and later calls
// return 200 without removing it.
ScriptedAnswer BackofficePeer::answerFor(const RecordedRequest &request)
{
    auto it = m_scripts.find(request.path);
    if (it != m_scripts.end() && !it->isEmpty()) {
        if (it->size() > 1)
            return it->takeFirst();
        return it->first();
    }
    // The fallback may decline a request by returning nothing, which leads to the 404.
    if (m_fallback)
        if (auto answer = m_fallback(request))
            return *answer;
    return ScriptedAnswer::json(404, "{\"msg\":\"Not Found\"}");
}

bool BackofficePeer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    RecordedRequest recorded;
    switch (request.method()) {
    case QHttpServerRequest::Method::Get: recorded.method = "GET"; break;
    case QHttpServerRequest::Method::Post: recorded.method = "POST"; break;
    case QHttpServerRequest::Method::Put: recorded.method = "PUT"; break;
    case QHttpServerRequest::Method::Delete: recorded.method = "DELETE"; break;
    case QHttpServerRequest::Method::Head: recorded.method = "HEAD"; break;
    default: recorded.method = "OTHER"; break;
    }
    const QUrl url = request.url();
    recorded.path = url.path();
    recorded.query = url.query(QUrl::FullyEncoded).toUtf8();
    recorded.headers = request.headers();
    recorded.body = request.body();
    // Without a key, nothing is looked up here or stored below.
    const std::optional<QByteArray> key = m_honourKeys ? recorded.header("Idempotency-Key") : std::nullopt;
    const QString keyScope = m_keysAcrossPaths ? QString() : recorded.path;
    const auto keyed = key ? m_keyedAnswers.constFind({keyScope, *key}) : m_keyedAnswers.constEnd();
    recorded.repeat = keyed != m_keyedAnswers.constEnd();
    // Recording and the signal come before the answer is chosen, so a directly connected slot can
    // still script the answer to this very request.
    m_requests.append(recorded);
    emit requestReceived(recorded);

    ScriptedAnswer answer = recorded.repeat ? *keyed : answerFor(recorded);
    // Tests the status before a gateway replaces it: a 200 behind a 504 counts as taken, and a
    // retry under its key gets the 200. A 419 stores nothing, so a retry takes the script's next
    // answer.
    if (!recorded.repeat && answer.status >= 200 && answer.status < 300) {
        ++m_taken[recorded.path];
        if (key) {
            // A repeat is answered as the first time, at once and in full.
            ScriptedAnswer first = answer;
            first.delayMs = 0;
            first.dropConnection = false;
            first.dripIntervalMs = 0;
            first.cutAfterBytes = -1;
            first.gatewayStatus = 0;
            m_keyedAnswers.insert({keyScope, *key}, first);
        }
    }
    if (answer.gatewayStatus > 0) {
        answer.status = answer.gatewayStatus;
        answer.body = "<html><body><h1>Gateway Time-out</h1></body></html>";
        answer.contentType = "text/html";
    }
    // A drop happens at once, even when a delay is set.
    if (answer.dropConnection) {
        socket->disconnectFromHost();
        return true;
    }
    // The responder can only be moved; the shared pointer lets the lambdas be copied, and the
    // inner one lets them end the response at a chosen moment.
    auto responder = std::make_shared<std::unique_ptr<QHttpServerResponder>>(
        std::make_unique<QHttpServerResponder>(makeResponder(request, socket)));
    QPointer<QTcpSocket> connection(socket);
    auto respond = [responder, connection, answer] {
        if (!connection) {
            // The client gave up and its socket is gone; the responder must not touch it.
            (void)responder->release();
            return;
        }
        if (answer.headers.isEmpty() && answer.dripIntervalMs <= 0 && answer.cutAfterBytes < 0) {
            (*responder)->write(answer.body, answer.contentType,
                                QHttpServerResponder::StatusCode(answer.status));
            responder->reset();
            return;
        }
        QHttpServerResponder &out = **responder;
        out.writeStatusLine(QHttpServerResponder::StatusCode(answer.status));
        out.writeHeader("Content-Type", answer.contentType);
        // Announces the full size even for a cut: with 10 bytes announced and 4 sent, the client
        // can tell that 6 are missing.
        out.writeHeader("Content-Length", QByteArray::number(answer.body.size()));
        for (const auto &[name, value] : answer.headers)
            out.writeHeader(name, value);
        if (answer.cutAfterBytes >= 0) {
            // A cut beyond the body's end sends all of it and still closes the connection.
            out.writeBody(answer.body.constData(), std::min<qsizetype>(answer.cutAfterBytes, answer.body.size()));
            responder->reset();
            connection->disconnectFromHost();
            return;
        }
        // An empty body must not reach the timer, whose first tick would send a byte past its end.
        if (answer.dripIntervalMs <= 0 || answer.body.isEmpty()) {
            out.writeBody(answer.body);
            responder->reset();
            return;
        }
        // One byte now and one at every tick, until the body is out or the client leaves.
        auto sent = std::make_shared<qsizetype>(0);
        auto *drip = new QTimer(connection.data());
        QObject::connect(drip, &QTimer::timeout, drip, [drip, responder, connection, answer, sent] {
            if (!connection) {
                (void)responder->release();
                drip->deleteLater();
                return;
            }
            (*responder)->writeBody(answer.body.constData() + *sent, 1);
            // For 3 bytes, the third tick ends the response. The timer is deleted later because
            // its own signal is still running.
            if (++*sent == answer.body.size()) {
                responder->reset();
                drip->deleteLater();
            }
        });
        // The first byte follows one interval after the headers, so 3 bytes at 100 ms take about
        // 300 ms.
        drip->start(answer.dripIntervalMs);
    };
    // With `this` as context, a delayed answer is cancelled if the peer is destroyed first.
    if (answer.delayMs > 0)
        QTimer::singleShot(answer.delayMs, this, respond);
    else
        respond();
    return true;
}

void BackofficePeer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}
