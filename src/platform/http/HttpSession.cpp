/*
 * Turns a request into a transfer for a pool, and the pool's answer into a response or an error
 * handed to the caller's completion. start() builds the transfer with prepare() and gives it to
 * the pool; the answer returns through responseOf() to finished(), which checks the status and
 * sends failures to fail(). There a retrier, if set, may have start() run again with the same
 * shared Pending. Callbacks hold the session by QPointer, so a completion still outstanding when
 * the session is destroyed is dropped, not called.
 */
#include "platform/http/HttpSession.h"

#include "platform/http/TransferPool.h"

#include <QLocale>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>

namespace http {

// Shared by the callbacks of an attempt and handed on to the next, so the request and its
// completion outlive the pool call and any wait before a retry.
struct Session::Pending {
    HttpRequest request;
    Completion done;
};

Session::Session(SessionConfiguration configuration, QObject *parent)
    : QObject(parent), m_configuration(std::move(configuration))
{
}

TransferPool *Session::pool()
{
    // Created on first use, so the options are read from the configuration at that moment and stay
    // with the pool. As a child object it is deleted with the session.
    if (!m_pool)
        m_pool = new TransferPool(transferOptions(), this);
    return m_pool;
}

namespace {
// The languages a browser asks for in the system's locale, as every request of the app
// has always said them.
QByteArray acceptLanguage()
{
    QLocale locale = QLocale::system();
    // The C locale names no real language, so it is replaced: the header becomes "en-US,*".
    if (locale == QLocale::c())
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QString value;
    if (locale.language() == QLocale::C)
        value = QStringLiteral("en,*");
    else if (locale.language() == QLocale::English)
        value = locale.name() + QStringLiteral(",*");
    else
        value = locale.name() + QStringLiteral(",en,*");
    // Qt writes locale names with an underscore, the header needs a hyphen: "de_DE,en,*" becomes
    // "de-DE,en,*".
    return value.replace(QLatin1Char('_'), QLatin1Char('-')).toLatin1();
}

// HTTP field names ignore case, so a "user-agent" set by a caller also counts and keeps prepare()
// from adding a second one.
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

// A connection that broke or fell silent before the request went out on it never carried
// anything to the server: the server could not be reached at all. Orders that failed so
// are known not to be placed.
int unsentAsUnreached(int code, bool requestSent)
{
    // A time-out with nothing sent becomes cannotConnectToHost, while the same time-out after
    // sending stays timedOut, since the server may have acted on it. Codes that already name their
    // cause, such as cannotFindHost, pass unchanged.
    if (!requestSent && (code == ErrorCode::timedOut || code == ErrorCode::networkConnectionLost || code == ErrorCode::unknown))
        return ErrorCode::cannotConnectToHost;
    return code;
}

int errorCodeOf(TransferPool::Failure failure)
{
    using Failure = TransferPool::Failure;
    switch (failure) {
    case Failure::timedOut:
        return ErrorCode::timedOut;
    case Failure::cannotConnect:
        return ErrorCode::cannotConnectToHost;
    case Failure::hostNotFound:
        return ErrorCode::cannotFindHost;
    case Failure::secureConnection:
        return ErrorCode::secureConnectionFailed;
    case Failure::connectionLost:
        return ErrorCode::networkConnectionLost;
    case Failure::cancelled:
        return ErrorCode::cancelled;
    case Failure::refused:
        return ErrorCode::unsupportedURL;
    case Failure::redirectRefused:
        return ErrorCode::redirectRefused;
    case Failure::tooLarge:
        return ErrorCode::dataLengthExceedsMaximum;
    case Failure::malformed:
        return ErrorCode::cannotParseResponse;
    case Failure::none:
        break;
    }
    return ErrorCode::unknown;
}

// The outcome of one request in the terms of the session.
RawResponse responseOf(TransferPool::Answer answer, qint64 bodyCap, bool followsRedirects)
{
    RawResponse response;
    response.body = QByteArray();
    // Tested first so that the message can name the limit that applied to this request.
    if (answer.failure == TransferPool::Failure::tooLarge) {
        response.error = HttpError::transportFailure(ErrorCode::dataLengthExceedsMaximum,
                                                     QStringLiteral("the answer is larger than %1 bytes").arg(bodyCap));
    } else if (answer.failure == TransferPool::Failure::redirectRefused
               || (answer.arrived && !followsRedirects && answer.status >= 300 && answer.status < 400)) {
        // Never followed (see Session::start()): what the server did with it is unknown.
        response.error = HttpError::transportFailure(ErrorCode::redirectRefused,
                                                     QStringLiteral("the server redirected the request"));
    } else if (answer.arrived) {
        // The status is set in this branch alone, so a redirect or transport failure reaches the
        // retrier without one.
        response.statusCode = answer.status;
        response.headers = std::move(answer.headers);
        response.body = std::move(answer.body);
    } else {
        const int code = unsentAsUnreached(errorCodeOf(answer.failure), answer.requestSent);
        // Taken from the failure and not from the code, because unsentAsUnreached() may have
        // turned a time-out into cannotConnectToHost. The flag and the message still tell the two
        // apart.
        const bool timedOut = answer.failure == TransferPool::Failure::timedOut;
        response.error = HttpError::transportFailure(
            code, code == ErrorCode::timedOut ? QStringLiteral("the request timed out")
                  : timedOut              ? QStringLiteral("the request timed out before any of it went out")
                                          : answer.error);
        response.error->timedOut = timedOut;
    }
    return response;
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
    // A request that cannot be encoded never reaches the pool or the retrier: its completion runs
    // here, before dataRequest() returns.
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

TransferPool::Request Session::prepare(const HttpRequest &request) const
{
    QNetworkRequest outgoing(request.url);
    // The order sets precedence, as setRawHeader() replaces a field of the same name: the
    // request's fields override the configuration's, and its content type overrides both.
    for (const auto &[name, value] : m_configuration.additionalHeaders)
        outgoing.setRawHeader(name, value);
    for (const auto &[name, value] : request.headers)
        outgoing.setRawHeader(name, value);
    if (!request.contentType.isEmpty())
        outgoing.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    // The adapter comes last, so it sees the merged fields and may change the address too. It runs
    // again for each retry, which lets it supply fresh values.
    if (m_adapter)
        outgoing = m_adapter->adaptRequest(outgoing);

    TransferPool::Request transfer;
    transfer.method = methodName(request.method);
    transfer.url = outgoing.url();
    transfer.body = request.body;
    transfer.maximumBodySize = bodyCapOf(request);
    // The request's own fields (the configuration's, the request's, its content type, the
    // adapter's), then those a browser adds. An order's answer is read as the server sends
    // it; any other may come compressed.
    const QList<QByteArray> names = outgoing.rawHeaderList();
    transfer.headers.reserve(names.size() + 3);
    for (const QByteArray &name : names)
        transfer.headers.append({name, outgoing.rawHeader(name)});
    if (!hasField(transfer.headers, "Connection"))
        transfer.headers.append({QByteArray("Connection"), QByteArray("Keep-Alive")});
    if (!hasField(transfer.headers, "Accept-Language")) {
        // Worked out once per process; a later change of the system's locale is not picked up.
        static const QByteArray languages = acceptLanguage();
        transfer.headers.append({QByteArray("Accept-Language"), languages});
    }
    if (!hasField(transfer.headers, "User-Agent"))
        transfer.headers.append({QByteArray("User-Agent"), QByteArray("Mozilla/5.0")});
    transfer.acceptCompressed = !request.sendOnce;
    return transfer;
}

TransferPool::Options Session::transferOptions() const
{
    TransferPool::Options options;
    options.limits.maximumBodySize = m_configuration.maximumBodySize;
    options.limits.totalTimeout = m_configuration.totalTimeout;
    options.silenceTimeout = m_configuration.timeout;
    // Connecting may not outlast the permitted silence: with 30 s for connecting and 10 s of
    // silence, the limit is 10 s.
    options.connectTimeout = std::min(m_configuration.connectionTimeout, m_configuration.timeout);
    return options;
}

void Session::start(std::shared_ptr<Pending> pending)
{
    const HttpRequest &request = pending->request;
    TransferPool::Request transfer = prepare(request);

    QPointer<Session> self(this);
    const qint64 bodyCap = bodyCapOf(request);
    // Only a GET follows a redirect, within its origin (the pool sees to it): an order
    // posted again to wherever a 307 or 308 points could be placed there while this
    // request still reports a failure, and the retry then places it twice.
    const bool follows = request.method == Method::get && request.body.isEmpty() && !request.sendOnce;
    // Holding `pending` here keeps the request alive until the answer comes. `follows` merely
    // decides whether an arrived 3xx is reported as a refused redirect or as an ordinary answer.
    auto finished = [self, pending, bodyCap, follows](TransferPool::Answer answer) {
        if (self)
            self->finished(pending, responseOf(std::move(answer), bodyCap, follows));
    };
    if (request.sendOnce)
        pool()->send(std::move(transfer), std::move(finished));
    else
        pool()->request(std::move(transfer), std::move(finished));
}

void Session::finished(std::shared_ptr<Pending> pending, RawResponse response)
{
    if (!response.error && response.statusCode) {
        // An empty list accepts any status. With 200 and 201 listed, a 404 gains an error but
        // keeps its status, headers and body for the retrier and the completion.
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

// Requires response.error to be set, as it is dereferenced below.
void Session::fail(std::shared_ptr<Pending> pending, RawResponse response)
{
    if (!m_retrier) {
        pending->done(response);
        return;
    }
    QPointer<Session> self(this);
    // Shared between copies of the callback, so a retrier that calls back twice can neither
    // complete the request twice nor start two attempts.
    auto called = std::make_shared<bool>(false);
    // Copied out first, because the response is moved into the callback within the same call that
    // passes these.
    const HttpError error = *response.error;
    const std::optional<int> status = response.statusCode;
    // No attempts are counted here and sendOnce is not looked at: whether and how often a request
    // goes again rests with the retrier.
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
            // A negative delay counts as zero and fractions of a millisecond are cut: 0.25 s gives
            // 250 ms.
            const auto delay = std::chrono::milliseconds(qint64(std::max(0.0, delaySeconds) * 1000.0));
            // Even a zero delay waits for the event loop, so start() never runs inside the
            // retrier's call. With the session as context, the timer does not fire once it is
            // gone.
            QTimer::singleShot(delay, self, [self, pending] {
                if (self)
                    self->start(pending);
            });
        });
}

}
