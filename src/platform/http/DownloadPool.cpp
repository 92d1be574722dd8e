/*
 * Fetches http and https addresses over its own sockets and reuses connections per host. get()
 * queues a download under its host's key; dispatch() pairs waiting downloads with idle connections
 * or opens more, start() sends the request, and readAnswer() feeds the bytes to parse(), a state
 * machine that ends in answerComplete() or fail(). send() skips the queue: it opens a dedicated
 * connection or takes one just handed on. Completions run inside these calls and may re-enter the
 * pool, so a host or connection must be looked up again after one has run.
 */
#include "platform/http/DownloadPool.h"

#include <QDeadlineTimer>
#include <QNetworkProxy>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace http {

namespace {
// Anything but https counts as port 80, which holds because isFetchable() lets only http and https
// through to the queue and the sockets.
int defaultPort(const QUrl &url)
{
    return url.scheme() == QLatin1String("https") ? 443 : 80;
}

bool isFetchable(const QUrl &url)
{
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Other 3xx codes, such as 300 and 304, are not followed and reach the caller as ordinary answers.
bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The request line's target and the Host field's value of `url`.
QByteArray targetOf(const QUrl &url)
{
    // The request line needs a path even where the address has none: an address of just a host and
    // "?a=1" gives "/?a=1". A fragment is left out, as it is not meant for the server.
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    return target;
}

// An IPv6 address goes in brackets, and a port is named only when it is not the scheme's own: 8080
// over http is written out, 443 over https is not.
QByteArray hostFieldOf(const QUrl &url)
{
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1 && url.port() != defaultPort(url))
        host += ':' + QByteArray::number(url.port());
    return host;
}

QByteArray requestFor(const QUrl &url)
{
    // What Qt's own client sends, less the compression it would undo: the bytes are
    // stored as the server sends them.
    return "GET " + targetOf(url) + " HTTP/1.1\r\nHost: " + hostFieldOf(url)
        + "\r\nConnection: Keep-Alive\r\nAccept: */*\r\nUser-Agent: Mozilla/5.0\r\n\r\n";
}

// The whole of a request that goes once, in one piece: one write, one segment as a rule.
QByteArray requestFor(const DownloadPool::OnceRequest &request)
{
    // Only an estimate to avoid regrowing: target and host are not counted, so a long address may
    // still enlarge the array. The 4 per header stand for ": " and the line end.
    qsizetype size = request.method.size() + request.body.size() + 64;
    for (const auto &[name, value] : request.headers)
        size += name.size() + value.size() + 4;
    QByteArray out;
    out.reserve(size);
    // Host is the one field added here. Everything else the server needs, such as Content-Length
    // for a body, has to be among the caller's headers.
    out += request.method + ' ' + targetOf(request.url) + " HTTP/1.1\r\nHost: " + hostFieldOf(request.url) + "\r\n";
    for (const auto &[name, value] : request.headers)
        out += name + ": " + value + "\r\n";
    out += "\r\n";
    out += request.body;
    return out;
}

// For https, `connected` turns true only after the TLS handshake, so a server that closes during
// the handshake gives cannotConnect and not connectionLost.
DownloadPool::Failure failureOf(QAbstractSocket::SocketError error, bool connected)
{
    using Failure = DownloadPool::Failure;
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return Failure::cannotConnect;
    case QAbstractSocket::HostNotFoundError:
        return Failure::hostNotFound;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return Failure::secureConnection;
    default:
        return connected ? Failure::connectionLost : Failure::cannotConnect;
    }
}

DownloadPool::Answer failed(DownloadPool::Failure failure, const QString &error)
{
    DownloadPool::Answer answer;
    answer.failure = failure;
    answer.error = error;
    return answer;
}

// The comma-separated tokens of a header value, trimmed and lower-cased.
QList<QByteArray> tokens(QByteArrayView value)
{
    // "gzip, Chunked" gives "gzip" and "chunked", so callers can compare with lower-case words.
    QList<QByteArray> out;
    for (const QByteArray &token : value.toByteArray().split(','))
        out.append(token.trimmed().toLower());
    return out;
}
}

