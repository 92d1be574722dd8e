#include "platform/http/HttpSession.h"

#include "platform/http/DownloadPool.h"

#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>

namespace http {

namespace {
// Set on a reply once its request has gone out on a connection.
constexpr char requestSentProperty[] = "velmoRequestSent";

// The body of one reply as far as it has come, taken out of the reply as it arrives, a
// slice at a time with the event loop turning in between: copying megabytes (the
// catalogue) in one go would hold the main thread for most of a second. The
// reply's end is handed on once everything it brought has been taken.
//
// Memory stays within the body's cap. The body never grows past it: a slice that would
// pass it refuses the answer there (Qt reports its progress only every tenth of a
// second, time enough for a fast server to send a hundred megabytes). And Qt reads
// from the connection only a few slices ahead of what has been taken: left alone it
// reads as fast as the server sends and queues it all.
class BodyCollector : public QObject {
public:
    static constexpr qint64 sliceBytes = 256 * 1024;
    static constexpr qint64 readAheadBytes = 4 * sliceBytes;

    // `refuse` is told the size a slice would bring the body to, past the cap.
    BodyCollector(QNetworkReply *reply, qint64 maximumBodySize, std::function<void(qint64 size)> refuse)
        : QObject(reply), m_reply(reply), m_maximumBodySize(maximumBodySize), m_refuse(std::move(refuse))
    {
        setObjectName(name());
        reply->setReadBufferSize(readAheadBytes);
        // A request with a body is handed to Qt's network thread only once the event
        // loop turns, and a read limit set before that is lost: it is set again then,
        // still before any answer can arrive.
        QMetaObject::invokeMethod(reply, [reply] { reply->setReadBufferSize(readAheadBytes); }, Qt::QueuedConnection);
        connect(reply, &QNetworkReply::readyRead, this, [this] { drain(); });
    }
    static QString name() { return QStringLiteral("bodyCollector"); }

    QByteArray body;

    // `ended` runs once the reply has finished and its body has been taken.
    void whenDrained(std::function<void()> ended)
    {
        m_ended = std::move(ended);
        drain();
    }

private:
    void drain()
    {
        m_queued = false;
        takeSlice();
        if (m_reply->isOpen() && m_reply->bytesAvailable() > 0) {
            if (!m_queued) {
                m_queued = true;
                QMetaObject::invokeMethod(this, [this] { drain(); }, Qt::QueuedConnection);
            }
            return;
        }
        if (m_ended)
            std::exchange(m_ended, {})();
    }

    void takeSlice()
    {
        if (!m_reply->isOpen())
            return;
        const qint64 available = std::min(m_reply->bytesAvailable(), sliceBytes);
        if (available <= 0)
            return;
        const qsizetype at = body.size();
        if (at + available > m_maximumBodySize) {
            m_refuse(at + available);
            return;
        }
        if (body.isEmpty()) {
            const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            if (length > 0 && length <= m_maximumBodySize)
                body.reserve(qsizetype(length));
        }
        // Straight into the body, without a copy of each piece in between; doubling,
        // but never past the cap.
        const qsizetype needed = at + qsizetype(available);
        if (body.capacity() < needed)
            body.reserve(std::min<qsizetype>(std::max<qsizetype>(body.capacity() * 2, needed), m_maximumBodySize));
        body.resize(needed);
        const qint64 read = m_reply->read(body.data() + at, available);
        body.resize(at + qsizetype(std::max<qint64>(read, 0)));
    }

