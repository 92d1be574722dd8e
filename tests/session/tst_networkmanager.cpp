/*
 * Drives the network client against a scripted HTTP peer on the loopback and checks both ends of
 * each exchange: the request the peer recorded and the callback the caller got. Each test and data
 * row starts with a fresh peer and client; a path without a script of its own gets a short 200
 * answer. Most calls go through run(), which keeps the event loop going until a success or failure
 * callback has filled an Outcome. Scripts, session limits and providers have to be in place before
 * the call they are meant for. Some tests put another server or client in place of the usual pair
 * to provoke failures without an answer.
 */
#include "session/NetworkManager.h"
#include "session/CatalogueDownload.h"
#include "session/ServerReachability.h"
#include "model/orders/GenericOrderResponse.h"
#include "core/base/OrderKey.h"
#include "model/orders/ActivationOrder.h"
#include "model/orders/OrderList.h"
#include "model/orders/PromotionOrder.h"
#include "model/orders/SaveTextileOrder.h"
#include "model/orders/SellingSheetOrder.h"
#include "model/orders/Customer.h"
#include "model/orders/PriceRecommendationResponse.h"
#include "model/orders/RetrieveBrochureOrderListResponse.h"
#include "model/orders/SaveBrochuresOrder.h"
#include "model/orders/SaveBrochuresOrderResponse.h"
#include "model/catalogue/ApplicationInformation.h"
#include "platform/foundation/AppBundle.h"
#include "backofficepeer/BackofficePeer.h"
#include "support/LocalhostTls.h"

#include <QElapsedTimer>

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTest>

namespace {

// Both texts are taken from the client, so the tests check which one is chosen and not how it is
// worded.
const QString incident = NetworkMessages::incidentText;
const QString timeOut = NetworkMessages::timeOutText;

// The keys must match the ones the client looks up, letter for letter; some end in "URL" and some
// do not. An operation whose key is not listed here has no path on the peer.
const char *const endpointKeys[] = {
    "loginURL", "getCustomerDataFromOrvoCodeURL", "appInformationURL", "priceRecommendationURL", "searchMapsURL",
    "profileInformationURL", "sellingSheetOrderListURL", "sellingSheetOrderSendURL", "sellingSheetOrderDeleteURL",
    "promotionOrderSendURL", "saveOrderURL", "retrieveBrochureOrderListURL", "retrieveBrochureOrderURL",
    "activationOrderURL", "activationUserQuota", "sendRawOrder", "createTextileOrder", "retrieveTextileOrder",
    "userInformation", "claimOrder", "demandBrandQr", "suggestionMailboxAdd"};

// Every endpoint answers under "/api/<key>", so a recorded path names its key.
NetworkManager::Endpoints peerEndpoints(const BackofficePeer &peer)
{
    NetworkManager::Endpoints endpoints;
    // The base ends without a slash and each path begins with one, so "claimOrder" is recorded as
    // "/api/claimOrder".
    endpoints.baseURL = peer.baseAddress() + QStringLiteral("/api");
    for (const char *key : endpointKeys)
        endpoints.paths.insert(QString::fromLatin1(key), QStringLiteral("/") + QString::fromLatin1(key));
    return endpoints;
}

// What the callbacks of one call left behind. An absent message list differs from an empty one: it
// is absent when the server asks for an update of the app, and empty for a 422 whose "errors"
// object has no entries.
struct Outcome {
    bool done = false;
    bool succeeded = false;
    std::optional<NetworkError> error;
    std::optional<QStringList> messages;
};

// The decoded answer is dropped, since arriving here already proves that it decoded. T appears
// only in the result, so callers must spell it out. The callback holds a reference, so the Outcome
// has to live until the call has ended.
template <class T>
NetworkManager::Success<T> record(Outcome &outcome)
{
    return [&outcome](const T &) {
        outcome.done = true;
        outcome.succeeded = true;
    };
}

// Leaves "succeeded" at false and copies error and messages, so they can be examined after the
// callback has returned. The reference to the Outcome is under the same rule as in record().
NetworkManager::Failure recordFailure(Outcome &outcome)
{
    return [&outcome](const NetworkError &error, const std::optional<QStringList> &messages) {
        outcome.done = true;
        outcome.error = error;
        outcome.messages = messages;
    };
}

// A payload of the test's own for the generic sendOrder(). Its double can also be set to a value
// JSON cannot express, which unreadableOrdersSendNothing() relies on.
struct Order {
    QString name;
    double price = 0;
    QList<qint64> ids;
    static JsonResult<Order> fromJson(const QJsonValue &json)
    {
        JsonKeyReader in(json);
        Order r;
        in.required("name", r.name);
        in.required("price", r.price);
        in.required("ids", r.ids);
        return in.finish(std::move(r));
    }
    QJsonObject toJson() const
    {
        JsonKeyWriter out;
        out.required("name", name);
        out.required("price", price);
        out.required("ids", ids);
        return out.object();
    }
};

}

class TestNetworkManager : public QObject {
    Q_OBJECT
private:
    // Both are made in init() and deleted in cleanup(). A test that deletes one of them earlier
    // must set the pointer to null.
    BackofficePeer *peer = nullptr;
    NetworkManager *client = nullptr;

    // Runs `call` and waits for one callback.
    Outcome run(const std::function<void(Outcome &)> &call)
    {
        Outcome outcome;
        call(outcome);
        // The macro contains a plain "return;", which would not compile in a function that returns
        // an Outcome, hence the lambda around it. After 10 seconds without a callback the test is
        // marked as failed and the Outcome comes back with "done" still false.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(outcome.done, 10000); }();
        return outcome;
    }

private slots:
    void init()
    {
        peer = new BackofficePeer(this);
        QVERIFY(peer->start());
        // This body is enough for the simple answer types, so their tests need no script. Types
        // that demand more members need one, or fail to decode.
        peer->setFallback([](const RecordedRequest &) { return ScriptedAnswer::json(200, "{\"msg\":\"ok\"}"); });
        // The peer must be listening by now, because the endpoints contain its port.
        client = new NetworkManager(peerEndpoints(*peer), this);
    }
    void cleanup()
    {
        // The client goes first, so requests still open are ended while their server exists.
        // Deleting a null peer does nothing, which refusedConnectionGivesIncident() depends on.
        delete client;
        delete peer;
    }

    void adapterSetsBearerEvenWithoutToken()
    {
        QNetworkRequest request(QUrl("http://127.0.0.1/x"));
        // An Authorization header that is already there must be replaced and not kept or joined to
        // the new one.
        request.setRawHeader("Authorization", "Basic old");
        QCOMPARE(client->adaptRequest(request).rawHeader("Authorization"), QByteArray("Bearer "));
        client->setAccessToken("tok");
        // The same request is adapted a second time: adaptRequest() returns a changed copy, and
        // the token is looked up at each call.
        QCOMPARE(client->adaptRequest(request).rawHeader("Authorization"), QByteArray("Bearer tok"));
    }