// One request with all it needs to be tried again. It is owned by a host's waiting queue or by a
// connection, moves between them, and ends in finish(). The deadline is set when the request is
// asked for, so time spent waiting, on redirects and on a retry all counts against it.
struct DownloadPool::Download {
    QUrl url;
    Completion completion;
    QDeadlineTimer deadline;
    int redirects = 0;
    bool retried = false;
    qint64 maximumBodySize = 0;
    // A request that goes once (send()): its bytes, made when it was asked for.
    std::optional<QByteArray> once;
    // Not set back by a redirect or a retry: the final answer still tells that a request may have
    // reached a server.
    bool sent = false;
};

// A socket together with the state of the answer being read from it. `download` is null while the
// connection is idle, or while it is being opened for the queue. The timer is a child of the
// socket and goes with it.
struct DownloadPool::Connection {
    // chunkSize, chunkData and chunkEnd repeat for each chunk until a size of 0 leads to trailers.
    // untilClose has no end of its own: connectionEnded() completes it.
    enum class Stage { status, headers, body, chunkSize, chunkData, chunkEnd, trailers, untilClose };

    // Counted up and not reused, unlike the address of a freed connection, so liveConnection() can
    // tell whether this very one still exists.
    quint64 id = 0;
    QString key;
    QAbstractSocket *socket = nullptr;
    QTimer *timer = nullptr;
    bool connected = false;
    // It has brought a whole answer before: a server may close such a connection while
    // a new request is on its way.
    bool answeredBefore = false;
    // Opened for one request that goes once; it takes no other and closes after it.
    bool dedicated = false;

    std::unique_ptr<Download> download;
    bool answerBegun = false;
    QByteArray buffer;
    // Bytes of `buffer` before this offset are consumed. Whoever clears the buffer sets it to 0 as
    // well.
    qsizetype parsed = 0;
    Stage stage = Stage::status;
    int status = 0;
    bool keepAlive = true;
    // -1 means that no length was given, which differs from a given length of 0.
    qint64 contentLength = -1;
    bool chunked = false;
    bool otherEncoding = false;
    // Bytes still to come of the whole body, or of the current chunk when the answer is chunked.
    qint64 remaining = 0;
    qsizetype headerBytes = 0;
    QByteArray location;
    QByteArray body;
    HeaderList headers;

    // Leaves `buffer` and `parsed` alone: after an interim answer the real one may already be
    // waiting in the buffer.
    void resetAnswer()
    {
        answerBegun = false;
        stage = Stage::status;
        status = 0;
        keepAlive = true;
        contentLength = -1;
        chunked = otherEncoding = false;
        remaining = 0;
        headerBytes = 0;
        location.clear();
        body.clear();
        headers.clear();
    }
};

DownloadPool::DownloadPool(QObject *parent) : DownloadPool(Options{}, parent) {}

DownloadPool::DownloadPool(Options options, QObject *parent) : QObject(parent), m_options(options) {}

// Downloads still waiting or running are dropped without a call to their completion. Each socket's
// signals are cut before abort(), which would otherwise call back into a pool that is being
// destroyed.
DownloadPool::~DownloadPool()
{
    for (auto &[key, host] : m_hosts) {
        for (Connection *connection : std::as_const(host.connections)) {
            connection->socket->disconnect();
            connection->socket->abort();
            delete connection->socket;
            delete connection;
        }
    }
}

// The default port is written out, so an address with ":80" and one without share their http
// connections, while https to the same host has a key of its own.
QString DownloadPool::hostKey(const QUrl &url)
{
    return url.scheme() + QLatin1String("://") + url.host().toLower() + QLatin1Char(':')
        + QString::number(url.port(defaultPort(url)));
}

// Connections still being opened and dedicated ones count too.
int DownloadPool::openConnections() const
{
    int open = 0;
    for (const auto &[key, host] : m_hosts)
        open += int(host.connections.size());
    return open;
}

// An address that is refused completes before get() returns, so the caller must be ready for its
// completion at that point.
void DownloadPool::get(const QUrl &url, Completion completion)
{
    auto download = std::make_unique<Download>();
    download->url = url;
    download->completion = std::move(completion);
    download->deadline = QDeadlineTimer(m_options.limits.totalTimeout);
    download->maximumBodySize = m_options.limits.maximumBodySize;
    if (!isFetchable(url)) {
        finish(std::move(download), failed(Failure::refused, QStringLiteral("Not an http or https address")));
        return;
    }
    enqueue(std::move(download), false);
}

