#pragma once

#include "platform/http/HttpTypes.h"
#include "platform/http/ParameterEncoding.h"

#include <QNetworkRequest>
#include <QObject>
#include <QPointer>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace http {
class DownloadPool;
}

namespace http {

// Turns each outgoing request into the one actually sent (the REST client puts the
// bearer token in here). It runs again for every repeat, so a repeat carries what is
// current then.
class RequestAdapter {
public:
    virtual ~RequestAdapter() = default;
    virtual QNetworkRequest adaptRequest(const QNetworkRequest &request) = 0;
};

// Decides whether a failed request goes out again. `completion` must be called
// exactly once, at once or later (for instance when a running re-login ends), with
// retry true and a delay in seconds to repeat, or false to let the failure through.
class RequestRetrier {
public:
    using Completion = std::function<void(bool retry, double delaySeconds)>;
    virtual ~RequestRetrier() = default;
    virtual void shouldRetryRequest(const HttpRequest &request, const HttpError &error,
                                    std::optional<int> statusCode, Completion completion) = 0;
};

// One HTTP session: the configuration's headers and time-outs on every request, the
// adapter, status validation and the retry hook. Only a GET follows a redirect, and
// within the same origin only; any other request that is redirected fails without going
// on; an answer above its size limit (the request's, else the configuration's) fails.
// Requests go over QNetworkAccessManager, but for those that must go once (sendOnce: the
// orders and their copies), which go over the session's own HTTP/1.1 client
// (DownloadPool::send), each on a connection of its own and never sent again by the
// transport: Qt's client would send an order again by itself when its connection closes
// before an answer, and its request and reply machinery costs a chain of hundreds of
// orders more than the server does.
// Lives on the thread that made it (the main thread); callbacks arrive there.
// Certificates are verified as Qt does by default; no TLS error is ever ignored.
class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(SessionConfiguration configuration, QObject *parent = nullptr);
    ~Session() override;

    const SessionConfiguration &configuration() const { return m_configuration; }

    // Neither hook is owned; both must outlive the session's requests.
    void setRequestAdapter(RequestAdapter *adapter) { m_adapter = adapter; }
    void setRequestRetrier(RequestRetrier *retrier) { m_retrier = retrier; }

    using Completion = std::function<void(const RawResponse &)>;

    // Sends `request`; `done` runs once with the final outcome, after any repeats.
    void send(const HttpRequest &request, Completion done);

    // Encodes the parameters and sends; an encoding failure reaches `done` without
    // a request being made.
    void dataRequest(const QUrl &url, Method method, const QVariantMap &parameters,
                     ParameterEncoding encoding, QList<int> acceptableStatusCodes,
                     Completion done, QByteArray marker = {});

    // Requests sent since the session was made, repeats included (for diagnostics).

private:
    struct Pending;
    // What the session itself saw of one reply, besides Qt's error.
    struct ReplyOutcome {
        bool timedOut = false;
        bool tooLarge = false;
        bool redirected = false;
    };
    void start(std::shared_ptr<Pending> pending);
    qint64 bodyCapOf(const HttpRequest &request) const;
    void finished(std::shared_ptr<Pending> pending, QNetworkReply *reply, const ReplyOutcome &outcome);
    void fail(std::shared_ptr<Pending> pending, RawResponse response);
    void startOnce(std::shared_ptr<Pending> pending, const QNetworkRequest &outgoing);
    // What became of a request that went once, as the outcome of the session.
    void onceFinished(std::shared_ptr<Pending> pending, RawResponse response);
    DownloadPool *oncePool();

    SessionConfiguration m_configuration;
    QNetworkAccessManager *m_manager = nullptr;
    // Sends the requests that must go once, each on a fresh connection (but the next of a
    // chain, see DownloadPool::send): a kept one that the server closed meanwhile would
    // break under an order.
    DownloadPool *m_oncePool = nullptr;
    RequestAdapter *m_adapter = nullptr;
    RequestRetrier *m_retrier = nullptr;
};

// The platform error code for a reply that ended without an HTTP answer.
int transportErrorCode(int networkError);

}