    QNetworkReply *m_reply;
    qint64 m_maximumBodySize;
    std::function<void(qint64)> m_refuse;
    bool m_queued = false;
    std::function<void()> m_ended;
};
}

struct Session::Pending {
    HttpRequest request;
    Completion done;
};

namespace {
QNetworkAccessManager *makeManager(QObject *parent)
{
    auto *manager = new QNetworkAccessManager(parent);
    // The server is reached directly; a proxy picked up from the environment would
    // change where the token goes.
    manager->setProxy(QNetworkProxy::NoProxy);
    // A redirect to another scheme, host or port would take the bearer token there.
    manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    return manager;
}
}

Session::Session(SessionConfiguration configuration, QObject *parent)
    : QObject(parent), m_configuration(std::move(configuration)), m_manager(makeManager(this))
{
}

DownloadPool *Session::oncePool()
{
    if (!m_oncePool) {
        DownloadPool::Options options;
        options.limits.maximumBodySize = m_configuration.maximumBodySize;
        options.limits.totalTimeout = m_configuration.totalTimeout;
        options.silenceTimeout = m_configuration.timeout;
        m_oncePool = new DownloadPool(options, this);
    }
    return m_oncePool;
}

namespace {
// The languages Qt's client asks for, so that a request sent once reads to the server as
// every other request of the app does.
QByteArray acceptLanguage()
{
    QLocale locale = QLocale::system();
    if (locale == QLocale::c())
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QString value;
    if (locale.language() == QLocale::C)
        value = QStringLiteral("en,*");
    else if (locale.language() == QLocale::English)
        value = locale.name() + QStringLiteral(",*");
    else
        value = locale.name() + QStringLiteral(",en,*");
    return value.replace(QLatin1Char('_'), QLatin1Char('-')).toLatin1();
}

bool hasField(const HeaderList &fields, QByteArrayView name)
{
    return std::any_of(fields.cbegin(), fields.cend(),
                       [name](const auto &field) { return field.first.compare(name, Qt::CaseInsensitive) == 0; });
}

QByteArray methodName(Method method)
{
    switch (method) {
    case Method::get:
        return "GET";
    case Method::post:
        return "POST";
    case Method::delete_:
        return "DELETE";
    }
    return "GET";
}
}

Session::~Session() = default;

void Session::send(const HttpRequest &request, Completion done)
{
    auto pending = std::make_shared<Pending>();
    pending->request = request;
    pending->done = std::move(done);
    start(std::move(pending));
}

void Session::dataRequest(const QUrl &url, Method method, const QVariantMap &parameters,
                          ParameterEncoding encoding, QList<int> acceptableStatusCodes,
                          Completion done, QByteArray marker)
{
    auto encoded = encodeRequest(url, method, parameters, encoding);
    if (auto *error = std::get_if<HttpError>(&encoded)) {
        RawResponse response;
        response.body = QByteArray();
        response.error = *error;
        done(response);
        return;
    }
    HttpRequest request = std::get<HttpRequest>(std::move(encoded));
    request.acceptableStatusCodes = std::move(acceptableStatusCodes);
    request.marker = std::move(marker);
    send(request, std::move(done));
}

void Session::start(std::shared_ptr<Pending> pending)
{
    const HttpRequest &request = pending->request;
    QNetworkRequest outgoing(request.url);
    for (const auto &[name, value] : m_configuration.additionalHeaders)
        outgoing.setRawHeader(name, value);
    for (const auto &[name, value] : request.headers)
        outgoing.setRawHeader(name, value);
    if (!request.contentType.isEmpty())
        outgoing.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    if (m_adapter)
        outgoing = m_adapter->adaptRequest(outgoing);
    // Only a GET follows a redirect. Qt would send an order's POST again, body and
    // all, to wherever a 307 or 308 points: the order could be placed there while
    // this request still reports a failure, and the retry then places it twice.
    if (request.method != Method::get)
        outgoing.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (request.sendOnce) {
        startOnce(std::move(pending), outgoing);
        return;
    }
    QNetworkAccessManager *manager = m_manager;

    QNetworkReply *reply = nullptr;
    switch (request.method) {
    case Method::get:
        reply = request.body.isEmpty() ? manager->get(outgoing)
                                       : manager->sendCustomRequest(outgoing, "GET", request.body);
        break;
    case Method::post:
        // Without a body Qt would add a form content type the request does not have.
        reply = request.body.isEmpty() ? manager->sendCustomRequest(outgoing, "POST")
                                       : manager->post(outgoing, request.body);
        break;
    case Method::delete_:
        // A body (the draft deletion sends one) needs the custom form of the request.
        reply = request.body.isEmpty() ? manager->deleteResource(outgoing)
                                       : manager->sendCustomRequest(outgoing, "DELETE", request.body);
        break;
    }

    // The time-out counts silence, as the platform's request time-out does: every
    // byte that moves restarts it.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setInterval(m_configuration.timeout);
    auto outcome = std::make_shared<ReplyOutcome>();
    connect(timer, &QTimer::timeout, reply, [reply, outcome] {
        outcome->timedOut = true;
        reply->abort();
    });
    connect(reply, &QNetworkReply::uploadProgress, timer, qOverload<>(&QTimer::start));
    connect(reply, &QNetworkReply::downloadProgress, timer, qOverload<>(&QTimer::start));
    // Silence alone does not bound a request: a server sending a byte now and then
    // would keep it going for ever.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply, outcome] {
        outcome->timedOut = true;
        reply->abort();
    });
    deadline->start(m_configuration.totalTimeout);
    const qint64 maximumBodySize = bodyCapOf(request);
    auto refuseOversize = [reply, outcome, maximumBodySize](qint64 size) {
        if (size > maximumBodySize && !outcome->tooLarge) {
            outcome->tooLarge = true;
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, refuseOversize] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            refuseOversize(length.toLongLong());
    });
    connect(reply, &QNetworkReply::downloadProgress, reply,
            [refuseOversize](qint64 received, qint64 total) { refuseOversize(std::max(received, total)); });
    auto *collected = new BodyCollector(reply, maximumBodySize, refuseOversize);
    connect(reply, &QNetworkReply::redirected, reply, [outcome] { outcome->redirected = true; });
    connect(reply, &QNetworkReply::requestSent, reply, [reply] { reply->setProperty(requestSentProperty, true); });
    connect(reply, &QNetworkReply::finished, this, [this, pending, reply, outcome, collected] {
        QPointer<Session> self(this);
        collected->whenDrained([self, pending, reply, outcome] {
            if (self)
                self->finished(pending, reply, *outcome);
        });
    });
    timer->start();
}