// Goes out without waiting in the queue and without regard to connectionsPerHost. A limit in the
// request takes precedence over the pool's own body limit.
void DownloadPool::send(OnceRequest request, Completion completion)
{
    auto download = std::make_unique<Download>();
    download->url = request.url;
    download->completion = std::move(completion);
    download->deadline = QDeadlineTimer(m_options.limits.totalTimeout);
    download->maximumBodySize = request.maximumBodySize.value_or(m_options.limits.maximumBodySize);
    if (!isFetchable(request.url)) {
        finish(std::move(download), failed(Failure::refused, QStringLiteral("Not an http or https address")));
        return;
    }
    download->once = requestFor(request);
    const QUrl url = download->url;
    const QString key = hostKey(url);
    // Set only while answerComplete() runs the completion of a dedicated request. It is taken out
    // at once, so a second send() from the same completion opens its own connection. One for
    // another host, no longer connected or with unread bytes is closed instead of used.
    if (Connection *previous = std::exchange(m_handingOn, nullptr)) {
        if (previous->key == key && previous->socket->state() == QAbstractSocket::ConnectedState
            && previous->socket->bytesAvailable() == 0) {
            start(previous, std::move(download));
            return;
        }
        closeConnection(previous);
    }
    openConnection(key, url, std::move(download));
}

void DownloadPool::abortAll()
{
    // Taken out first: a completion may start new downloads, which then go ahead.
    std::vector<std::unique_ptr<Download>> ended;
    for (auto &[key, host] : m_hosts) {
        while (!host.waiting.empty()) {
            ended.push_back(std::move(host.waiting.front()));
            host.waiting.pop_front();
        }
        // A copy, because closeConnection() removes entries from the host's own list during the
        // loop. Idle connections and those still being opened for the queue stay.
        const QList<Connection *> connections = host.connections;
        for (Connection *connection : connections) {
            if (connection->download) {
                ended.push_back(std::move(connection->download));
                closeConnection(connection);
            }
        }
    }
    for (std::unique_ptr<Download> &download : ended)
        finish(std::move(download), failed(Failure::cancelled, QStringLiteral("Operation cancelled")));
}

void DownloadPool::enqueue(std::unique_ptr<Download> download, bool first)
{
    const QString key = hostKey(download->url);
    Host &host = m_hosts[key];
    // The front is for a download that has had its turn already and comes back after a redirect or
    // for its retry.
    if (first)
        host.waiting.push_front(std::move(download));
    else
        host.waiting.push_back(std::move(download));
    dispatch(key);
}

// dispatch() erases a host with nothing left, so the pointer must not be kept across a call to it
// or across a completion.
DownloadPool::Host *DownloadPool::findHost(const QString &key)
{
    auto found = m_hosts.find(key);
    return found == m_hosts.end() ? nullptr : &found->second;
}

DownloadPool::Connection *DownloadPool::liveConnection(const QString &key, quint64 id)
{
    if (Host *host = findHost(key)) {
        for (Connection *connection : std::as_const(host->connections))
            if (connection->id == id)
                return connection;
    }
    return nullptr;
}

void DownloadPool::dispatch(const QString &key)
{
    // The host is looked up anew at every step: a completion run from here may start,
    // end or close downloads of its own.
    for (;;) {
        Host *host = findHost(key);
        if (!host || host->waiting.empty())
            break;
        const auto idle = std::find_if(host->connections.cbegin(), host->connections.cend(),
                                       [](const Connection *c) { return c->connected && !c->download; });
        if (idle == host->connections.cend())
            break;
        std::unique_ptr<Download> next = std::move(host->waiting.front());
        host->waiting.pop_front();
        start(*idle, std::move(next));
    }
    // A connection still being opened takes the first download waiting once it is ready.
    for (;;) {
        Host *host = findHost(key);
        if (!host)
            return;
        // A connection of a request that goes once is none of the downloads'.
        const auto connecting = std::count_if(host->connections.cbegin(), host->connections.cend(),
                                              [](const Connection *c) { return !c->connected && !c->dedicated; });
        const auto shared = std::count_if(host->connections.cbegin(), host->connections.cend(),
                                          [](const Connection *c) { return !c->dedicated; });
        // Each connection being opened is counted as serving one waiting download: with 3 waiting
        // and 2 connecting one more is opened, then 3 <= 3 ends the loop. The counts are taken
        // afresh each time, as an attempt may fail at once.
        if (qsizetype(host->waiting.size()) <= connecting || shared >= connectionsPerHost)
            break;
        // Only the address is passed on. The download stays in the queue, so whichever connection
        // is free first can take it.
        openConnection(key, host->waiting.front()->url);
    }
    // Without this the map would keep an entry for each host ever asked.
    if (Host *host = findHost(key); host && host->waiting.empty() && host->connections.isEmpty())
        m_hosts.erase(key);
}