    void headersOnEveryRequest()
    {
        // Goes out before any token is set; the next two carry one. The order matters, because the
        // checks below go by position.
        run([&](Outcome &o) { client->claimOrder(1, "c", record<MessageResponse>(o), recordFailure(o)); });
        client->setAccessToken("abc");
        run([&](Outcome &o) { client->fetchUserInformation(record<LoginResult>(o), recordFailure(o)); });
        // A second session (as the background upload installs) carries the same headers.
        client->configureSession(NetworkManager::makeDefaultSessionConfiguration());
        run([&](Outcome &o) { client->sendRawOrder("f", "{}", record<SimpleResponse>(o), recordFailure(o)); });
        QCOMPARE(peer->requests().size(), 3);
        // HTTP drops the blank that ends a header value; the client sent "Bearer ".
        QCOMPARE(peer->requests().at(0).header("Authorization"), QByteArray("Bearer"));
        QCOMPARE(peer->requests().at(1).header("Authorization"), QByteArray("Bearer abc"));
        QCOMPARE(peer->requests().at(2).header("Authorization"), QByteArray("Bearer abc"));
        for (const RecordedRequest &r : peer->requests()) {
            QCOMPARE(r.header("version"), AppBundle::version().toUtf8());
            QCOMPARE(r.header("compilation"), AppBundle::buildNumber().toUtf8());
        }
    }

    void defaultConfiguration()
    {
        // Reads the defaults and sends nothing. The timeout is in milliseconds, so 120000 is two
        // minutes; the retry delay is in seconds and may be a fraction, as in the tests that
        // shorten it to 0.2.
        const auto configuration = NetworkManager::makeDefaultSessionConfiguration();
        QCOMPARE(configuration.timeout, std::chrono::milliseconds(120000));
        QCOMPARE(configuration.additionalHeaders.size(), 2);
        QCOMPARE(NetworkManager::defaultRetryLaterDelaySeconds, 10.0);
    }

    // Each row gives one answer and the texts the failure callback must receive. Only a 200 whose
    // body decodes succeeds, and for that row the list of messages is not looked at.
    void errorTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("succeeded");
        QTest::addColumn<QStringList>("messages");

