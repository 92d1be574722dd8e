#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>
#include <variant>

namespace http {

// delete_: DELETE (the bare word is the language's).
enum class Method { get, post, delete_ };

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// Longest silence on a connection before a request or a download fails as timed out:
// the same for the REST client, the background uploads and the document downloads.
inline constexpr std::chrono::seconds requestTimeout{120};

// Largest answer body of an ordinary request: a login, an order's answer, a list of
// orders (some 300 bytes an order), a search. A few megabytes, so that the answers of
// every connection at once stay well below what one catalogue may take.
inline constexpr qint64 maximumAnswerBodySize = qint64(8) * 1024 * 1024;
// Largest catalogue, document or published file (a picture, a font): well above the
// largest catalogue a server sends.
inline constexpr qint64 maximumFileBodySize = qint64(64) * 1024 * 1024;

// What every request of one session shares. The REST client swaps it whole (a
// background upload runs with its own identifier), so it is a plain value.
struct SessionConfiguration {
    // Longest silence on the connection before the request fails as timed out.
    std::chrono::milliseconds timeout{requestTimeout};
    // Longest wait for a connection to the server ready to carry the request, be it one
    // that other requests hold or one being opened: a few seconds, after which the request
    // fails with nothing of it sent, as an unreachable server's does, instead of waiting
    // its whole time-out behind answers a slow server drips.
    std::chrono::milliseconds connectionTimeout{std::chrono::seconds(8)};
    HeaderList additionalHeaders;
    // Empty for the foreground session; a background session carries its name.
    QString identifier;
    // Longest a request may take in all, however steadily its answer trickles in.
    std::chrono::milliseconds totalTimeout{std::chrono::minutes(5)};
    // Largest answer body taken unless a request asks for more (the catalogue); a
    // larger one fails the request instead of filling the memory.
    qint64 maximumBodySize = maximumAnswerBodySize;
};

// Numeric codes of the failures that come before or instead of an answer, in the
// manner of the URL-loading codes the server's other clients report.
namespace ErrorCode {
inline constexpr int unknown = -1;
inline constexpr int cancelled = -999;
inline constexpr int timedOut = -1001;
inline constexpr int unsupportedURL = -1002;
inline constexpr int cannotFindHost = -1003;
inline constexpr int cannotConnectToHost = -1004;
inline constexpr int networkConnectionLost = -1005;
inline constexpr int notConnectedToInternet = -1009;
inline constexpr int cannotParseResponse = -1017;
// The answer of a request that must not be redirected came from elsewhere.
inline constexpr int redirectRefused = -1010;
inline constexpr int dataLengthExceedsMaximum = -1103;
inline constexpr int secureConnectionFailed = -1200;
}

struct HttpError {
    enum class Kind {
        statusRejected, // an answer arrived with a status the request does not accept
        transport,      // no answer: time-out, refused connection, TLS failure ...
        decoding,       // an accepted answer whose body is not the expected record
        encoding,       // the request could not be built (parameters not encodable)
    };
    Kind kind = Kind::transport;
    // statusRejected: the HTTP status; otherwise one of ErrorCode.
    int code = ErrorCode::unknown;
    QString description;
    // A transport failure that was a time-out. One that came before anything of the
    // request went out has the code of a server not reached (cannotConnectToHost): nothing
    // reached it. The rep is still told it took too long.
    bool timedOut = false;

    bool isStatusRejection() const { return kind == Kind::statusRejected; }
    QString toString() const;

    static HttpError statusRejection(int status);
    static HttpError transportFailure(int code, const QString &description);
    static HttpError decodingFailure(const QString &description);
    static HttpError encodingFailure(const QString &description);
};

// One request as the session sends it (parameters already encoded).
struct HttpRequest {
    QUrl url;
    Method method = Method::get;
    HeaderList headers;
    QByteArray body;      // sent when non-empty
    QByteArray contentType;
    // Statuses counted as success; empty accepts any answer.
    QList<int> acceptableStatusCodes;
    // Free tag that hooks may read to tell one kind of request apart.
    QByteArray marker;
    // Largest answer body taken for this request; absent: the session's.
    std::optional<qint64> maximumBodySize;
    // An order: its body reaches the server at most once per send (the transport never
    // sends it again, whatever becomes of its connection), on a connection of its own
    // that no earlier request left open (or, for the next order of a chain sent from
    // the previous one's answer, the connection that answer has just come on: see
    // TransferPool::send). The retry hook may still repeat it.
    bool sendOnce = false;
    // How often the retry hook has had this request repeated after a silent re-login.
    // The hook sees the same request on every repeat and counts here, so one request
    // never starts a second re-login.
    mutable int reloginRepeats = 0;
    // How often the retry hook has had it repeated after a "try again later" (419),
    // so that a server answering that for ever does not keep the caller waiting.
    mutable int retryLaterRepeats = 0;
};

// What came back for one request, after any repeats.
struct RawResponse {
    std::optional<int> statusCode; // absent when no HTTP answer arrived
    HeaderList headers;
    // The body as received; empty (never absent) when the request failed before any answer.
    std::optional<QByteArray> body;
    std::optional<HttpError> error;

    bool succeeded() const { return !error.has_value(); }
};

// The outcome of a request decoded into a record T.
template <class T>
struct DataResponse {
    std::variant<T, HttpError> result;
    std::optional<QByteArray> body;
    std::optional<int> statusCode;

    bool succeeded() const { return std::holds_alternative<T>(result); }
    const T &value() const { return std::get<T>(result); }
    const HttpError &error() const { return std::get<HttpError>(result); }
};

// Decodes an accepted answer's body with `decode`, a callable
// `std::variant<T, QString>(const QByteArray &)` (the text says why it failed).
template <class T, class Decoder>
DataResponse<T> decodeResponse(const RawResponse &raw, Decoder &&decode)
{
    DataResponse<T> out{HttpError{}, raw.body, raw.statusCode};
    if (raw.error) {
        out.result = *raw.error;
        return out;
    }
    std::variant<T, QString> decoded = decode(raw.body.value_or(QByteArray()));
    if (auto *value = std::get_if<T>(&decoded))
        out.result = std::move(*value);
    else
        out.result = HttpError::decodingFailure(std::get<QString>(decoded));
    return out;
}

}