// With `once` the connection holds its download while it is still connecting, so armTimer() keeps
// to that download's deadline from the start. Without it the connection belongs to the queue and
// gets its work from dispatch().
void DownloadPool::openConnection(const QString &key, const QUrl &url, std::unique_ptr<Download> once)
{
    auto *connection = new Connection;
    connection->id = ++m_lastConnectionId;
    connection->key = key;
    connection->dedicated = bool(once);
    connection->download = std::move(once);
    const bool secure = url.scheme() == QLatin1String("https");
    QAbstractSocket *socket = secure ? new QSslSocket(this) : new QTcpSocket(this);
    // The server is reached directly: a proxy would change where requests and tokens go.
    socket->setProxy(QNetworkProxy::NoProxy);
    connection->socket = socket;
    connection->timer = new QTimer(socket);
    connection->timer->setSingleShot(true);
    m_hosts[key].connections.append(connection);
    // Connecting may fail inside the call below, which ends the connection: nothing
    // touches it after that call.
    armTimer(connection);

    // The lambdas hold a plain pointer. That works because closeConnection() disconnects the timer
    // and the socket before it deletes the connection.
    connect(connection->timer, &QTimer::timeout, this, [this, connection] { timerFired(connection); });
    auto ready = [this, connection] {
        connection->connected = true;
        // Requests are a few hundred bytes: they go at once, not after a delayed ACK.
        connection->socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        if (connection->dedicated) {
            start(connection, std::move(connection->download));
            return;
        }
        // From here the idle limit applies in place of the one for connecting, in case dispatch()
        // finds nothing for it to do.
        armTimer(connection);
        // A copy, since the connection and its string may be gone before dispatch() is done with
        // the key.
        const QString key = connection->key;
        dispatch(key);
    };
    connect(socket, &QAbstractSocket::readyRead, this, [this, connection] { readAnswer(connection); });
    // A body on its way is no silence.
    connect(socket, &QAbstractSocket::bytesWritten, this, [this, connection] {
        if (connection->download)
            armTimer(connection);
    });
    // A lost connection can bring both this signal and errorOccurred. Whichever comes first closes
    // the connection and thereby cuts off the other.
    connect(socket, &QAbstractSocket::disconnected, this,
            [this, connection] { connectionEnded(connection, QStringLiteral("Connection closed")); });
    connect(socket, &QAbstractSocket::errorOccurred, this,
            [this, connection] { connectionEnded(connection, connection->socket->errorString()); });
    const int port = url.port(defaultPort(url));
    // A secure connection is ready at encrypted(), not at connected(): a request written earlier
    // would precede the handshake's result.
    if (secure) {
        auto *ssl = static_cast<QSslSocket *>(socket);
        connect(ssl, &QSslSocket::encrypted, this, ready);
        ssl->connectToHostEncrypted(url.host(), quint16(port));
    } else {
        connect(socket, &QAbstractSocket::connected, this, ready);
        socket->connectToHost(url.host(), quint16(port));
    }
}

void DownloadPool::start(Connection *connection, std::unique_ptr<Download> download)
{
    // A download that ran out of time while waiting is never sent. A shared connection stays idle
    // for the next one, whereas a dedicated one has no further use and is closed.
    if (download->deadline.hasExpired()) {
        if (connection->dedicated)
            closeConnection(connection);
        finish(std::move(download), failed(Failure::timedOut, QStringLiteral("Operation timed out")));
        return;
    }
    connection->download = std::move(download);
    connection->resetAnswer();
    connection->buffer.clear();
    connection->parsed = 0;
    armTimer(connection);
    sendRequest(connection);
}

void DownloadPool::sendRequest(Connection *connection)
{
    Download &download = *connection->download;
    // From here on the server may have it, whatever the write says.
    download.sent = true;
    connection->socket->write(download.once ? *download.once : requestFor(download.url));
    // Out now, not when the event loop next turns.
    connection->socket->flush();
}