        QTest::newRow("200 decodes") << 200 << QByteArray("{\"msg\":\"hola\"}") << true << QStringList();
        // A number where a text belongs does not decode, and a body that arrived with a 200 is not
        // searched for an error text: the incident text it is.
        QTest::newRow("200 wrong type") << 200 << QByteArray("{\"msg\":5}") << false << QStringList{incident};
        QTest::newRow("200 empty") << 200 << QByteArray() << false << QStringList{incident};
        QTest::newRow("200 not JSON") << 200 << QByteArray("<html>") << false << QStringList{incident};
        // Success means 200 alone. A 201 is handed to the failure callback, with the "msg" of its
        // body as the text.
        QTest::newRow("201") << 201 << QByteArray("{\"msg\":\"creado\"}") << false << QStringList{"creado"};
        QTest::newRow("204") << 204 << QByteArray() << false << QStringList{incident};
        // The lists of all fields are joined into one, in the order of the field names: "a" gives
        // a1 and a2, then "b" gives b1. With such lists present, "msg" is not shown.
        QTest::newRow("422 errors") << 422
                                    << QByteArray("{\"msg\":\"x\",\"errors\":{\"a\":[\"a1\",\"a2\"],\"b\":[\"b1\"]}}")
                                    << false << QStringList{"a1", "a2", "b1"};
        // A 429 is read like a 422, and equal texts are kept: two times a1 stays two entries.
        QTest::newRow("429 errors") << 429 << QByteArray("{\"msg\":\"x\",\"errors\":{\"a\":[\"a1\",\"a1\"]}}")
                                    << false << QStringList{"a1", "a1"};
        // An "errors" object without entries still counts as one, so the result is an empty list
        // and neither "msg" nor the incident text.
        QTest::newRow("422 empty errors") << 422 << QByteArray("{\"msg\":\"x\",\"errors\":{}}") << false
                                          << QStringList();
        // Without "msg" the body does not count as an error answer, and so the texts under
        // "errors" are lost with it.
        QTest::newRow("422 without msg") << 422 << QByteArray("{\"errors\":{\"a\":[\"a1\"]}}") << false
                                         << QStringList{incident};
        // Here "errors" holds a text where a list belongs. It is ignored as a whole and "msg"
        // takes its place.
        QTest::newRow("422 errors not lists") << 422 << QByteArray("{\"msg\":\"m\",\"errors\":{\"a\":\"a1\"}}")
                                              << false << QStringList{"m"};
        // Without a link a 505 is an ordinary failure. With one it becomes an error of another
        // type, see outdatedVersionGivesServerResponseError().
        QTest::newRow("505 without link") << 505 << QByteArray("{\"msg\":\"actualiza\"}") << false
                                          << QStringList{"actualiza"};
        // An empty link is treated like a missing one.
        QTest::newRow("505 bad link") << 505 << QByteArray("{\"msg\":\"actualiza\",\"update_link\":\"\"}") << false
                                      << QStringList{"actualiza"};
        QTest::newRow("500 msg") << 500 << QByteArray("{\"msg\":\"fallo\"}") << false << QStringList{"fallo"};
        QTest::newRow("404 msg") << 404 << QByteArray("{\"msg\":\"no\"}") << false << QStringList{"no"};
        QTest::newRow("400 msg") << 400 << QByteArray("{\"msg\":\"mal\"}") << false << QStringList{"mal"};
        QTest::newRow("403 empty") << 403 << QByteArray() << false << QStringList{incident};
        QTest::newRow("500 not JSON") << 500 << QByteArray("Internal error") << false << QStringList{incident};
        // Valid JSON, but an array has no "msg" to show.
        QTest::newRow("500 array") << 500 << QByteArray("[1,2]") << false << QStringList{incident};
        // No unauthorized handler is set in this test, so the 401 goes straight to the caller with
        // the server's text.
        QTest::newRow("401 without refresh") << 401 << QByteArray("{\"msg\":\"caducado\"}") << false
                                             << QStringList{"caducado"};
    }
    void errorTexts()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, succeeded);
        QFETCH(QStringList, messages);
        peer->script("/api/claimOrder", ScriptedAnswer::json(status, body));
        const Outcome o = run([&](Outcome &o) { client->claimOrder(1, "c", record<MessageResponse>(o), recordFailure(o)); });
        QCOMPARE(o.succeeded, succeeded);
        if (!succeeded) {
            QVERIFY(o.messages.has_value());
            QCOMPARE(*o.messages, messages);
            // The error is a variant. All rows here must give the HttpError alternative; the other
            // one, ServerResponseError, is for a 505 with a link. Only a failed call has an error,
            // so it must not be opened on the success row.
            const auto *error = std::get_if<http::HttpError>(&*o.error);
            QVERIFY(error);
            // A 200 can fail here only because its body did not decode. Any other status is a
            // rejection, and its code is passed on unchanged.
            if (status != 200) {
                QVERIFY(error->isStatusRejection());
                QCOMPARE(error->code, status);
            } else {
                QCOMPARE(error->kind, http::HttpError::Kind::decoding);
            }
        }
    }

    void outdatedVersionGivesServerResponseError()
    {
        peer->script("/api/claimOrder",
                     ScriptedAnswer::json(505, "{\"msg\":\"Actualice\",\"update_link\":\"https://example.com/app\"}"));
        const Outcome o = run([&](Outcome &o) { client->claimOrder(1, "c", record<MessageResponse>(o), recordFailure(o)); });
        // The list is absent and not empty: text and link travel inside the error itself.
        QVERIFY(!o.messages.has_value());
        const auto *error = std::get_if<ServerResponseError>(&*o.error);
        QVERIFY(error);
        QCOMPARE(error->errorMessage, QStringLiteral("Actualice"));
        QCOMPARE(error->updateLink, QUrl("https://example.com/app"));
    }

    void timeOutText()
    {
        // Starts from the defaults and changes one value, so the headers and other limits stay as
        // in real use.
        auto configuration = NetworkManager::makeDefaultSessionConfiguration();
        configuration.timeout = std::chrono::milliseconds(200);
        client->configureSession(configuration);
        // The answer is held back far beyond the 200 ms the session allows, so the timeout comes
        // first.
        peer->script("/api/claimOrder", ScriptedAnswer::json(200, "{\"msg\":\"tarde\"}", 2000));
        const Outcome o = run([&](Outcome &o) { client->claimOrder(1, "c", record<MessageResponse>(o), recordFailure(o)); });
        QCOMPARE(*o.messages, QStringList{timeOut});
        QCOMPARE(std::get<http::HttpError>(*o.error).code, http::ErrorCode::timedOut);
    }

    // A failure without an answer is told by its code: a request that got no connection in
    // time (six others held them all with answers dripping) says it took too long and
    // counts as the server out of reach; a server whose certificate no authority vouches
    // for gets the incident text, as every other failure does, and nothing of the request
    // went.
    void failuresWithoutAnAnswerAreToldAsWhatTheyAre_data()
    {
        QTest::addColumn<bool>("secure");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("unreached");
        // "unreached" is what cannotReachServer() must say. It tells the two rows apart: no
        // connection in time counts as out of reach, a refused certificate does not.
        QTest::newRow("no connection in time") << false << timeOut << true;
        QTest::newRow("a certificate nobody vouches for") << true << incident << false;
    }
    void failuresWithoutAnAnswerAreToldAsWhatTheyAre()
    {
        QFETCH(bool, secure);
        QFETCH(QString, text);
        QFETCH(bool, unreached);
        if (secure && !QSslSocket::supportsSsl())
            QSKIP("no TLS backend");
        // Server and client are declared outside the branch because the request further down still
        // needs them. The client comes second, so it is destroyed before the server.
        QSslServer tls;
        std::unique_ptr<NetworkManager> secureClient;
        // The row decides who asks: the usual client with its connections used up, or one of its
        // own that points at the TLS server.
        NetworkManager *asking = client;
        if (secure) {
            const QSslConfiguration serving = LocalhostTls::serving();
            // Without certificate or key the handshake would fail for another reason and the row
            // would prove nothing.
            QVERIFY(!serving.localCertificate().isNull() && !serving.privateKey().isNull());
            tls.setSslConfiguration(serving);
            QVERIFY(tls.listen(QHostAddress::LocalHost));
            NetworkManager::Endpoints endpoints = peerEndpoints(*peer);
            // Only the base address changes, to https and the port of the TLS server; the paths
            // stay those of the peer.
            endpoints.baseURL = QStringLiteral("https://127.0.0.1:%1/api").arg(tls.serverPort());
            secureClient = std::make_unique<NetworkManager>(endpoints);
            asking = secureClient.get();
        } else {
            auto configuration = NetworkManager::makeDefaultSessionConfiguration();
            // Limits only the wait for a connection. The overall timeout keeps its two minutes, so
            // the six slow requests are not cut off and go on holding their connections.
            configuration.connectionTimeout = std::chrono::milliseconds(300);
            client->configureSession(configuration);
            // A text of 2000 letters sent with pauses of 50 ms keeps each answer unfinished while
            // the seventh request waits.
            ScriptedAnswer drip = ScriptedAnswer::json(200, "{\"msg\":\"" + QByteArray(2000, 'a') + "\"}");
            drip.dripIntervalMs = 50;
            peer->script("/api/claimOrder", drip);
            // The callbacks capture nothing, because these requests can still be open when this
            // function returns and end only when cleanup() deletes the client.
            for (int i = 0; i < 6; ++i)
                client->claimOrder(1, "c", [](const MessageResponse &) {}, [](const NetworkError &, const auto &) {});
            // All six must have reached the peer before the next request is made; otherwise that
            // one could still get a connection.
            QTRY_COMPARE_WITH_TIMEOUT(peer->requestsTo("/api/claimOrder").size(), 6, 5000);
        }
        Outcome o;
        asking->fetchUserInformation(record<LoginResult>(o), recordFailure(o));
        QTRY_VERIFY_WITH_TIMEOUT(o.done, 5000);
        QVERIFY(!o.succeeded);
        QCOMPARE(o.messages.value_or(QStringList()), QStringList{text});
        QCOMPARE(cannotReachServer(*o.error), unreached);
        // The request must not have been sent late either: the peer has no record of it.
        QVERIFY(peer->requestsTo("/api/userInformation").isEmpty());
    }

    void refusedConnectionGivesIncident()
    {
        // The port is read while the peer lives. After the deletion nobody listens there, so the
        // connection is refused instead of timing out.
        const quint16 port = peer->port();
        delete peer;
        // cleanup() deletes this pointer again, which is harmless only for null.
        peer = nullptr;
        NetworkManager::Endpoints endpoints;
        endpoints.baseURL = QStringLiteral("http://127.0.0.1:%1").arg(port);
        NetworkManager offline(endpoints);
        const Outcome o = run([&](Outcome &o) { offline.claimOrder(1, "c", record<MessageResponse>(o), recordFailure(o)); });
        QCOMPARE(*o.messages, QStringList{incident});
    }

    void repeatsA419AfterTheDelay()
    {
        // Shortens the wait from the default 10 seconds; it must be set before the 419 arrives.
        client->setRetryLaterDelaySeconds(0.2);
        // The answers are given in turn: the first request gets the 419, its repeat the 200.
        peer->script("/api/claimOrder", {ScriptedAnswer::json(419, "{}"), ScriptedAnswer::json(200, "{\"msg\":\"ok\"}")});
        QElapsedTimer timer;
        timer.start();
        const Outcome o = run([&](Outcome &o) { client->claimOrder(1, "c", record<MessageResponse>(o), recordFailure(o)); });
        QVERIFY(o.succeeded);
        // 190 and not 200, because a timer may fire a little early: Qt's coarse timers have a
        // tolerance of 5 percent, which is 10 ms here.
        QVERIFY(timer.elapsed() >= 190);
        QCOMPARE(peer->requests().size(), 2);
        // The repeat must carry the same parameters as the first request, since the caller does
        // not take part in it.
        QCOMPARE(peer->requests().at(1).query, peer->requests().at(0).query);
    }

    // A server that answers "later" for ever: the caller hears back after a few repeats.
    void a419IsRepeatedABoundedNumberOfTimes()
    {
        client->setRetryLaterDelaySeconds(0.02);
        client->setMaximumRetryLaterRepeats(3);
        // A single scripted answer serves all requests to the path, so each repeat meets a 419
        // again.
        peer->script("/api/claimOrder", ScriptedAnswer::json(419, "{}"));
        const Outcome o = run([&](Outcome &o) { client->claimOrder(1, "c", record<MessageResponse>(o), recordFailure(o)); });
        QVERIFY(!o.succeeded);
        // The body is an empty object without "msg", so the incident text is used, while the error
        // keeps the 419 of the last answer.
        QCOMPARE(*o.messages, QStringList{incident});
        QCOMPARE(std::get<http::HttpError>(*o.error).code, 419);
        // The first request and three repeats make four.
        QCOMPARE(peer->requests().size(), 4);
        QCOMPARE(NetworkManager::defaultMaximumRetryLaterRepeats, 6);
    }

    // A login answer above the body limit fails with the incident text, however good
    // the bytes that arrived; one at the limit is read.
    void anAnswerAboveTheBodyLimitFails_data()
    {
        QTest::addColumn<int>("padding");
        QTest::addColumn<bool>("succeeds");
        // The text around the padding takes 10 bytes, so the two bodies have 110 and 5010 bytes
        // against a limit of 2000.
        QTest::newRow("within the limit") << 100 << true;
        QTest::newRow("above the limit") << 5000 << false;
    }
    void anAnswerAboveTheBodyLimitFails()
    {
        QFETCH(int, padding);
        QFETCH(bool, succeeds);
        auto configuration = NetworkManager::makeDefaultSessionConfiguration();
        configuration.maximumBodySize = 2000;
        client->configureSession(configuration);
        peer->script("/api/claimOrder",
                     ScriptedAnswer::json(200, "{\"msg\":\"" + QByteArray(padding, 'a') + "\"}"));
        const Outcome o = run([&](Outcome &o) { client->claimOrder(1, "c", record<MessageResponse>(o), recordFailure(o)); });
        QCOMPARE(o.succeeded, succeeds);
        // The body would be valid JSON, so the error must name the size and not the decoding.
        if (!succeeds) {
            QCOMPARE(*o.messages, QStringList{incident});
            QCOMPARE(std::get<http::HttpError>(*o.error).code, http::ErrorCode::dataLengthExceedsMaximum);
        }
    }

    // Each answer has room for what it carries: a few megabytes for an ordinary one, a
    // file's size for the catalogue (megabytes of JSON for a large one).
    void eachAnswerHasTheRoomOfItsKind_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("succeeds");
        const qint64 answerCap = http::maximumAnswerBodySize;
        // The limit is inclusive: a body of exactly answerCap bytes is read, one byte more fails
        // in the next row.
        QTest::newRow("user information within its room") << "userInformation" << answerCap << true;
        QTest::newRow("user information past its room") << "userInformation" << answerCap + 1 << false;
        QTest::newRow("order list past its room") << "orderList" << answerCap + 1 << false;
        // The same size that fails for the two other operations must pass here, which shows that
        // the catalogue is fetched under a larger limit.
        QTest::newRow("catalogue past an ordinary room") << "catalogue" << answerCap + 1 << true;
    }
    void eachAnswerHasTheRoomOfItsKind()
    {
        QFETCH(QString, operation);
        QFETCH(qint64, size);
        QFETCH(bool, succeeds);
        QByteArray body;
        if (operation == "catalogue") {
            // The folder comes from an environment variable that the test run has to set; without
            // it the file is not found and the row fails at the next check.
            QFile file(qEnvironmentVariable("VELMO_TEST_DATA") + QStringLiteral("/catalogue/applicationInformation.json"));
            QVERIFY(file.open(QIODevice::ReadOnly));
            body = file.readAll();
        } else if (operation == "orderList") {
            // A small body that still decodes as an order list, so the size is the only thing that
            // can make the row fail.
            body = "{\"resumen\":{},\"pedidos\":[]}";
        } else {
            body = "{\"msg\":\"Bienvenido\",\"token\":\"t\"}";
        }
        // Valid JSON to the last byte: whitespace after the value.
        QVERIFY(body.size() < size);
        body.append(QByteArray(size - body.size(), ' '));
        // All three paths get the same body, but the row's operation asks for only one of them.
        peer->script("/api/userInformation", ScriptedAnswer::json(200, body));
        peer->script("/api/retrieveBrochureOrderListURL", ScriptedAnswer::json(200, body));
        peer->script("/api/appInformationURL", ScriptedAnswer::json(200, body));
        const Outcome o = run([&](Outcome &o) {
            if (operation == "userInformation")
                client->fetchUserInformation(record<LoginResult>(o), recordFailure(o));
            else if (operation == "orderList")
                client->fetchOrderList(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                       std::nullopt, std::nullopt, false, record<OrderList>(o), recordFailure(o));
            else
                downloadCatalogue(*client, record<ApplicationInformation>(o), recordFailure(o));
        });
        QCOMPARE(o.succeeded, succeeds);
        if (!succeeds) {
            QCOMPARE(*o.messages, QStringList{incident});
            QCOMPARE(std::get<http::HttpError>(*o.error).code, http::ErrorCode::dataLengthExceedsMaximum);
        }
    }

    void unauthorizedGoesToTheHandler()
    {
        int calls = 0;
        // The handler decides what becomes of a request answered with 401. Completing with true
        // and 0 asks for a repeat without delay.
        client->setUnauthorizedHandler([&](const http::HttpRequest &, http::RequestRetrier::Completion completion) {
            ++calls;
            // The token must be set before the completion: the repeat takes its Authorization
            // header from the token held at that time, as the last check shows.
            client->setAccessToken("renewed");
            completion(true, 0);
        });
        peer->script("/api/claimOrder", {ScriptedAnswer::json(401, "{}"), ScriptedAnswer::json(200, "{\"msg\":\"ok\"}")});
        const Outcome o = run([&](Outcome &o) { client->claimOrder(1, "c", record<MessageResponse>(o), recordFailure(o)); });
        QVERIFY(o.succeeded);
        QCOMPARE(calls, 1);
        QCOMPARE(peer->requests().last().header("Authorization"), QByteArray("Bearer renewed"));
    }

    // Each row names a branch in operations() and the exact request the peer must record.
    // Parameters are expected sorted by name and percent-encoded. Some POST calls carry them in
    // the query and leave the body empty, so the two columns must not be mixed up.
    void operations_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QByteArray>("body");

        // The password is "p+w&d". In a form a bare "+" would be read as a blank and "&" would end
        // the value, so they travel as %2B and %26.
        QTest::newRow("login with password") << "loginPassword" << QByteArray("POST") << "/api/loginURL" << QByteArray()
                                             << QByteArray("login=ana%40velmo.es&password=p%2Bw%26d");
        QTest::newRow("login with token") << "loginToken" << QByteArray("POST") << "/api/loginURL" << QByteArray()
                                          << QByteArray("login=ana&token=t0k");
        // "terminal_code" appears only in this row, because only its branch sets a provider for
        // the push token.
        QTest::newRow("login with push token") << "loginPush" << QByteArray("POST") << "/api/loginURL" << QByteArray()
                                               << QByteArray("login=ana&password=p&terminal_code=push1");
        // The caller passes 99 as application_type_id, but the section in use replaces it: the
        // selling sheet section has number 7.
        QTest::newRow("customers") << "customers" << QByteArray("GET") << "/api/getCustomerDataFromOrvoCodeURL"
                                   << QByteArray("application_type_id=7&orvo=A%26B") << QByteArray();
        // A POST without a body: its parameters are in the query. The accented letter goes out as
        // its two UTF-8 bytes, %C3%B3.
        QTest::newRow("price recommendation")
            << "price" << QByteArray("POST") << "/api/priceRecommendationURL"
            << QByteArray("placeLocality=M%C3%B3stoles&placePostalCode=28931&product_id=17") << QByteArray();
        // Filters the caller leaves out are still sent: order_id and state_id as empty values,
        // sin_completar as 0. A blank is written %20 and not "+".
        QTest::newRow("order list") << "orderList" << QByteArray("POST") << "/api/retrieveBrochureOrderListURL"
                                    << QByteArray()
                                    << QByteArray("cloud=1&current_year=2024&order_id=&orvo=A%26B&pdv=Bar%20Pepe"
                                                  "&sin_completar=0&sin_confirmar=1&state_id=");
        // The order number is part of the path and not a parameter.
        QTest::newRow("brochure order") << "brochureOrder" << QByteArray("GET") << "/api/retrieveBrochureOrderURL/42"
                                        << QByteArray() << QByteArray();
        QTest::newRow("claim") << "claim" << QByteArray("POST") << "/api/claimOrder"
                               << QByteArray("comment=roto%20%26%20tarde&order_id=12") << QByteArray();
        QTest::newRow("suggestion") << "suggestion" << QByteArray("POST") << "/api/suggestionMailboxAdd"
                                    << QByteArray("body=Hola%3D%2B&category_id=3") << QByteArray();
        // Nine parameters come from eight arguments: a 1 is sent both as "brand_qr_type_id" and as
        // "type".
        QTest::newRow("QR demand") << "qr" << QByteArray("POST") << "/api/demandBrandQr"
                                   << QByteArray("brand_qr_id=5&brand_qr_type_id=1&comment=c&order_id=4&quantity_qr=10"
                                                 "&quantity_qr_circular=2&quantity_qr_methacrylate=0"
                                                 "&quantity_qr_taco=0&type=1")
                                   << QByteArray();
        QTest::newRow("delete selling sheet") << "deleteSheet" << QByteArray("POST") << "/api/sellingSheetOrderDeleteURL"
                                              << QByteArray("order_id=8&order_token=a%2Fb") << QByteArray();
        QTest::newRow("user information") << "userInformation" << QByteArray("GET") << "/api/userInformation"
                                          << QByteArray() << QByteArray();
        QTest::newRow("user profile") << "profile" << QByteArray("GET") << "/api/profileInformationURL"
                                      << QByteArray() << QByteArray();
        QTest::newRow("catalogue") << "catalogue" << QByteArray("GET") << "/api/appInformationURL" << QByteArray()
                                   << QByteArray();
        QTest::newRow("selling sheet list") << "sellingSheetList" << QByteArray("GET") << "/api/sellingSheetOrderListURL"
                                            << QByteArray() << QByteArray();
        QTest::newRow("activation quota") << "quota" << QByteArray("GET") << "/api/activationUserQuota" << QByteArray()
                                          << QByteArray();
        QTest::newRow("textile order") << "textileOrder" << QByteArray("GET") << "/api/retrieveTextileOrder/1234"
                                       << QByteArray() << QByteArray();
        // JSON bodies are compact with sorted keys, so they can be compared byte by byte. In the
        // item, the optional members without a value are missing, while a position of 0 is sent.
        // Fields of the sheet that the test leaves alone appear as "", 0 or false.
        QTest::newRow("selling sheet") << "sellingSheet" << QByteArray("POST") << "/api/sellingSheetOrderSendURL"
                                       << QByteArray()
                                       << QByteArray("{\"created_at\":\"\",\"date_from\":\"2024-05-01\",\"date_to\":\"\","
                                                     "\"id\":0,\"include_logo_xqo\":false,\"items\":[{\"id\":1,"
                                                     "\"position\":0,\"price\":12,\"product1_box\":2,\"product1_id\":7}],"
                                                     "\"name_order\":\"Verano\",\"save\":false,"
                                                     "\"show_one_module_per_page\":true,\"style_id\":3,\"sub_title\":\"\","
                                                     "\"taxes_included\":true,\"title\":\"Ca\u00f1as\",\"token\":\"\"}");
        // The customer code is a text here and keeps its leading zeros. All seven days are sent,
        // including those that are false.
        QTest::newRow("promotion") << "promotion" << QByteArray("POST") << "/api/promotionOrderSendURL" << QByteArray()
                                   << QByteArray("{\"attributes\":[{\"id\":4,\"value\":\"2x1\"}],"
                                                 "\"comment\":\"\",\"customer\":{\"cod_orvo\":\"0012\"},"
                                                 "\"emails\":[{\"email\":\"a@b.es\"}],\"promotion_id\":6,\"save\":true,"
                                                 "\"show_menu\":false,\"show_promotion_day_1\":true,"
                                                 "\"show_promotion_day_2\":false,\"show_promotion_day_3\":false,"
                                                 "\"show_promotion_day_4\":false,\"show_promotion_day_5\":false,"
                                                 "\"show_promotion_day_6\":false,\"show_promotion_day_7\":true,"
                                                 "\"supports\":[{\"id\":2,\"language_id\":1}]}");
        // Here "cod_orvo" is a number, unlike in the promotion. The empty item list goes out as []
        // and is not left out.
        QTest::newRow("activation") << "activation" << QByteArray("POST") << "/api/activationOrderURL" << QByteArray()
                                    << QByteArray("{\"activation\":{\"activation_id\":5,\"activation_relation_id\":77,"
                                                  "\"comment\":\"\",\"date_event\":\"05-03-2024\",\"items\":[],"
                                                  "\"time_from\":\"17:00\",\"time_to\":\"20:30\"},"
                                                  "\"customer\":{\"cod_orvo\":12,\"full_address\":\"Mayor 1\","
                                                  "\"name\":\"Bar Pepe\"}}");
        // The enum values go out as numbers: the preview request is 2 and the wine type is 21. The
        // line {1, 2} is the textile 1 with quantity 2, although the quantity stands first in the
        // body.
        QTest::newRow("create textile order")
            << "createTextile" << QByteArray("POST") << "/api/createTextileOrder" << QByteArray()
            << QByteArray("{\"customer\":{\"orvo\":\"ORV-1\"},\"order\":{\"application_type_id\":21,"
                          "\"lines\":[{\"quantity\":2,\"textil_id\":1}],\"message\":\"Pe\u00f1a\"},\"save\":2}");
        // The stored contents name the file "old"; the name given to the call takes its place, and
        // the nested values pass through unchanged.
        QTest::newRow("raw order") << "raw" << QByteArray("POST") << "/api/sendRawOrder" << QByteArray()
                                   << QByteArray("{\"a\":[1,{\"b\":true}],\"fileName\":\"Sin enviar (1)\"}");
        // The Order type writes "name" first, but QJsonObject sorts its keys, so "ids" leads.
        QTest::newRow("order send") << "order" << QByteArray("POST") << "/api/sellingSheetOrderSendURL" << QByteArray()
                                    << QByteArray("{\"ids\":[1,2],\"name\":\"Bar Pepe\",\"price\":2.5}");
    }
    void operations()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, body);
        // The fallback answer lacks the "usuario" object, so the profile needs an answer of its
        // own to decode.
        peer->script("/api/profileInformationURL",
                     ScriptedAnswer::json(200, "{\"usuario\":{\"presupuesto\":\"1\",\"disponible\":\"1\","
                                               "\"cartas_realizadas\":\"1\",\"textil_presupuesto\":\"1\","
                                               "\"textil_disponible\":\"1\",\"textil_pedidos\":\"1\"}}"));
        const Outcome o = run([&](Outcome &o) {
            if (operation == "loginPassword")
                client->login("ana@velmo.es", QStringLiteral("p+w&d"), std::nullopt, record<LoginResult>(o), recordFailure(o));
            else if (operation == "loginToken")
                client->login("ana", std::nullopt, QStringLiteral("t0k"), record<LoginResult>(o), recordFailure(o));
            else if (operation == "loginPush") {
                // Each row has its own client, so this provider does not reach the other logins.
                // The section provider in the customers branch relies on the same.
                client->setPushTokenProvider([] { return std::optional<QString>("push1"); });
                client->login("ana", QStringLiteral("p"), std::nullopt, record<LoginResult>(o), recordFailure(o));
            } else if (operation == "customers") {
                peer->script("/api/getCustomerDataFromOrvoCodeURL", ScriptedAnswer::json(200, "[]"));
                // Sets the section whose number has to win over the 99 in the parameters below.
                client->setSectionProvider([] { return std::optional(SectionIdentifier::SellingSheet()); });
                client->fetchCustomers({{"orvo", "A&B"}, {"application_type_id", 99}}, record<QList<Customer>>(o),
                                       recordFailure(o));
            } else if (operation == "price")
                client->fetchPriceRecommendation(17, "28931", QStringLiteral("Móstoles"),
                                                 record<PriceRecommendationResponse>(o), recordFailure(o));
            else if (operation == "orderList") {
                // "pedidos" is missing here and the answer still has to decode.
                peer->script("/api/retrieveBrochureOrderListURL", ScriptedAnswer::json(200, "{\"resumen\":{}}"));
                client->fetchOrderList(std::nullopt, QStringLiteral("A&B"), QStringLiteral("Bar Pepe"), std::nullopt, 1,
                                       std::nullopt, 2024, true, record<OrderList>(o), recordFailure(o));
            } else if (operation == "brochureOrder")
                client->fetchBrochureOrder(42, record<RetrieveBrochureOrderListResponse>(o), recordFailure(o));
            else if (operation == "claim")
                client->claimOrder(12, "roto & tarde", record<MessageResponse>(o), recordFailure(o));
            else if (operation == "suggestion")
                client->sendSuggestion(3, "Hola=+", record<MessageResponse>(o), recordFailure(o));
            else if (operation == "qr")
                client->demandBrandQr(4, 5, 1, 10, 2, 0, 0, "c", record<DemandBrandQrErrorResponse>(o), recordFailure(o));
            else if (operation == "deleteSheet")
                client->deleteSellingSheetOrder(8, "a/b", record<SimpleResponse>(o), recordFailure(o));
            else if (operation == "userInformation")
                client->fetchUserInformation(record<LoginResult>(o), recordFailure(o));
            else if (operation == "profile")
                client->fetchUserProfile(record<UserProfile>(o), recordFailure(o));
            else if (operation == "catalogue")
                downloadCatalogue(*client, record<ApplicationInformation>(o), recordFailure(o));
            else if (operation == "sellingSheetList") {
                peer->script("/api/sellingSheetOrderListURL", ScriptedAnswer::json(200, "{\"orders\":[]}"));
                client->fetchSellingSheetOrderList(record<SellingSheetOrderListResponse>(o), recordFailure(o));
            } else if (operation == "quota") {
                peer->script("/api/activationUserQuota",
                             ScriptedAnswer::json(200, "{\"activations\":[{\"id\":1,\"quota\":5,\"number_made\":2}]}"));
                client->fetchActivationUserQuota(record<ActivationsUserQuota>(o), recordFailure(o));
            } else if (operation == "textileOrder")
                client->fetchTextileOrder(1234, record<RetrieveTextileOrderResponse>(o), recordFailure(o));
            else if (operation == "sellingSheet") {
                // A success is expected of this row, so the answer holds the order number that a
                // GenericOrderResponse is decoded from.
                peer->script("/api/sellingSheetOrderSendURL", ScriptedAnswer::json(200, "{\"order_id\":5}"));
                SellingSheetOrder sheet;
                sheet.save = false;
                sheet.styleIdentifier = 3;
                sheet.orderName = "Verano";
                sheet.title = QStringLiteral("Cañas");
                // Set to an empty text, so that it shows in the body as "sub_title":"".
                sheet.subtitle = QString();
                sheet.areTaxesIncluded = true;
                sheet.fromDate = "2024-05-01";
                sheet.showOneModulePerPage = true;
                // Values are given by position. Those without a value mark optional members, which
                // do not appear in the expected body.
                sheet.items = {SellingSheetOrder::Item{1, std::nullopt, 0, 7, 2, std::nullopt, std::nullopt, 12}};
                client->sendSellingSheetOrder(sheet, record<GenericOrderResponse>(o), recordFailure(o));
            } else if (operation == "promotion") {
                peer->script("/api/promotionOrderSendURL", ScriptedAnswer::json(200, "{\"order_id\":31}"));
                PromotionOrder order;
                order.save = true;
                order.promotionId = 6;
                order.emails = {{"a@b.es"}};
                order.supports = {{2, 1}};
                order.attributes = {{4, "2x1"}};
                order.customer.codOrvo = "0012";
                order.showPromotionDay1 = true;
                order.showPromotionDay7 = true;
                order.comment = QString();
                client->sendPromotionOrder(order, record<GenericOrderResponse>(o), recordFailure(o));
            } else if (operation == "activation") {
                peer->script("/api/activationOrderURL", ScriptedAnswer::json(200, "{\"order_id\":78}"));
                ActivationOrder order;
                order.customer.name = "Bar Pepe";
                order.customer.trosvikCode = 12;
                order.customer.fullAddress = "Mayor 1";
                order.activationInfo.activationId = 5;
                order.activationInfo.dateEvent = "05-03-2024";
                order.activationInfo.hourFrom = "17:00";
                order.activationInfo.hourTo = "20:30";
                order.activationInfo.comment = QString();
                // Goes out as "activation_relation_id":77, a name that differs clearly from the
                // member's.
                order.activationInfo.otherActivationRelationIdentifier = 77;
                order.activationInfo.itemList = QList<ActivationOrder::ActivationInfo::Item>();
                client->sendActivationOrder(order, record<SaveBrochuresOrderActivationResponse>(o), recordFailure(o));
            } else if (operation == "createTextile") {
                SaveTextileOrder order;
                order.save = OrderRequestType::sendPreview;
                order.orderInformation.message = QStringLiteral("Peña");
                order.orderInformation.applicationType = ApplicationType::textilWine;
                order.orderInformation.orderLines = {{1, 2}};
                // The customer is optional and has to be created before its code can be set
                // through the arrow.
                order.customer = SaveTextileOrder::Customer();
                order.customer->orvo = QStringLiteral("ORV-1");
                client->createTextileOrder(order, record<SaveTextileOrderResponse>(o), recordFailure(o));
            } else if (operation == "raw")
                client->sendRawOrder("Sin enviar (1)", "{\"fileName\":\"old\",\"a\":[1,{\"b\":true}]}",
                                     record<SimpleResponse>(o), recordFailure(o));
            else if (operation == "order")
                client->sendOrder<Order, SimpleResponse>("sellingSheetOrderSendURL", Order{"Bar Pepe", 2.5, {1, 2}},
                                                         record<SimpleResponse>(o), recordFailure(o));
        });
        // The fallback answer is no record of these kinds (their decoding has tests of its own);
        // only their wire counts here.
        const QStringList wireOnly{"price", "brochureOrder", "catalogue", "textileOrder"};
        QVERIFY(o.succeeded || wireOnly.contains(operation));
        // One call must make one request, with no repeat and no side request; only then does
        // first() stand for the operation.
        QCOMPARE(peer->requests().size(), 1);
        const RecordedRequest &r = peer->requests().first();
        QCOMPARE(r.method, method);
        QCOMPARE(r.path, path);
        QCOMPARE(r.query, query);
        QCOMPARE(r.body, body);
        // The content type follows from the body: JSON for an object, a form for other text, where
        // a charset may follow the type. Without a body the header must be missing, also for a
        // POST with its parameters in the query.
        if (body.startsWith('{'))
            QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        else if (!body.isEmpty())
            QVERIFY(r.header("Content-Type").value_or(QByteArray()).startsWith("application/x-www-form-urlencoded"));
        else
            QVERIFY(!r.header("Content-Type").has_value());
    }

    void unreadableOrdersSendNothing_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("not JSON") << QByteArray("{nope");
        // Valid JSON, but an order must be an object, since the file name is added to it as a
        // member.
        QTest::newRow("array") << QByteArray("[1]");
        QTest::newRow("empty") << QByteArray();
    }
    void unreadableOrdersSendNothing()
    {
        QFETCH(QByteArray, contents);
        const Outcome o = run([&](Outcome &o) { client->sendRawOrder("f", contents, record<SimpleResponse>(o), recordFailure(o)); });
        // The caller is told through the failure callback although nothing was sent, so a screen
        // that waits for an answer is released.
        QCOMPARE(*o.messages, QStringList{incident});
        const Outcome nan = run([&](Outcome &o) {
            // Infinity has no form in JSON, so the order cannot be encoded, just as little as the
            // contents above can be read.
            client->sendOrder<Order, SimpleResponse>("promotionOrderSendURL",
                                                     Order{"x", std::numeric_limits<double>::infinity(), {}},
                                                     record<SimpleResponse>(o), recordFailure(o));
        });
        QCOMPARE(*nan.messages, QStringList{incident});
        // Covers both calls: a request with a broken or empty body must not reach the server.
        QVERIFY(peer->requests().isEmpty());
    }

    // Each send of an order carries its key in the header; the key the order keeps in
    // its file leaves the body, which reaches the server as it did before keys.
    void everyOrderGoesUnderItsKey_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("path");
        QTest::newRow("brochure") << "brochure" << "/api/saveOrderURL";
        QTest::newRow("textile") << "textile" << "/api/createTextileOrder";
        QTest::newRow("selling sheet") << "sellingSheet" << "/api/sellingSheetOrderSendURL";
        QTest::newRow("copy of a stored order") << "raw" << "/api/sendRawOrder";
    }
    void everyOrderGoesUnderItsKey()
    {
        QFETCH(QString, operation);
        QFETCH(QString, path);
        // Made here and given to the order, so the header can be compared with a known value and
        // not merely checked for presence.
        const QString key = OrderKey::make();
        // One answer for all four rows: it holds the members that the different answer types ask
        // for, so each of them decodes.
        peer->setFallback([](const RecordedRequest &) {
            return ScriptedAnswer::json(200, "{\"order_id\":5,\"url_order\":\"https://x/5\",\"msg\":\"ok\"}");
        });
        const Outcome o = run([&](Outcome &o) {
            if (operation == "brochure") {
                SaveBrochuresOrder order;
                order.idempotencyKey = key;
                client->uploadBrochureOrder(order, record<SaveBrochuresOrderResponse>(o), recordFailure(o));
            } else if (operation == "textile") {
                SaveTextileOrder order;
                order.idempotencyKey = key;
                client->createTextileOrder(order, record<SaveTextileOrderResponse>(o), recordFailure(o));
            } else if (operation == "sellingSheet") {
                SellingSheetOrder order;
                order.save = true;
                order.idempotencyKey = key;
                client->sendSellingSheetOrder(order, record<GenericOrderResponse>(o), recordFailure(o));
            } else {
                // The contents are passed as an object here and not as bytes. The key sits among
                // the order's own members, as it does in a stored file.
                client->sendRawOrder("Sin enviar.qzd", QJsonObject{{"a", 1}, {OrderKey::member, key}},
                                     record<SimpleResponse>(o), recordFailure(o));
            }
        });
        QVERIFY(o.succeeded);
        QCOMPARE(peer->requests().size(), 1);
        const RecordedRequest &sent = peer->requests().first();
        QCOMPARE(sent.path, path);
        QCOMPARE(sent.header(OrderKey::header), key.toUtf8());
        // Searches the raw bytes, so the member's name may not turn up at any depth of the body.
        QVERIFY(!sent.body.contains(OrderKey::member));
        // An empty body would pass the check above too, so the rest of the order must still be
        // there.
        QVERIFY(!sent.jsonBody().isEmpty());
    }

    // An order that keeps no key (a poster or an event placed from its screen) gets one
    // at its first send and keeps it while no answer has said what became of it: the rep
    // who taps again after a lost answer repeats that order. Once answered, the same
    // order again is another order.
    void aKeylessOrderKeepsItsKeyUntilAnswered()
    {
        // From here on the peer recognizes a key it has seen. It marks such a request as a repeat
        // and does not count it as another order.
        peer->honourIdempotencyKeys();
        const QString path = QStringLiteral("/api/promotionOrderSendURL");
        const QByteArray placed = "{\"order_id\":7,\"url\":\"https://x/7.pdf\"}";
        // The first answer is lost on its way: the peer has taken the order, but the client does
        // not hear of it. This is the case in which the key must be kept.
        peer->script(path, {ScriptedAnswer::dropped(ScriptedAnswer::json(200, placed)), ScriptedAnswer::json(200, placed),
                            ScriptedAnswer::json(200, "{\"order_id\":8,\"url\":\"https://x/8.pdf\"}")});
        PromotionOrder order;
        order.promotionId = 6;
        order.save = true;
        // Differs in the promotion alone (9 instead of 6), which has to be enough to count as
        // another order.
        PromotionOrder other = order;
        other.promotionId = 9;
        // Returns only when the call has ended, so the sends follow one another and their
        // positions in the record are fixed.
        auto send = [&](const PromotionOrder &sent) {
            return run([&](Outcome &o) { client->sendPromotionOrder(sent, record<GenericOrderResponse>(o), recordFailure(o)); });
        };
        const Outcome lost = send(order);
        QVERIFY(!lost.succeeded);
        QCOMPARE(*lost.messages, QStringList{incident});
        // Another order meanwhile is not that one.
        QVERIFY(send(other).succeeded);
        QVERIFY(send(order).succeeded);
        // The same contents as before, but the previous send was answered, so this one must count
        // as new and get a new key.
        QVERIFY(send(order).succeeded);
        const QList<RecordedRequest> sent = peer->requestsTo(path);
        QCOMPARE(sent.size(), 4);
        // The first key is the measure for the rest: the second request (the other order) differs,
        // the third (sent after the lost answer) repeats it, the fourth (sent after an answer)
        // differs again.
        const QByteArray first = sent.at(0).header(OrderKey::header).value_or(QByteArray());
        QVERIFY(!first.isEmpty());
        QVERIFY(sent.at(1).header(OrderKey::header) != first);
        QCOMPARE(sent.at(2).header(OrderKey::header), first);
        QVERIFY(sent.at(2).repeat);
        QVERIFY(sent.at(3).header(OrderKey::header) != first);
        // Four requests but three orders: the lost one, the other one and the last. The third
        // request is the repeat and adds none.
        QCOMPARE(peer->ordersTaken(path), 3);
    }

    // A cloud save answered with a 200 whose body decodes is the server's word, numbered
    // or not: the caller has the answer and tells the rep as its screen does. A body that
    // does not decode is a failure with the incident text.
    void aCloudSaveIsTheServersWordWhenItsAnswerDecodes_data()
    {
        QTest::addColumn<bool>("textile");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("saved");
        QTest::newRow("brochure numbered") << false << QByteArray("{\"order_id\":5}") << true;
        // An answer without any member decodes, so the order number is optional. It is a missing
        // body, not a missing number, that makes a save fail.
        QTest::newRow("brochure empty") << false << QByteArray("{}") << true;
        QTest::newRow("brochure with a message only") << false << QByteArray("{\"message\":\"Guardado\"}") << true;
        QTest::newRow("brochure, an empty body") << false << QByteArray() << false;
        QTest::newRow("brochure, a page") << false << QByteArray("<html><body>Hola</body></html>") << false;
        QTest::newRow("textile numbered") << true << QByteArray("{\"order_id\":5}") << true;
        QTest::newRow("textile empty") << true << QByteArray("{}") << true;
        QTest::newRow("textile, an empty body") << true << QByteArray() << false;
        // A number that is missing is accepted, but one of the wrong type is not: the text "5"
        // makes the whole answer fail to decode.
        QTest::newRow("textile, a number as text") << true << QByteArray("{\"order_id\":\"5\"}") << false;
    }
    void aCloudSaveIsTheServersWordWhenItsAnswerDecodes()
    {
        QFETCH(bool, textile);
        QFETCH(QByteArray, answer);
        QFETCH(bool, saved);
        // The answer is captured by value, because the peer keeps this function until cleanup(),
        // after the local variable is gone.
        peer->setFallback([answer](const RecordedRequest &) { return ScriptedAnswer::json(200, answer); });
        const Outcome o = run([&](Outcome &o) {
            if (textile) {
                SaveTextileOrder order;
                order.save = OrderRequestType::saveCloud;
                client->createTextileOrder(order, record<SaveTextileOrderResponse>(o), recordFailure(o));
            } else {
                SaveBrochuresOrder order;
                order.save = OrderRequestType::saveCloud;
                client->uploadBrochureOrder(order, record<SaveBrochuresOrderResponse>(o), recordFailure(o));
            }
        });
        // The order itself is the same in all rows of a kind; only the answer's body decides
        // between success and failure.
        QCOMPARE(o.succeeded, saved);
        if (!saved)
            QCOMPARE(*o.messages, QStringList{incident});
    }

    void sectionNumbers()
    {
        // These numbers are what the server receives as application_type_id, as the 7 in the
        // customers row shows. The function is static, so no session or provider takes part.
        QCOMPARE(NetworkManager::applicationTypeIdentifier(SectionIdentifier::SellingSheet()), 7);
        QCOMPARE(NetworkManager::applicationTypeIdentifier(SectionIdentifier::Activations()), 9);
        QCOMPARE(NetworkManager::applicationTypeIdentifier(SectionIdentifier::rrss()), 10);
        // A promotion has no fixed number of its own: it takes that of its type, here 2.
        QCOMPARE(NetworkManager::applicationTypeIdentifier(SectionIdentifier::Promotion(PromotionType(2))), 2);
    }
};

// Sets up a QCoreApplication, which gives the event loop that sockets and timers need, without any
// display.
QTEST_GUILESS_MAIN(TestNetworkManager)
#include "tst_networkmanager.moc"
