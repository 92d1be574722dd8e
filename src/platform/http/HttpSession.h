#pragma once

#include "platform/http/HttpTypes.h"
#include "platform/http/ParameterEncoding.h"
#include "platform/http/TransferPool.h"

#include <QNetworkRequest>
#include <QObject>
#include <QPointer>

#include <functional>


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
// on; an answer above its size limit (the request's, else the configuration's) fails as
// soon as its bytes pass it, whatever its framing.
// Every request goes over the session's TransferPool (libcurl), through the system's
// proxy. Those that must go once (sendOnce: the orders and their copies) go each on a
// connection of its own and are never sent again by the transport, which cannot rewind
// their bodies.
// Lives on the thread that made it (the main thread); callbacks arrive there.
// Certificates are verified against the system's store; no TLS error is ever ignored.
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

    // `request` as this session would send it now (its fields, the adapter's among them),
    // and the bounds it would send it with: for a caller that sends it over a pool of its
    // own, on another thread (the chain of order copies). No retry hook applies there.
    TransferPool::Request prepare(const HttpRequest &request) const;
    TransferPool::Options transferOptions() const;

private:
    struct Pending;
    void start(std::shared_ptr<Pending> pending);
    qint64 bodyCapOf(const HttpRequest &request) const;
    // What became of one request, as the outcome of the session.
    void finished(std::shared_ptr<Pending> pending, RawResponse response);
    void fail(std::shared_ptr<Pending> pending, RawResponse response);
    TransferPool *pool();

    SessionConfiguration m_configuration;
    TransferPool *m_pool = nullptr;
    RequestAdapter *m_adapter = nullptr;
    RequestRetrier *m_retrier = nullptr;
};

}