// One single-shot timer serves every limit: idleTimeout for a ready connection without work,
// silenceTimeout while connecting for the queue, and with a download the shorter of silenceTimeout
// and the time left to its deadline. Each call restarts it, so progress extends the silence but
// not the deadline.
void DownloadPool::armTimer(Connection *connection)
{
    if (!connection->download) {
        connection->timer->start(connection->connected ? m_options.idleTimeout : m_options.silenceTimeout);
        return;
    }
    const auto left = connection->download->deadline.remainingTimeAsDuration();
    // With a silence limit of 20 s and 5 s left until the deadline, it fires after 5 s. A deadline
    // already past gives 0, which fires at the next turn of the event loop.
    connection->timer->start(std::clamp(std::chrono::duration_cast<std::chrono::milliseconds>(left),
                                        std::chrono::milliseconds(0), m_options.silenceTimeout));
}

// The connection's state tells which limit ran out: a download fails, an attempt to connect ends
// like any other failed attempt, and an idle connection is just closed.
void DownloadPool::timerFired(Connection *connection)
{
    if (connection->download) {
        fail(connection, Failure::timedOut, QStringLiteral("Operation timed out"));
        return;
    }
    if (!connection->connected) {
        connectionEnded(connection, QStringLiteral("Connection timed out"));
        return;
    }
    const QString key = connection->key;
    closeConnection(connection);
    dispatch(key);
}

void DownloadPool::readAnswer(Connection *connection)
{
    if (!connection->download) {
        // Bytes no request asked for: the connection cannot be trusted with the next one.
        const QString key = connection->key;
        closeConnection(connection);
        dispatch(key);
        return;
    }
    connection->buffer.append(connection->socket->readAll());
    connection->answerBegun = true;
    armTimer(connection);
    parse(connection);
}

