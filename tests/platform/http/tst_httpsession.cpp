#include "backofficepeer/BackofficePeer.h"
#include "support/LoopbackProxy.h"
#include "platform/http/HttpSession.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

using namespace http;

namespace {

struct BearerAdapter : RequestAdapter {
    QByteArray token;
    QNetworkRequest adaptRequest(const QNetworkRequest &request) override
    {
        QNetworkRequest out(request);
        out.setRawHeader("Authorization", "Bearer " + token);
        return out;
    }
};

// Repeats 419 answers after a short delay, lets everything else through.
struct RepeatRetrier : RequestRetrier {
    double delay = 0.05;
    QList<std::optional<int>> seen;
    void shouldRetryRequest(const HttpRequest &, const HttpError &, std::optional<int> status,
                            Completion completion) override
    {
        seen.append(status);
        completion(status == 419, delay);
    }
};

// A server on the loopback that reads each request whole (its header and the body its
// Content-Length announces), keeps its bytes and answers it with `answer`, closing the
// connection after that when told: the answers the back-office peer does not give (cut
// off anywhere, silent for good, a redirect of an order).
class RawPeer : public QObject {
public:
    QByteArray answer;
    bool closeAfter = false;
    QList<QByteArray> requests;
    int connections = 0;

    RawPeer()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
    }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            ++connections;
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                buffer->append(socket->readAll());
                for (;;) {
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    qsizetype length = 0;
                    for (const QByteArray &line : buffer->first(end).split('\n'))
                        if (line.toLower().startsWith("content-length:"))
                            length = line.mid(15).trimmed().toLongLong();
                    const qsizetype size = end + 4 + length;
                    if (buffer->size() < size)
                        return;
                    requests.append(buffer->first(size));
                    buffer->remove(0, size);
                    socket->write(answer);
                    if (closeAfter)
                        socket->disconnectFromHost();
                }
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }
    QTcpServer m_server;
};

}

class TestHttpSession : public QObject {
    Q_OBJECT
private:
    BackofficePeer *peer = nullptr;

    RawResponse run(Session &session, const QUrl &url, Method method, const QVariantMap &parameters,
                    ParameterEncoding encoding, QList<int> accept = {200})
    {
        std::optional<RawResponse> out;
        session.dataRequest(url, method, parameters, encoding, accept, [&](const RawResponse &r) { out = r; });
        [&] { QTRY_VERIFY_WITH_TIMEOUT(out.has_value(), 10000); }();
        return out.value_or(RawResponse{});
    }

    RawResponse send(Session &session, const HttpRequest &request)
    {
        std::optional<RawResponse> out;
        session.send(request, [&](const RawResponse &r) { out = r; });
        [&] { QTRY_VERIFY_WITH_TIMEOUT(out.has_value(), 10000); }();
        return out.value_or(RawResponse{});
    }
    static HttpRequest orderRequest(const QUrl &url, const QByteArray &body)
    {
        HttpRequest request;
        request.url = url;
        request.method = Method::post;
        request.body = body;
        request.contentType = "application/json";
        request.acceptableStatusCodes = {200};
        request.sendOnce = true;
        return request;
    }

private slots:
    void init()
    {
        // Whatever the machine running the tests says, straight to the peer unless a test
        // names a proxy.
        for (const char *name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY"})
            qunsetenv(name);
        peer = new BackofficePeer(this);
        QVERIFY(peer->start());
    }
    void cleanup()
    {
        delete peer;
        peer = nullptr;
    }

    void percentEscapesSeparators()
    {
        QCOMPARE(percentEscape(QStringLiteral("a+b&c=d e[]/?#ñ~._-")),
                 QByteArray("a%2Bb%26c%3Dd%20e%5B%5D%2F%3F%23%C3%B1~._-"));
    }

    void wireForm_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QVariantMap>("parameters");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");

        const QByteArray form = "application/x-www-form-urlencoded; charset=utf-8";
        const QVariantMap nested{{"a", QVariantMap{{"x", 1}, {"y", QStringLiteral("z")}}},
                                 {"l", QVariantList{1, 2}},
                                 {"t", true},
                                 {"f", false}};
        const QByteArray nestedWire = "a%5Bx%5D=1&a%5By%5D=z&f=0&l%5B%5D=1&l%5B%5D=2&t=1";
        const QVariantMap escaped{{"k&=", QStringLiteral("1+1=2 & más")}};
        const QByteArray escapedWire = "k%26%3D=1%2B1%3D2%20%26%20m%C3%A1s";

        QTest::newRow("method-dependent GET")
            << int(ParameterEncoding::urlMethodDependent) << QByteArray("GET") << nested << nestedWire
            << QByteArray() << QByteArray();
        QTest::newRow("method-dependent POST")
            << int(ParameterEncoding::urlMethodDependent) << QByteArray("POST") << nested << QByteArray()
            << nestedWire << form;
        QTest::newRow("query POST") << int(ParameterEncoding::urlQuery) << QByteArray("POST") << escaped
                                    << escapedWire << QByteArray() << QByteArray();
        QTest::newRow("form POST") << int(ParameterEncoding::urlFormBody) << QByteArray("POST") << escaped
                                   << QByteArray() << escapedWire << form;
        QTest::newRow("form GET without parameters")
            << int(ParameterEncoding::urlFormBody) << QByteArray("GET") << QVariantMap() << QByteArray()
            << QByteArray() << QByteArray();
        QTest::newRow("list of maps")
            << int(ParameterEncoding::urlQuery) << QByteArray("GET")
            << QVariantMap{{"m", QVariantList{QVariantMap{{"id", 7}}}}} << QByteArray("m%5B%5D%5Bid%5D=7")
            << QByteArray() << QByteArray();
        QTest::newRow("json") << int(ParameterEncoding::json) << QByteArray("POST")
                              << QVariantMap{{"b", true}, {"n", QVariantList{1, QVariantMap{{"k", "v"}}}}}
                              << QByteArray() << QByteArray("{\"b\":true,\"n\":[1,{\"k\":\"v\"}]}")
                              << QByteArray("application/json");
    }
    void wireForm()
    {
        QFETCH(int, encoding);
        QFETCH(QByteArray, method);
        QFETCH(QVariantMap, parameters);
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);

