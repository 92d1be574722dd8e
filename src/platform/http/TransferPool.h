#pragma once

#include "platform/http/HttpTypes.h"
#include "platform/http/TransferBounds.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace http {

// The requests that go once (the rep's orders, see TransferPool::send()) under way in the
// whole process, over every pool and thread. A bulk download (a refresh's thousands of
// pictures) starts nothing new while one is: on a tablet's two cores an order would
// otherwise wait its turn behind the pictures' answers, their writes and the picture
// server, in every step of its round trip. The next order of a chain is sent from the
// previous one's completion, before that one counts as ended, so a chain holds the
// downloads back from its first order to its last answer.
class OnceSendsUnderWay {
public:
    static bool any();
    // `resumed` runs each time the last send under way has ended, on the thread it ended
    // on (post to your own); until unwatch() has returned. Both from any thread.
    using Watch = quint64;
    static Watch watch(std::function<void()> resumed);
    static void unwatch(Watch watch);

private:
    friend class TransferPool;
    static void began();
    static void ended();
};

// Every HTTP request of the app's own sessions and of its pictures, over libcurl's multi
// interface: kept-alive connections, at most `connectionsPerHost` of them to one host at
// once (as browsers and curl keep), each taking the next waiting request as soon as an
// answer is in. A refresh of thousands of small files then costs what their bytes cost,
// not a connection each. The requests that go once (the orders) are not among them: they
// go over a multi handle of their own, outside that limit, so that an order never waits
// behind the requests a slow server holds.
//
// Every request goes through the system's proxy (see proxyFor()), https through CONNECT,
// so a proxy never reads what goes to the server. TLS is verified against the system's
// store, and no error of it is ignored.
//
// Only a GET follows a redirect (at most `maximumRedirects`), and only within its origin:
// a token sent to a server never goes elsewhere, nor from https to plain http (a public
// file may be redirected to another server: Request::followsToOtherServers). The bounds
// hold as the bytes arrive, whatever the answer's framing: the body size and the total
// time of TransferLimits, and a silence of `silenceTimeout` once the connection is ready
// (the connection itself must be ready within `connectTimeout`, whether the request waits
// for one of the host's connections or opens its own). A kept-alive connection that the server closed before it answered is
// retried once on a fresh one by curl, which only a request without a body can be: a
// body is handed to curl by a callback it cannot rewind.
//
// Lives on one thread and is driven by its event loop (the sockets are watched by socket
// notifiers); every call and every completion belongs to that thread.
class TransferPool : public QObject {
public:
    static constexpr int connectionsPerHost = 6;
    static constexpr int maximumRedirects = 20;

    struct Options {
        TransferLimits limits;
        // Longest silence of a transfer under way before it fails as timed out.
        std::chrono::milliseconds silenceTimeout{std::chrono::seconds(60)};
        // Longest wait for a connection ready to carry the request; past it the request
        // fails as timed out with nothing of it sent. Absent: the silence's bound.
        std::optional<std::chrono::milliseconds> connectTimeout;
        // A connection unused for this long is not used again.
        std::chrono::milliseconds idleTimeout{std::chrono::seconds(30)};
        // Trusted beside the system's store (PEM): only the tests' own authority.
        QByteArray extraCertificates;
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
        // A request to an address not fetched (not http or https).
        refused,
        // A redirect that is not followed: to another origin, or too many.
        redirectRefused,
    };

    // What one request came to: a whole answer (any status), or why there is none.
    struct Answer {
        bool arrived = false;
        int status = 0;
        QByteArray body;
        QString error;
        Failure failure = Failure::none;
        // The answer's header fields as they came (request() and send(); get() keeps none).
        HeaderList headers;
        // Whether any of the request was handed to a connection: before that nothing of it
        // can have reached the server.
        bool requestSent = false;
    };

    struct Request {
        QByteArray method = "GET";
        QUrl url;
        // Sent after the Host field, in this order, as they are. The body's length is
        // written by the pool.
        HeaderList headers;
        QByteArray body;
        // Largest answer body taken; absent: that of the pool's limits.
        std::optional<qint64> maximumBodySize;
        // Offer the compressions curl undoes, as a browser does (a catalogue is text).
        bool acceptCompressed = false;
        // A public file (a document, a font) that carries no token: a GET of it follows a
        // redirect to another server too, never from https to plain http.
        bool followsToOtherServers = false;
    };
    using OnceRequest = Request;
    using Completion = std::function<void(Answer answer)>;

    explicit TransferPool(QObject *parent = nullptr);
    explicit TransferPool(Options options, QObject *parent = nullptr);
    // Open connections close; requests still waiting or under way are dropped without
    // their completions (abortAll() first to have them).
    ~TransferPool() override;

    // Only http and https addresses with a host are fetched; any other fails at once.
    void get(const QUrl &url, Completion completion);
    // Any request; a GET follows redirects within its origin, any other method has a
    // redirect as its answer. The completion has the answer's header fields.
    void request(Request request, Completion completion);
    // Sends a request that must reach the server at most once (an order) on a connection
    // opened for it alone; it is never sent again, whatever becomes of the connection (a
    // failure once any of it went out says so in requestSent). A redirect is its answer.
    // It goes out at once, however many other requests hold the host's connections.
    // It counts in OnceSendsUnderWay from here until its completion has returned.
    //
    // One exception to the fresh connection: a request that goes once, sent from within
    // the completion of the previous one (the next order of a chain), may take the
    // connection that answer has just come on, which the server has just kept open.
    void send(OnceRequest request, Completion completion);
    // Every request waiting or under way completes as failed before this returns.
    void abortAll();

    // Connections open now (connecting, busy or idle), over every host.
    int openConnections() const;

private:
    // The pool of the requests that go once: no limit of connections to a host.
    struct OnceLane {};
    TransferPool(Options options, OnceLane, QObject *parent);
    TransferPool *onceLane();
    std::chrono::milliseconds connectTimeout() const;

    struct Transfer;
    void start(std::unique_ptr<Transfer> transfer);
    void perform(qintptr socket, int events);
    void takeFinished();
    void finish(void *easy, int code);
    void complete(std::unique_ptr<Transfer> transfer, Answer answer);
    void watchSocket(qintptr socket, int what);
    void dropWatch(qintptr socket);
    void endSilentTransfers();

    // libcurl's callbacks, in its own types.
    struct Callbacks;
    friend struct Callbacks;

    struct Watch;
    Options m_options;
    bool m_isOnceLane = false;
    TransferPool *m_onceLane = nullptr;
    void *m_multi = nullptr;
    QTimer *m_timer = nullptr;
    QTimer *m_silence = nullptr;
    std::unordered_map<void *, std::unique_ptr<Transfer>> m_transfers;
    std::unordered_map<qintptr, std::unique_ptr<Watch>> m_watches;
    int m_openSockets = 0;
    // Handles of ended transfers, for the next ones.
    std::vector<void *> m_idleEasy;
    // The header list of every request without fields of its own.
    void *m_plainFields = nullptr;
    // Within perform(): a transfer added meanwhile is started before it returns.
    bool m_performing = false;
    bool m_kick = false;
    // While the completion of a request that went once runs (see send()).
    bool m_inOnceCompletion = false;
    bool m_destroying = false;
};

}