// Consumes what the buffer holds and returns when more is needed; stage and offset stay in the
// connection, so the next call resumes there. fail() and answerComplete() may delete the
// connection, so every path here returns right after calling one of them.
void DownloadPool::parse(Connection *connection)
{
    using Stage = Connection::Stage;
    Connection &c = *connection;
    const qint64 maximum = c.download->maximumBodySize;
    // The next line of the buffer, without its line end; false while it is incomplete.
    auto nextLine = [&c](QByteArrayView &line) {
        const qsizetype end = c.buffer.indexOf('\n', c.parsed);
        if (end < 0)
            return false;
        line = QByteArrayView(c.buffer).sliced(c.parsed, end - c.parsed);
        // A line may end in CRLF or in a bare LF.
        if (line.endsWith('\r'))
            line.chop(1);
        c.parsed = end + 1;
        return true;
    };
    // The next line of the header or trailer; false while it is incomplete, and once they
    // have grown past their bound (the connection is given up then).
    auto nextHeaderLine = [&c, &nextLine, this, connection](QByteArrayView &line) {
        const bool complete = nextLine(line);
        if (complete)
            c.headerBytes += line.size();
        // The buffered part of an unfinished line counts as well, so a header whose line never
        // ends is also given up.
        if (c.headerBytes + (complete ? 0 : c.buffer.size() - c.parsed) > maximumHeaderBytes) {
            fail(connection, Failure::malformed, QStringLiteral("Answer header too large"));
            return false;
        }
        return complete;
    };
    // A chunk's size line or the line end after its data: a few bytes.
    auto nextChunkLine = [&c, &nextLine, this, connection](QByteArrayView &line) {
        if (nextLine(line))
            return true;
        if (c.buffer.size() - c.parsed > 1024)
            fail(connection, Failure::malformed, QStringLiteral("Malformed chunk"));
        return false;
    };

    while (c.download) {
        QByteArrayView line;
        switch (c.stage) {
        case Stage::status: {
            if (!nextHeaderLine(line))
                return;
            // "HTTP/1.1 200 OK"
            if (!line.startsWith("HTTP/1.") || line.size() < 12 || line.at(8) != ' ') {
                fail(connection, Failure::malformed, QStringLiteral("Malformed answer"));
                return;
            }
            bool ok = false;
            // Position 7 of the line is the minor version, 8 the space and 9 to 11 the status,
            // hence the least length of 12.
            c.status = line.sliced(9, 3).toInt(&ok);
            if (!ok || c.status < 100) {
                fail(connection, Failure::malformed, QStringLiteral("Malformed answer"));
                return;
            }
            // HTTP/1.0 closes after an answer unless told otherwise, later minor versions stay
            // open. A Connection field below can change either.
            c.keepAlive = line.at(7) != '0';
            c.stage = Stage::headers;
            break;
        }
        case Stage::headers: {
            if (!nextHeaderLine(line))
                return;
            if (!line.isEmpty()) {
                const qsizetype colon = line.indexOf(':');
                if (colon <= 0)
                    continue; // not a header field (an old folded line): nothing we read
                const QByteArrayView fieldName = line.first(colon).trimmed();
                const QByteArray name = fieldName.toByteArray().toLower();
                const QByteArrayView value = line.sliced(colon + 1).trimmed();
                // Only a request made with send() gets the header fields back, with their names in
                // the server's own case.
                if (c.download->once)
                    c.headers.append({fieldName.toByteArray(), value.toByteArray()});
                if (name == "content-length") {
                    bool ok = false;
                    const qint64 length = value.toLongLong(&ok);
                    // The same length given twice is accepted. Two different ones would leave the
                    // end of the body open to doubt, and with it the start of the next answer.
                    if (!ok || length < 0 || (c.contentLength >= 0 && c.contentLength != length)) {
                        fail(connection, Failure::malformed, QStringLiteral("Malformed answer length"));
                        return;
                    }
                    c.contentLength = length;
                } else if (name == "transfer-encoding") {
                    const QList<QByteArray> codings = tokens(value);
                    // Only a final "chunked" marks the body's end by itself; after any other last
                    // coding the body runs until the connection closes. Other codings are not
                    // undone: "gzip, chunked" gives the caller gzip bytes.
                    c.chunked = !codings.isEmpty() && codings.last() == "chunked";
                    c.otherEncoding = !c.chunked;
                } else if (name == "connection") {
                    const QList<QByteArray> options = tokens(value);
                    if (options.contains("close"))
                        c.keepAlive = false;
                    else if (options.contains("keep-alive"))
                        c.keepAlive = true;
                } else if (name == "location") {
                    c.location = value.toByteArray();
                }
                continue;
            }
            // The header ends here.
            if (c.status < 200) {
                if (c.status == 101) {
                    fail(connection, Failure::malformed, QStringLiteral("Unexpected protocol switch"));
                    return;
                }
                // An interim answer ("100 Continue"): the real one follows.
                const qsizetype parsed = c.parsed;
                c.resetAnswer();
                // An interim answer counts as begun too, so connectionEnded() does not send the
                // request a second time after it.
                c.answerBegun = true;
                c.parsed = parsed;
                continue;
            }
            // These two have no body, whatever their length fields say; waiting for one would end
            // in a timeout.
            if (c.status == 204 || c.status == 304) {
                answerComplete(connection);
                return;
            }
            // Chunked comes first, so a Content-Length beside it is not used.
            if (c.chunked) {
                c.stage = Stage::chunkSize;
            } else if (c.otherEncoding || c.contentLength < 0) {
                // The body ends with the connection.
                c.keepAlive = false;
                c.stage = Stage::untilClose;
            } else {
                // Checked before reserve(), so a server's claim alone cannot make the pool set
                // aside more than the limit.
                if (c.contentLength > maximum) {
                    fail(connection, Failure::tooLarge, QStringLiteral("Answer too large"));
                    return;
                }
                c.body.reserve(c.contentLength);
                c.remaining = c.contentLength;
                c.stage = Stage::body;
                // Stage::body returns when the buffer is used up, so an empty body has to be
                // completed here or it would wait for bytes that never come.
                if (c.remaining == 0) {
                    answerComplete(connection);
                    return;
                }
            }
            break;
        }
        case Stage::body:
        case Stage::chunkData: {
            const qsizetype available = c.buffer.size() - c.parsed;
            if (available == 0) {
                c.buffer.clear();
                c.parsed = 0;
                return;
            }
            // With 10 bytes remaining and 4 in the buffer, 4 are taken and 6 remain; the next pass
            // finds the buffer used up, clears it and returns. Bytes past the end of the body stay
            // in the buffer, where answerComplete() notices them.
            const qsizetype take = qsizetype(std::min<qint64>(available, c.remaining));
            c.body.append(QByteArrayView(c.buffer).sliced(c.parsed, take));
            c.parsed += take;
            c.remaining -= take;
            if (c.remaining > 0)
                break;
            if (c.stage == Stage::chunkData) {
                c.stage = Stage::chunkEnd;
                break;
            }
            answerComplete(connection);
            return;
        }
        case Stage::chunkSize: {
            if (!nextChunkLine(line))
                return;
            // The size is hexadecimal and may be followed by an extension, which is dropped:
            // "1A;x=1" is 26 bytes.
            const qsizetype semicolon = line.indexOf(';');
            bool ok = false;
            const qint64 size = (semicolon < 0 ? line : line.first(semicolon)).trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0) {
                fail(connection, Failure::malformed, QStringLiteral("Malformed chunk"));
                return;
            }
            if (size == 0) {
                c.stage = Stage::trailers;
                break;
            }
            if (c.body.size() + size > maximum) {
                fail(connection, Failure::tooLarge, QStringLiteral("Answer too large"));
                return;
            }
            c.remaining = size;
            c.stage = Stage::chunkData;
            break;
        }
        case Stage::chunkEnd:
            if (!nextChunkLine(line))
                return;
            // Only an empty line may follow the data. Anything else means that the stated size and
            // the data disagree.
            if (!line.isEmpty()) {
                fail(connection, Failure::malformed, QStringLiteral("Malformed chunk"));
                return;
            }
            c.stage = Stage::chunkSize;
            break;
        case Stage::trailers:
            // Trailer fields are read past and dropped, but they count towards the same bound as
            // the header's lines.
            if (!nextHeaderLine(line))
                return;
            if (line.isEmpty()) {
                answerComplete(connection);
                return;
            }
            break;
        case Stage::untilClose: {
            const qsizetype available = c.buffer.size() - c.parsed;
            if (c.body.size() + available > maximum) {
                fail(connection, Failure::tooLarge, QStringLiteral("Answer too large"));
                return;
            }
            c.body.append(QByteArrayView(c.buffer).sliced(c.parsed));
            c.buffer.clear();
            c.parsed = 0;
            return;
        }
        }
    }
}