        Session session(SessionConfiguration{});
        peer->script("/p", ScriptedAnswer::json(200, "{}"));
        const RawResponse response = run(session, peer->url("/p"), method == "GET" ? Method::get : Method::post,
                                         parameters, ParameterEncoding(encoding));
        QVERIFY(response.succeeded());
        QCOMPARE(peer->requests().size(), 1);
        const RecordedRequest &seen = peer->requests().first();
        QCOMPARE(seen.method, method);
        QCOMPARE(seen.query, query);
        QCOMPARE(seen.body, body);
        QCOMPARE(seen.header("Content-Type").value_or(QByteArray()), contentType);
    }

    void jsonRefusesNonFiniteNumbers()
    {
        Session session(SessionConfiguration{});
        const RawResponse response = run(session, peer->url("/p"), Method::post,
                                         {{"x", std::numeric_limits<double>::quiet_NaN()}}, ParameterEncoding::json);
        QVERIFY(response.error.has_value());
        QCOMPARE(response.error->kind, HttpError::Kind::encoding);
        QVERIFY(peer->requests().isEmpty());
    }

    void configurationHeadersAndAdapterOnEveryRequest()
    {
        SessionConfiguration configuration;
        configuration.additionalHeaders = {{"version", "1.0.0"}, {"compilation", "7"}};
        Session session(configuration);
        BearerAdapter adapter;
        session.setRequestAdapter(&adapter);
        run(session, peer->url("/a"), Method::get, {}, ParameterEncoding::urlMethodDependent, {});
        adapter.token = "abc";
        run(session, peer->url("/b"), Method::post, {{"k", 1}}, ParameterEncoding::json, {});
        QCOMPARE(peer->requests().size(), 2);
        // HTTP drops the blank that ends a header value, so the peer reads "Bearer".
        QCOMPARE(peer->requests().at(0).header("Authorization"), QByteArray("Bearer"));
        QCOMPARE(peer->requests().at(1).header("Authorization"), QByteArray("Bearer abc"));
        for (const RecordedRequest &r : peer->requests()) {
            QCOMPARE(r.header("version"), QByteArray("1.0.0"));
            QCOMPARE(r.header("compilation"), QByteArray("7"));
        }
    }

    void statusValidation_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("200") << 200 << true;
        QTest::newRow("201") << 201 << false;
        QTest::newRow("204") << 204 << false;
        QTest::newRow("404") << 404 << false;
        QTest::newRow("500") << 500 << false;
        QTest::newRow("505") << 505 << false;
    }
    void statusValidation()
    {
        QFETCH(int, status);
        QFETCH(bool, accepted);
        Session session(SessionConfiguration{});
        peer->script("/s", ScriptedAnswer::json(status, status == 204 ? QByteArray() : QByteArray("{\"msg\":\"m\"}")));
        const RawResponse response = run(session, peer->url("/s"), Method::get, {}, ParameterEncoding::urlQuery);
        QCOMPARE(response.succeeded(), accepted);
        QCOMPARE(response.statusCode, std::optional<int>(status));
        if (!accepted) {
            QVERIFY(response.error->isStatusRejection());
            QCOMPARE(response.error->code, status);
        }
    }

    void retrierRepeatsAfterItsDelay()
    {
        Session session(SessionConfiguration{});
        RepeatRetrier retrier;
        session.setRequestRetrier(&retrier);
        BearerAdapter adapter;
        session.setRequestAdapter(&adapter);
        peer->script("/r", {ScriptedAnswer::json(419, "{}"), ScriptedAnswer::json(419, "{}"),
                            ScriptedAnswer::json(200, "{\"ok\":1}")});
        std::optional<RawResponse> out;
        session.dataRequest(peer->url("/r"), Method::post, {{"q", 1}}, ParameterEncoding::urlQuery, {200},
                            [&](const RawResponse &r) { out = r; });
        // The repeat passes the adapter again and so carries what is current then.
        adapter.token = "new";
        QTRY_VERIFY_WITH_TIMEOUT(out.has_value(), 5000);
        QVERIFY(out->succeeded());
        QCOMPARE(out->body, std::optional<QByteArray>("{\"ok\":1}"));
        QCOMPARE(peer->requests().size(), 3);
        for (const RecordedRequest &r : peer->requests())
            QCOMPARE(r.query, QByteArray("q=1"));
        QCOMPARE(peer->requests().last().header("Authorization"), QByteArray("Bearer new"));
        QCOMPARE(retrier.seen, (QList<std::optional<int>>{419, 419}));
    }

    void retrierSeesNoStatusForTransportFailures()
    {
        Session session(SessionConfiguration{});
        RepeatRetrier retrier;
        session.setRequestRetrier(&retrier);
        const quint16 closedPort = peer->port();
        delete peer;
        peer = nullptr;
        const RawResponse response = run(session, QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort)),
                                         Method::get, {}, ParameterEncoding::urlQuery);
        QVERIFY(response.error.has_value());
        QCOMPARE(response.error->kind, HttpError::Kind::transport);
        QCOMPARE(response.error->code, ErrorCode::cannotConnectToHost);
        QCOMPARE(response.body, std::optional<QByteArray>(QByteArray()));
        QCOMPARE(retrier.seen, (QList<std::optional<int>>{std::nullopt}));
    }

    void timeOutCountsSilence()
    {
        SessionConfiguration configuration;
        configuration.timeout = std::chrono::milliseconds(200);
        Session session(configuration);
        peer->script("/slow", ScriptedAnswer::json(200, "{}", 1500));
        const RawResponse response = run(session, peer->url("/slow"), Method::get, {}, ParameterEncoding::urlQuery);
        QVERIFY(response.error.has_value());
        QCOMPARE(response.error->kind, HttpError::Kind::transport);
        QCOMPARE(response.error->code, ErrorCode::timedOut);
        QVERIFY(!response.statusCode.has_value());
    }

    // A server that never falls silent still cannot keep a request going: the total
    // time limit ends it, as a time-out.
    void aDripOfBytesEndsAtTheTotalTimeLimit()
    {
        // The drip takes over two seconds and its silences are a few tens of
        // milliseconds, far below the silence limit even on a loaded machine: only the
        // total limit can end it before its last byte. Nothing here waits on the clock,
        // so a slow machine only makes the drip longer, which the limit still ends.
        SessionConfiguration configuration;
        configuration.timeout = std::chrono::seconds(10);
        configuration.totalTimeout = std::chrono::milliseconds(700);
        Session session(configuration);
        ScriptedAnswer drip = ScriptedAnswer::json(200, "{\"token\":\"" + QByteArray(60, 'a') + "\"}");
        drip.dripIntervalMs = 30;
        peer->script("/login", drip);
        const RawResponse response = run(session, peer->url("/login"), Method::post, {{"login", "a"}},
                                         ParameterEncoding::urlFormBody);
        QVERIFY(response.error.has_value());
        QCOMPARE(response.error->code, ErrorCode::timedOut);

        // The same drip within the limit is read whole.
        configuration.totalTimeout = std::chrono::seconds(60);
        Session patient(configuration);
        const RawResponse whole = run(patient, peer->url("/login"), Method::post, {{"login", "a"}},
                                      ParameterEncoding::urlFormBody);
        QVERIFY(whole.succeeded());
        QCOMPARE(whole.body->size(), 72);
    }

    void anAnswerAboveTheSizeLimitFails_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("dripped"); // no length known before the body comes
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("at the limit") << 1000 << false << true;
        QTest::newRow("one byte more") << 1001 << false << false;
        QTest::newRow("far more") << 200000 << false << false;
        QTest::newRow("more, dripped") << 1100 << true << false;
    }
    void anAnswerAboveTheSizeLimitFails()
    {
        QFETCH(int, size);
        QFETCH(bool, dripped);
        QFETCH(bool, succeeds);
        SessionConfiguration configuration;
        configuration.maximumBodySize = 1000;
        Session session(configuration);
        ScriptedAnswer answer = ScriptedAnswer::json(200, QByteArray(size, 'x'));
        if (dripped)
            answer.dripIntervalMs = 1;
        peer->script("/big", answer);
        const RawResponse response = run(session, peer->url("/big"), Method::get, {}, ParameterEncoding::urlQuery);
        QCOMPARE(response.succeeded(), succeeds);
        if (succeeds) {
            QCOMPARE(response.body->size(), size);
        } else {
            QCOMPARE(response.error->kind, HttpError::Kind::transport);
            QCOMPARE(response.error->code, ErrorCode::dataLengthExceedsMaximum);
            QCOMPARE(response.body, std::optional<QByteArray>(QByteArray()));
        }
    }

    // A redirect to another origin (here another port of the loopback) is not followed,
    // so the bearer token never reaches it.
    void aRedirectToAnotherOriginIsNotFollowed_data()
    {
        QTest::addColumn<int>("method");
        QTest::newRow("GET") << int(Method::get);
        QTest::newRow("POST") << int(Method::post);
    }
    void aRedirectToAnotherOriginIsNotFollowed()
    {
        QFETCH(int, method);
        BackofficePeer elsewhere;
        QVERIFY(elsewhere.start());
        QVERIFY(elsewhere.port() != peer->port());
        ScriptedAnswer redirect = ScriptedAnswer::json(302, "{}");
        redirect.headers = {{"Location", elsewhere.url("/steal").toEncoded()}};
        peer->script("/api/saveOrder", redirect);
        elsewhere.script("/steal", ScriptedAnswer::json(200, "{\"order_id\":9}"));
        Session session(SessionConfiguration{});
        BearerAdapter adapter;
        adapter.token = "secret";
        session.setRequestAdapter(&adapter);
        const RawResponse response = run(session, peer->url("/api/saveOrder"), Method(method), {{"a", 1}},
                                         ParameterEncoding::json);
        QVERIFY(response.error.has_value());
        QCOMPARE(response.error->code, ErrorCode::redirectRefused);
        QTest::qWait(100);
        QVERIFY(elsewhere.requests().isEmpty());
        QCOMPARE(peer->requests().size(), 1);
    }

    // Within the origin a GET follows; a POST turned into a GET by the redirect is no
    // answer to what was posted, even when that GET says "order_id".
    void aPostAnsweredThroughARedirectFails()
    {
        ScriptedAnswer redirect = ScriptedAnswer::json(302, "{}");
        redirect.headers = {{"Location", "/done"}};
        peer->script("/api/saveOrder", redirect);
        peer->script("/done", ScriptedAnswer::json(200, "{\"order_id\":9}"));
        Session session(SessionConfiguration{});
        const RawResponse posted = run(session, peer->url("/api/saveOrder"), Method::post, {{"a", 1}},
                                       ParameterEncoding::json);
        QVERIFY(posted.error.has_value());
        QCOMPARE(posted.error->code, ErrorCode::redirectRefused);

        const RawResponse fetched = run(session, peer->url("/api/saveOrder"), Method::get, {},
                                        ParameterEncoding::urlQuery);
        QVERIFY(fetched.succeeded());
        QCOMPARE(fetched.body, std::optional<QByteArray>("{\"order_id\":9}"));
    }

    // A same-origin 307 or 308 would have Qt post the order again, body and all, to
    // the new address; the failure reported here would then send it a third time.
    // Nothing but a GET goes on: the redirect is the answer, a failure.
    void aRedirectedOrderIsNotSentOn_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("status");
        for (const int status : {301, 302, 303, 307, 308}) {
            QTest::addRow("POST %d", status) << int(Method::post) << status;
            QTest::addRow("DELETE %d", status) << int(Method::delete_) << status;
        }
    }
    void aRedirectedOrderIsNotSentOn()
    {
        QFETCH(int, method);
        QFETCH(int, status);
        ScriptedAnswer redirect = ScriptedAnswer::json(status, "{}");
        redirect.headers = {{"Location", "/api/placed"}};
        peer->script("/api/saveOrder", redirect);
        peer->script("/api/placed", ScriptedAnswer::json(200, "{\"order_id\":9}"));
        Session session(SessionConfiguration{});
        const RawResponse response = run(session, peer->url("/api/saveOrder"), Method(method), {{"a", 1}},
                                         ParameterEncoding::json);
        QVERIFY(response.error.has_value());
        QCOMPARE(response.error->kind, HttpError::Kind::transport);
        QCOMPARE(response.error->code, ErrorCode::redirectRefused);
        QTest::qWait(100);
        QCOMPARE(peer->requests().size(), 1);
        QVERIFY(peer->requestsTo("/api/placed").isEmpty());
    }

    // A back office that read the whole order and lost its answer (a worker that crashed,
    // a proxy or a mobile network dropping it): Qt would post the order again by itself,
    // on a new connection, before it reports the loss. An order goes once, and the loss
    // is a lost connection after the request went out.
    void anOrderGoesOnceWhenItsAnswerIsLost()
    {
        peer->script("/api/saveOrder", ScriptedAnswer::dropped(ScriptedAnswer::json(200, "{\"order_id\":9}")));
        Session session(SessionConfiguration{});
        const RawResponse response = send(session, orderRequest(peer->url("/api/saveOrder"), "{\"a\":1}"));
        QVERIFY(response.error.has_value());
        QCOMPARE(response.error->kind, HttpError::Kind::transport);
        QCOMPARE(response.error->code, ErrorCode::networkConnectionLost);
        QCOMPARE(peer->requestsTo("/api/saveOrder").size(), 1);
        QCOMPARE(peer->requests().first().body, QByteArray("{\"a\":1}"));
        QCOMPARE(peer->requests().first().header("Content-Length"), QByteArray("7"));
    }

    // The retry hook decides for itself: an order refused with "try again later" goes again.
    void theRetryHookStillRepeatsAnOrder()
    {
        Session session(SessionConfiguration{});
        RepeatRetrier retrier;
        session.setRequestRetrier(&retrier);
        peer->script("/api/saveOrder", {ScriptedAnswer::json(419, "{}"), ScriptedAnswer::json(200, "{\"order_id\":9}")});
        const RawResponse response = send(session, orderRequest(peer->url("/api/saveOrder"), "{\"a\":1}"));
        QVERIFY(response.succeeded());
        QCOMPARE(peer->requests().size(), 2);
        QCOMPARE(peer->requests().last().body, QByteArray("{\"a\":1}"));
    }

    // Qt keeps a connection open for the next request; a server may close it meanwhile
    // (its idle time-out), just as an order goes out on it. Each order goes on a
    // connection of its own, which nothing else used before and nothing uses after.
    void anOrderTakesAConnectionOfItsOwn_data()
    {
        QTest::addColumn<bool>("orders");
        QTest::addColumn<int>("connections");
        QTest::newRow("plain requests share one") << false << 1;
        QTest::newRow("each order a fresh one") << true << 3;
    }
    void anOrderTakesAConnectionOfItsOwn()
    {
        QFETCH(bool, orders);
        QFETCH(int, connections);
        int opened = 0;
        for (QTcpServer *server : peer->servers())
            connect(server, &QTcpServer::newConnection, this, [&opened] { ++opened; });
        peer->script("/api/saveOrder", ScriptedAnswer::json(200, "{\"order_id\":9}"));
        peer->script("/api/catalogue", ScriptedAnswer::json(200, "{}"));
        Session session(SessionConfiguration{});
        QVERIFY(run(session, peer->url("/api/catalogue"), Method::get, {}, ParameterEncoding::urlQuery).succeeded());
        for (int i = 0; i < 2; ++i) {
            HttpRequest request = orderRequest(peer->url("/api/saveOrder"), "{\"a\":1}");
            request.sendOnce = orders;
            QVERIFY(send(session, request).succeeded());
        }
        QCOMPARE(peer->requests().size(), 3);
        QCOMPARE(opened, connections);
    }

    // An order reaches the server as every other request of the session does: the same
    // request line and fields in the same order (less the compressions offered for other
    // answers, since an order's answer is read as it comes) and the same body; the
    // answer's fields come back alike.
    void anOrderReachesTheServerAsOtherRequestsDo()
    {
        RawPeer raw;
        raw.answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nX-Order: 9\r\n"
                     "Content-Length: 14\r\n\r\n{\"order_id\":9}";
        SessionConfiguration configuration;
        configuration.additionalHeaders = {{"version", "1.0.0"}, {"compilation", "7"}};
        Session session(configuration);
        BearerAdapter adapter;
        adapter.token = "abc";
        session.setRequestAdapter(&adapter);
        HttpRequest request = orderRequest(raw.url(QStringLiteral("/api/raw-orders?x=1")), "{\"a\":1}");
        request.headers = {{"Idempotency-Key", "k-1"}};
        request.sendOnce = false;
        const RawResponse throughQt = send(session, request);
        QVERIFY(throughQt.succeeded());
        request.sendOnce = true;
        const RawResponse response = send(session, request);
        QVERIFY(response.succeeded());
        QCOMPARE(response.statusCode, std::optional<int>(200));
        QCOMPARE(response.body, std::optional<QByteArray>("{\"order_id\":9}"));
        QCOMPARE(response.headers, throughQt.headers);
        QVERIFY(response.headers.contains({"X-Order", "9"}));

        QCOMPARE(raw.requests.size(), 2);
        QList<QByteArray> before = raw.requests.at(0).split('\n');
        QCOMPARE(before.removeIf([](const QByteArray &line) { return line.startsWith("Accept-Encoding:"); }), 1);
        QCOMPARE(raw.requests.at(1), before.join('\n'));
        QVERIFY(raw.requests.at(1).startsWith("POST /api/raw-orders?x=1 HTTP/1.1\r\n"));
        for (const QByteArray field : {"version: 1.0.0", "compilation: 7", "Idempotency-Key: k-1",
                                       "Content-Type: application/json", "Authorization: Bearer abc",
                                       "Content-Length: 7"})
            QVERIFY2(raw.requests.at(1).contains("\r\n" + field + "\r\n"), field.constData());
        QVERIFY(raw.requests.at(1).endsWith("\r\n\r\n{\"a\":1}"));
    }

    // However an order's answer fails to come, the order went to the server once, on one
    // connection, and the failure says it went out: the drafts count it as sent but not
    // confirmed.
    void anOrderWithoutAWholeAnswerFails_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("closeAfter");
        QTest::addColumn<int>("code");
        const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
        const QByteArray chunk = "320\r\n" + QByteArray(800, 'x') + "\r\n";
        QTest::newRow("closed unanswered") << QByteArray() << true << ErrorCode::networkConnectionLost;
        QTest::newRow("cut in the header")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Len") << true << ErrorCode::networkConnectionLost;
        QTest::newRow("cut in the body") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n{\"order")
                                         << true << ErrorCode::networkConnectionLost;
        QTest::newRow("cut between chunks") << chunked + "5\r\n{\"ord\r\n" << true << ErrorCode::networkConnectionLost;
        QTest::newRow("silent") << QByteArray() << false << ErrorCode::timedOut;
        QTest::newRow("silent after the status line")
            << QByteArray("HTTP/1.1 200 OK\r\n") << false << ErrorCode::timedOut;
        QTest::newRow("redirected")
            << QByteArray("HTTP/1.1 307 Temporary Redirect\r\nLocation: /api/placed\r\nContent-Length: 0\r\n\r\n")
            << false << ErrorCode::redirectRefused;
        QTest::newRow("announced above the size limit")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 1001\r\n\r\n") << false
            << ErrorCode::dataLengthExceedsMaximum;
        QTest::newRow("chunks above the size limit") << chunked + chunk + chunk << false
                                                     << ErrorCode::dataLengthExceedsMaximum;
    }
    void anOrderWithoutAWholeAnswerFails()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, closeAfter);
        QFETCH(int, code);
        RawPeer raw;
        raw.answer = answer;
        raw.closeAfter = closeAfter;
        SessionConfiguration configuration;
        configuration.timeout = std::chrono::milliseconds(300);
        configuration.maximumBodySize = 1000;
        Session session(configuration);
        RepeatRetrier retrier;
        session.setRequestRetrier(&retrier);
        const RawResponse response = send(session, orderRequest(raw.url(QStringLiteral("/api/saveOrder")), "{\"a\":1}"));
        QVERIFY(response.error.has_value());
        QCOMPARE(response.error->kind, HttpError::Kind::transport);
        QCOMPARE(response.error->code, code);
        QVERIFY(!response.statusCode.has_value());
        QCOMPARE(response.body, std::optional<QByteArray>(QByteArray()));
        QCOMPARE(retrier.seen, (QList<std::optional<int>>{std::nullopt}));
        QTest::qWait(100);
        QCOMPARE(raw.requests.size(), 1);
        QCOMPARE(raw.connections, 1);
    }

    // The next order of a chain, sent from the previous one's answer, goes on the
    // connection that answer has just come on, when the server keeps it open; an answer
    // that closes it, or an order sent once the event loop has turned, takes a fresh one.
    void theNextOrderOfAChainTakesTheConnectionJustAnswered_data()
    {
        QTest::addColumn<QByteArray>("connectionField");
        QTest::addColumn<bool>("fromTheAnswer");
        QTest::addColumn<int>("connections");
        QTest::newRow("kept open, sent from the answer") << QByteArray() << true << 1;
        QTest::newRow("closed by the answer") << QByteArray("Connection: close\r\n") << true << 3;
        QTest::newRow("kept open, sent later") << QByteArray() << false << 3;
    }
    void theNextOrderOfAChainTakesTheConnectionJustAnswered()
    {
        QFETCH(QByteArray, connectionField);
        QFETCH(bool, fromTheAnswer);
        QFETCH(int, connections);
        RawPeer raw;
        raw.answer = "HTTP/1.1 200 OK\r\n" + connectionField + "Content-Length: 2\r\n\r\n{}";
        Session session(SessionConfiguration{});
        const QList<QByteArray> bodies{"{\"n\":1}", "{\"n\":2}", "{\"n\":3}"};
        QList<RawResponse> answers;
        std::function<void()> sendNext;
        sendNext = [&] {
            const QByteArray body = bodies.at(answers.size());
            session.send(orderRequest(raw.url(QStringLiteral("/api/raw-orders")), body), [&](const RawResponse &r) {
                answers.append(r);
                if (answers.size() == bodies.size())
                    return;
                if (fromTheAnswer)
                    sendNext();
                else
                    QTimer::singleShot(0, &session, sendNext);
            });
        };
        sendNext();
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), bodies.size(), 10000);
        for (const RawResponse &answer : std::as_const(answers))
            QVERIFY(answer.succeeded());
        QTest::qWait(50);
        QCOMPARE(raw.requests.size(), bodies.size());
        for (qsizetype i = 0; i < bodies.size(); ++i)
            QVERIFY(raw.requests.at(i).endsWith("\r\n\r\n" + bodies.at(i)));
        QCOMPARE(raw.connections, connections);
    }

    // Nothing of an order went out when no connection could be opened: the server was
    // not reached, as a refused connection of any request says.
    void anOrderToAClosedPortCannotConnect()
    {
        const quint16 closedPort = peer->port();
        delete peer;
        peer = nullptr;
        Session session(SessionConfiguration{});
        const RawResponse response = send(
            session, orderRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/api/saveOrder").arg(closedPort)), "{}"));
        QVERIFY(response.error.has_value());
        QCOMPARE(response.error->kind, HttpError::Kind::transport);
        QCOMPARE(response.error->code, ErrorCode::cannotConnectToHost);
        QCOMPARE(response.body, std::optional<QByteArray>(QByteArray()));
    }

    // A slow back office dripping its answers to six requests holds every connection the
    // session opens to it. An order goes out all the same, at once, on a connection of its
    // own; any other request, which gets no connection, fails within its short wait with
    // nothing of it sent, as a request to a server out of reach does, and says it timed
    // out. The six drips go on meanwhile.
    void nothingWaitsBehindSixDrippingRequests_data()
    {
        QTest::addColumn<bool>("order");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("arrived");
        QTest::newRow("an order goes out at once") << true << 200 << 0 << 1;
        QTest::newRow("a request without a connection is not sent")
            << false << 0 << ErrorCode::cannotConnectToHost << 0;
    }
    void nothingWaitsBehindSixDrippingRequests()
    {
        QFETCH(bool, order);
        QFETCH(int, status);
        QFETCH(int, code);
        QFETCH(int, arrived);
        // Some hundred seconds of answer each, far beyond any wait of this test.
        ScriptedAnswer drip = ScriptedAnswer::json(200, "{\"msg\":\"" + QByteArray(2000, 'a') + "\"}");
        drip.dripIntervalMs = 50;
        peer->script("/api/orders", drip);
        peer->script("/api/saveOrder", ScriptedAnswer::json(200, "{\"order_id\":9}"));
        SessionConfiguration configuration;
        configuration.connectionTimeout = std::chrono::milliseconds(300);
        Session session(configuration);
        int dripsEnded = 0;
        for (int i = 0; i < 6; ++i) {
            HttpRequest list;
            list.url = peer->url("/api/orders");
            session.send(list, [&dripsEnded](const RawResponse &) { ++dripsEnded; });
        }
        QTRY_COMPARE_WITH_TIMEOUT(peer->requestsTo("/api/orders").size(), 6, 5000);

        HttpRequest request = orderRequest(peer->url("/api/saveOrder"), "{\"a\":1}");
        request.sendOnce = order;
        std::optional<RawResponse> response;
        session.send(request, [&response](const RawResponse &r) { response = r; });
        QTRY_VERIFY_WITH_TIMEOUT(response.has_value(), 5000);
        QCOMPARE(response->statusCode.value_or(0), status);
        QCOMPARE(response->error.has_value(), code != 0);
        if (code != 0) {
            QCOMPARE(response->error->kind, HttpError::Kind::transport);
            QCOMPARE(response->error->code, code);
            QVERIFY(response->error->timedOut);
        }
        QCOMPARE(peer->requestsTo("/api/saveOrder").size(), arrived);
        QCOMPARE(dripsEnded, 0);
    }

    // Through the proxy the environment names, a catalogue and an order reach the
    // server, the order once, with its key; with the proxy down, the server cannot be
    // reached and the order is known not to be placed.
    void requestsGoThroughTheProxy()
    {
        LoopbackProxy proxy;
        QVERIFY(proxy.start());
        const auto restore = qScopeGuard([] { qunsetenv("http_proxy"); });
        qputenv("http_proxy", proxy.url().toUtf8());
        peer->script("/api/catalogue", ScriptedAnswer::json(200, "{\"brands\":[]}"));
        peer->script("/api/saveOrder", ScriptedAnswer::json(200, "{\"order_id\":9}"));
        Session session(SessionConfiguration{});
        QVERIFY(run(session, peer->url("/api/catalogue"), Method::get, {}, ParameterEncoding::urlQuery).succeeded());
        HttpRequest order = orderRequest(peer->url("/api/saveOrder"), "{\"a\":1}");
        order.headers = {{"Idempotency-Key", "k-7"}};
        QVERIFY(send(session, order).succeeded());
        const QList<RecordedRequest> placed = peer->requestsTo("/api/saveOrder");
        QCOMPARE(placed.size(), 1);
        QCOMPARE(placed.first().header("Idempotency-Key"), std::optional<QByteArray>("k-7"));
        for (const RecordedRequest &request : peer->requests())
            QVERIFY(request.header("Via").value_or(QByteArray()).contains("tinyproxy"));
        QVERIFY(proxy.log().contains("/api/saveOrder"));
        QVERIFY(proxy.log().contains("/api/catalogue"));

        proxy.stop();
        const RawResponse down = send(session, order);
        QVERIFY(down.error.has_value());
        QCOMPARE(down.error->code, ErrorCode::cannotConnectToHost);
        QCOMPARE(peer->requestsTo("/api/saveOrder").size(), 1);
    }

    void decodesAcceptedAnswers()
    {
        RawResponse raw;
        raw.statusCode = 200;
        raw.body = "42";
        auto toInt = [](const QByteArray &b) -> std::variant<int, QString> {
            bool ok = false;
            const int v = b.toInt(&ok);
            if (ok)
                return v;
            return QStringLiteral("not a number");
        };
        auto decoded = decodeResponse<int>(raw, toInt);
        QVERIFY(decoded.succeeded());
        QCOMPARE(decoded.value(), 42);

        raw.body = "x";
        decoded = decodeResponse<int>(raw, toInt);
        QVERIFY(!decoded.succeeded());
        QCOMPARE(decoded.error().kind, HttpError::Kind::decoding);

        raw.error = HttpError::statusRejection(201);
        decoded = decodeResponse<int>(raw, toInt);
        QCOMPARE(decoded.error().code, 201);
    }
};

QTEST_GUILESS_MAIN(TestHttpSession)
#include "tst_httpsession.moc"