namespace {
// A connection that broke or fell silent before the request went out on it never carried
// anything to the server: the server could not be reached at all. Orders that failed so
// are known not to be placed.
int unsentAsUnreached(int code, bool requestSent)
{
    if (!requestSent && (code == ErrorCode::timedOut || code == ErrorCode::networkConnectionLost || code == ErrorCode::unknown))
        return ErrorCode::cannotConnectToHost;
    return code;
}

// The outcome of a request that went once, in the terms of every other request.
RawResponse responseOf(DownloadPool::Answer answer, qint64 bodyCap)
{
    using Failure = DownloadPool::Failure;
    RawResponse response;
    response.body = QByteArray();
    if (answer.failure == Failure::tooLarge) {
        response.error = HttpError::transportFailure(ErrorCode::dataLengthExceedsMaximum,
                                                     QStringLiteral("the answer is larger than %1 bytes").arg(bodyCap));
    } else if (answer.arrived && answer.status >= 300 && answer.status < 400) {
        // Never followed (see Session::start()): what the server did with it is unknown.
        response.error = HttpError::transportFailure(ErrorCode::redirectRefused,
                                                     QStringLiteral("the server redirected the request"));
    } else if (answer.arrived) {
        response.statusCode = answer.status;
        response.headers = std::move(answer.headers);
        response.body = std::move(answer.body);
    } else {
        int code = ErrorCode::unknown;
        switch (answer.failure) {
        case Failure::timedOut:
            code = ErrorCode::timedOut;
            break;
        case Failure::cannotConnect:
            code = ErrorCode::cannotConnectToHost;
            break;
        case Failure::hostNotFound:
            code = ErrorCode::cannotFindHost;
            break;
        case Failure::secureConnection:
            code = ErrorCode::secureConnectionFailed;
            break;
        case Failure::connectionLost:
            code = ErrorCode::networkConnectionLost;
            break;
        case Failure::cancelled:
            code = ErrorCode::cancelled;
            break;
        case Failure::refused:
            code = ErrorCode::unsupportedURL;
            break;
        case Failure::none:
        case Failure::tooLarge:
        case Failure::malformed:
            break;
        }
        code = unsentAsUnreached(code, answer.requestSent);
        response.error = HttpError::transportFailure(
            code, code == ErrorCode::timedOut ? QStringLiteral("the request timed out") : answer.error);
    }
    return response;
}
}