// The connection gets its next state before the completion runs, because the completion may call
// get(), send() or abortAll(). By then a reusable connection is idle, a dedicated one in good
// order is offered through m_handingOn, and any other is closed.
void DownloadPool::answerComplete(Connection *connection)
{
    std::unique_ptr<Download> download = std::move(connection->download);
    Answer answer;
    answer.arrived = true;
    answer.status = connection->status;
    answer.body = std::move(connection->body);
    answer.headers = std::move(connection->headers);
    const QByteArray location = connection->location;
    // Bytes beyond the answer were never asked for: such a connection is not reused.
    const bool clean = connection->keepAlive && connection->parsed == connection->buffer.size();
    const bool reusable = clean && !connection->dedicated;
    // Only to the next request that goes once, from within this answer's completion.
    const bool handOn = clean && connection->dedicated && !m_handingOn;
    const QString key = connection->key;
    connection->resetAnswer();
    connection->buffer.clear();
    connection->parsed = 0;
    connection->answeredBefore = true;
    if (reusable)
        armTimer(connection);
    else if (handOn)
        connection->timer->stop();
    else
        closeConnection(connection);

    if (handOn) {
        // The offer lasts for this one call: send() takes the connection out, and one still left
        // afterwards is closed.
        m_handingOn = connection;
        finish(std::move(download), std::move(answer));
        if (Connection *unused = std::exchange(m_handingOn, nullptr))
            closeConnection(unused);
        dispatch(key);
        return;
    }

    // A redirect without a Location, or in answer to send(), is not followed: it goes to the
    // caller like any other answer.
    if (isRedirect(answer.status) && !location.isEmpty() && !download->once) {
        const QUrl target = download->url.resolved(QUrl::fromEncoded(location));
        // Only a redirect that passes the two address checks is counted. Exactly maximumRedirects
        // are followed, and the next one is refused.
        QString refused;
        if (!isFetchable(target))
            refused = QStringLiteral("Redirect to an address that is not http or https");
        else if (download->url.scheme() == QLatin1String("https") && target.scheme() == QLatin1String("http"))
            refused = QStringLiteral("Insecure redirect");
        else if (++download->redirects > maximumRedirects)
            refused = QStringLiteral("Too many redirects");
        if (refused.isEmpty()) {
            download->url = target;
            enqueue(std::move(download), true);
        } else {
            finish(std::move(download), failed(Failure::refused, refused));
        }
        // enqueue() has served the target's host. This call serves the host the redirect came
        // from, which may be another one and has a connection free again.
        dispatch(key);
        return;
    }
    finish(std::move(download), std::move(answer));
    dispatch(key);
}

// Reached from the socket's signals and from a connection attempt that timed out. The download
// then completes, if its body was to end with the connection, or is retried or fails; without one,
// a failed attempt to connect takes the first waiting download with it.
void DownloadPool::connectionEnded(Connection *connection, const QString &error)
{
    const QString key = connection->key;
    // What arrived before the end is read first: it may finish the answer.
    if (connection->download && connection->socket->bytesAvailable() > 0) {
        const quint64 id = connection->id;
        readAnswer(connection);
        // Reading may have finished the answer and deleted the connection, so it is looked up by
        // id. If it is still there, its download may be done all the same, and then only the
        // closing is left.
        connection = liveConnection(key, id);
        if (!connection)
            return;
    }
    std::unique_ptr<Download> download = std::move(connection->download);
    const bool wasConnected = connection->connected;
    const bool answerBegun = connection->answerBegun;
    const bool answeredBefore = connection->answeredBefore;
    const bool untilClose = connection->stage == Connection::Stage::untilClose;
    // Taken out before closeConnection(), which deletes the connection and all it holds.
    Answer answer;
    answer.arrived = true;
    answer.status = connection->status;
    answer.body = std::move(connection->body);
    answer.headers = std::move(connection->headers);
    const QAbstractSocket::SocketError socketError = connection->socket->error();
    closeConnection(connection);
    const Failure failure = failureOf(socketError, wasConnected);

    if (download) {
        // error() also gives UnknownSocketError while no error has been set, so a close without
        // one counts as the server's.
        const bool endedByServer =
            socketError == QAbstractSocket::RemoteHostClosedError || socketError == QAbstractSocket::UnknownSocketError;
        // Only a plain close marks the end of such a body. After a reset or another error it may
        // have been cut short, so the download fails.
        if (untilClose && endedByServer) {
            finish(std::move(download), std::move(answer));
        } else if (answeredBefore && !answerBegun && !download->retried && !download->once) {
            // The server closed a kept-alive connection as the request went out.
            download->retried = true;
            // It goes to the front and gets one new attempt; a second loss fails it. A request
            // from send() is left out, as the server may have acted on it already.
            enqueue(std::move(download), true);
            return;
        } else {
            finish(std::move(download), failed(failure, error));
        }
    } else if (!wasConnected) {
        // The connection was opened for the first download waiting: it fails with it, so
        // a host that cannot be reached is not tried for ever. The next attempt waits for
        // the event loop, so a host that refuses at once is not tried in a deep recursion.
        if (Host *host = findHost(key); host && !host->waiting.empty()) {
            std::unique_ptr<Download> first = std::move(host->waiting.front());
            host->waiting.pop_front();
            finish(std::move(first), failed(failure, error));
        }
        // `this` as the context drops the queued call if the pool is destroyed first.
        QMetaObject::invokeMethod(this, [this, key] { dispatch(key); }, Qt::QueuedConnection);
        return;
    }
    dispatch(key);
}

// The connection is given up along with the answer, since its place in the byte stream is no use
// to a next request. It is closed before the completion runs, so a new download started there does
// not meet it.
void DownloadPool::fail(Connection *connection, Failure failure, const QString &error)
{
    const QString key = connection->key;
    std::unique_ptr<Download> download = std::move(connection->download);
    closeConnection(connection);
    if (download)
        finish(std::move(download), failed(failure, error));
    dispatch(key);
}

// Deletes the connection: callers copy the key and whatever else they still need beforehand.
void DownloadPool::closeConnection(Connection *connection)
{
    if (m_handingOn == connection)
        m_handingOn = nullptr;
    if (Host *host = findHost(connection->key))
        host->connections.removeOne(connection);
    QAbstractSocket *socket = connection->socket;
    // Signals are cut before abort(), which would otherwise lead back through connectionEnded() to
    // this same connection.
    socket->disconnect();
    connection->timer->disconnect();
    connection->timer->stop();
    socket->abort();
    // Possibly inside one of its own signals.
    socket->deleteLater();
    delete connection;
}

// Owns the download until its completion has returned. Callers such as fail() go on to dispatch()
// afterwards, so a completion must not delete the pool.
void DownloadPool::finish(std::unique_ptr<Download> download, Answer answer)
{
    answer.requestSent = download->sent;
    if (download->completion)
        download->completion(std::move(answer));
}

} // namespace http