void Session::startOnce(std::shared_ptr<Pending> pending, const QNetworkRequest &outgoing)
{
    const HttpRequest &request = pending->request;
    DownloadPool::OnceRequest once;
    once.method = methodName(request.method);
    once.url = request.url;
    once.body = request.body;
    once.maximumBodySize = bodyCapOf(request);
    // The fields as Qt's client writes them: the request's own (the configuration's, the
    // request's, its content type, the adapter's), then those Qt adds, less the compressions
    // it would undo for us (an answer is read as the server sends it).
    const QList<QByteArray> names = outgoing.rawHeaderList();
    once.headers.reserve(names.size() + 4);
    for (const QByteArray &name : names)
        once.headers.append({name, outgoing.rawHeader(name)});
    if (!request.body.isEmpty() && !hasField(once.headers, "Content-Length"))
        once.headers.append({QByteArray("Content-Length"), QByteArray::number(request.body.size())});
    if (!hasField(once.headers, "Connection"))
        once.headers.append({QByteArray("Connection"), QByteArray("Keep-Alive")});
    if (!hasField(once.headers, "Accept-Language")) {
        static const QByteArray languages = acceptLanguage();
        once.headers.append({QByteArray("Accept-Language"), languages});
    }
    if (!hasField(once.headers, "User-Agent"))
        once.headers.append({QByteArray("User-Agent"), QByteArray("Mozilla/5.0")});
    QPointer<Session> self(this);
    const qint64 bodyCap = bodyCapOf(request);
    oncePool()->send(std::move(once), [self, pending, bodyCap](DownloadPool::Answer answer) {
        if (self)
            self->onceFinished(pending, responseOf(std::move(answer), bodyCap));
    });
}

void Session::onceFinished(std::shared_ptr<Pending> pending, RawResponse response)
{
    if (!response.error && response.statusCode) {
        const QList<int> &acceptable = pending->request.acceptableStatusCodes;
        if (!acceptable.isEmpty() && !acceptable.contains(*response.statusCode))
            response.error = HttpError::statusRejection(*response.statusCode);
    }
    if (response.error)
        fail(std::move(pending), std::move(response));
    else
        pending->done(response);
}

qint64 Session::bodyCapOf(const HttpRequest &request) const
{
    return request.maximumBodySize.value_or(m_configuration.maximumBodySize);
}

void Session::finished(std::shared_ptr<Pending> pending, QNetworkReply *reply, const ReplyOutcome &outcome)
{
    reply->deleteLater();
    const bool timedOut = outcome.timedOut;
    RawResponse response;
    if (outcome.tooLarge) {
        response.body = QByteArray();
        response.error = HttpError::transportFailure(
            ErrorCode::dataLengthExceedsMaximum,
            QStringLiteral("the answer is larger than %1 bytes").arg(bodyCapOf(pending->request)));
        fail(std::move(pending), std::move(response));
        return;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A request other than a GET that was sent elsewhere has no answer here: what the
    // server did with it is unknown, and nothing went on to the new address.
    const int statusCode = status.isValid() ? status.toInt() : 0;
    const bool redirectedElsewhere = outcome.redirected || (statusCode >= 300 && statusCode < 400);
    if (redirectedElsewhere && pending->request.method != Method::get) {
        response.body = QByteArray();
        response.error = HttpError::transportFailure(ErrorCode::redirectRefused,
                                                     QStringLiteral("the server redirected the request"));
        fail(std::move(pending), std::move(response));
        return;
    }
    const QNetworkReply::NetworkError networkError = reply->error();
    // Qt reports an HTTP error status as a reply error too (a 400 as an invalid
    // operation); only a reply without a status (or one cut off in transit) is a
    // transport failure.
    const bool protocolStatusError = networkError == QNetworkReply::NoError
        || (networkError >= QNetworkReply::ContentAccessDenied && networkError <= QNetworkReply::UnknownServerError
            && networkError != QNetworkReply::ProtocolUnknownError
            && networkError != QNetworkReply::ProtocolFailure);
    if (status.isValid() && !timedOut && protocolStatusError) {
        response.statusCode = status.toInt();
        response.headers = reply->rawHeaderPairs();
        QByteArray body;
        if (QObject *child = reply->findChild<QObject *>(BodyCollector::name(), Qt::FindDirectChildrenOnly))
            body = std::exchange(static_cast<BodyCollector *>(child)->body, {});
        // Whatever came after the last slice (nothing, as a rule).
        body.append(reply->readAll());
        response.body = std::move(body);
        const QList<int> &acceptable = pending->request.acceptableStatusCodes;
        if (!acceptable.isEmpty() && !acceptable.contains(*response.statusCode))
            response.error = HttpError::statusRejection(*response.statusCode);
    } else {
        response.body = QByteArray();
        const int code = unsentAsUnreached(timedOut ? ErrorCode::timedOut : transportErrorCode(networkError),
                                           reply->property(requestSentProperty).toBool());
        response.error = HttpError::transportFailure(code, timedOut ? QStringLiteral("the request timed out")
                                                                    : reply->errorString());
    }

    if (response.error)
        fail(std::move(pending), std::move(response));
    else
        pending->done(response);
}

void Session::fail(std::shared_ptr<Pending> pending, RawResponse response)
{
    if (!m_retrier) {
        pending->done(response);
        return;
    }
    QPointer<Session> self(this);
    auto called = std::make_shared<bool>(false);
    const HttpError error = *response.error;
    const std::optional<int> status = response.statusCode;
    m_retrier->shouldRetryRequest(
        pending->request, error, status,
        [self, pending, response = std::move(response), called](bool retry, double delaySeconds) {
            if (*called)
                return;
            *called = true;
            if (!self)
                return;
            if (!retry) {
                pending->done(response);
                return;
            }
            const auto delay = std::chrono::milliseconds(qint64(std::max(0.0, delaySeconds) * 1000.0));
            QTimer::singleShot(delay, self, [self, pending] {
                if (self)
                    self->start(pending);
            });
        });
}

int transportErrorCode(int networkError)
{
    switch (QNetworkReply::NetworkError(networkError)) {
    case QNetworkReply::TimeoutError:
        return ErrorCode::timedOut;
    case QNetworkReply::ConnectionRefusedError:
        return ErrorCode::cannotConnectToHost;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ContentReSendError:
        return ErrorCode::networkConnectionLost;
    case QNetworkReply::HostNotFoundError:
        return ErrorCode::cannotFindHost;
    case QNetworkReply::OperationCanceledError:
        return ErrorCode::cancelled;
    case QNetworkReply::SslHandshakeFailedError:
        return ErrorCode::secureConnectionFailed;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return ErrorCode::notConnectedToInternet;
    case QNetworkReply::ProtocolUnknownError:
        return ErrorCode::unsupportedURL;
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError:
        return ErrorCode::redirectRefused;
    default:
        return ErrorCode::unknown;
    }
}

}
