/*
 * Checks address search at two levels: decodeAnswer turning JSON into a SearchMapsResponse, and
 * NetworkManager sending requests to a BackofficePeer that returns scripted answers. For the
 * network tests, init() builds a new peer and client, the test scripts an answer, and search()
 * waits until a callback has filled an Outcome. The test then examines that Outcome and, where the
 * request matters, what the peer recorded.
 */
#include "backofficepeer/BackofficePeer.h"
#include "session/NetworkManager.h"
#include "session/SearchMapsResponse.h"

#include <QTest>

namespace {

// The literal is broken after \xb1 because a hex escape takes in all hex digits that follow, and
// the "a" of "España" is one. The "extra" key has no field in the expected address, so decoding
// has to tolerate unknown keys.
const QByteArray oneAddress =
    "{\"addresses\":[{\"full_address\":\"Calle Mayor 1, 28013 Madrid\",\"number\":\"1\",\"address\":\"Calle Mayor\","
    "\"city\":\"Madrid\",\"province\":\"Madrid\",\"comunidad_autonoma\":\"Comunidad de Madrid\","
    "\"country_code\":\"ES\",\"country\":\"Espa\xc3\xb1" "a\",\"zip\":\"28013\",\"latitude\":\"40.4153\","
    "\"longitude\":\"-3.7089\",\"extra\":true}]}";

// Success fills only the response; failure fills the error and passes on the messages, which may
// be absent. With done still false, neither callback has run.
struct Outcome {
    bool done = false;
    std::optional<SearchMapsResponse> response;
    std::optional<NetworkError> error;
    std::optional<QStringList> messages;
};

}

class TestAddressSearch : public QObject {
    Q_OBJECT
private:
    BackofficePeer *peer = nullptr;
    NetworkManager *client = nullptr;

    Outcome search(const std::function<void(NetworkManager::Success<SearchMapsResponse>, NetworkManager::Failure)> &call)
    {
        Outcome outcome;
        call([&outcome](const SearchMapsResponse &response) {
                 outcome.done = true;
                 outcome.response = response;
             },
             [&outcome](const NetworkError &error, const std::optional<QStringList> &messages) {
                 outcome.done = true;
                 outcome.error = error;
                 outcome.messages = messages;
             });
        // QTRY_VERIFY_WITH_TIMEOUT runs the event loop so that the reply can arrive, and on
        // failure executes a bare return. The lambda takes that return, which would not compile in
        // a function returning Outcome. After a timeout the failure is recorded and the caller
        // still gets an Outcome with nothing set.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(outcome.done, 5000); }();
        return outcome;
    }
    Outcome searchAddress(const QString &direction)
    {
        return search([&](auto success, auto failure) { client->searchAddress(direction, success, failure); });
    }

private slots:
    void init()
    {
        peer = new BackofficePeer(this);
        QVERIFY(peer->start());
        NetworkManager::Endpoints endpoints;
        // Joined with the path below, this gives "/api/maps/search", the path under which the
        // tests script answers and look up requests.
        endpoints.baseURL = peer->baseAddress() + QStringLiteral("/api");
        endpoints.paths.insert(QStringLiteral("searchMapsURL"), QStringLiteral("/maps/search"));
        client = new NetworkManager(endpoints, this);
        client->setAccessToken(QStringLiteral("tok"));
    }
    void cleanup()
    {
        // Both objects have this test object as parent and would otherwise live until it is
        // destroyed. The client goes first, while its peer still exists.
        delete client;
        delete peer;
    }

    // The rows separate absent from wrong: an optional key may be missing or null, but a value of
    // the wrong type rejects the whole answer, even for the optional zip. An empty address list is
    // valid, a missing or null one is not. The count is not compared in rows that must fail.
    void decoding_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<int>("count");
        QTest::newRow("no addresses") << QByteArray("{\"addresses\":[]}") << true << 0;
        QTest::newRow("only the required keys")
            << QByteArray("{\"addresses\":[{\"full_address\":\"A\",\"latitude\":\"1\",\"longitude\":\"2\"}]}") << true << 1;
        QTest::newRow("optional keys null")
            << QByteArray("{\"addresses\":[{\"full_address\":\"A\",\"zip\":null,\"city\":null,\"latitude\":\"1\","
                          "\"longitude\":\"2\"}]}")
            << true << 1;
        QTest::newRow("latitude as a number")
            << QByteArray("{\"addresses\":[{\"full_address\":\"A\",\"latitude\":40.4,\"longitude\":\"2\"}]}") << false << 0;
        QTest::newRow("full address missing")
            << QByteArray("{\"addresses\":[{\"latitude\":\"1\",\"longitude\":\"2\"}]}") << false << 0;
        QTest::newRow("zip as a number")
            << QByteArray("{\"addresses\":[{\"full_address\":\"A\",\"zip\":28001,\"latitude\":\"1\",\"longitude\":\"2\"}]}")
            << false << 0;
        QTest::newRow("addresses missing") << QByteArray("{}") << false << 0;
        QTest::newRow("addresses null") << QByteArray("{\"addresses\":null}") << false << 0;
    }
    void decoding()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        QFETCH(int, count);
        const auto decoded = decodeAnswer<SearchMapsResponse>(json);
        QCOMPARE(decoded.ok(), decodes);
        if (decodes) {
            QCOMPARE(decoded->addresses.size(), count);
            for (const auto &address : decoded->addresses) {
                // The accepted rows either omit zip or give it as null, and both must leave it
                // unset. A new row with a zip or region value would need a different check here.
                QVERIFY(!address.zip);
                QVERIFY(!address.region);
            }
        }
    }

    void everyFieldDecodesUnderItsKey()
    {
        const auto decoded = decodeAnswer<SearchMapsResponse>(oneAddress);
        // The message argument can be evaluated even when the check passes, so error() is asked
        // for only after a failed decode.
        QVERIFY2(decoded.ok(), qPrintable(decoded.ok() ? QString() : decoded.error().toString()));
        SearchMapsResponse::Address expected;
        expected.fullAddress = QStringLiteral("Calle Mayor 1, 28013 Madrid");
        expected.number = QStringLiteral("1");
        expected.address = QStringLiteral("Calle Mayor");
        expected.city = QStringLiteral("Madrid");
        expected.province = QStringLiteral("Madrid");
        // This field is filled from the "comunidad_autonoma" key, whose name differs from the
        // field's.
        expected.region = QStringLiteral("Comunidad de Madrid");
        expected.countryCode = QStringLiteral("ES");
        expected.country = QStringLiteral("España");
        expected.zip = QStringLiteral("28013");
        expected.latitude = QStringLiteral("40.4153");
        expected.longitude = QStringLiteral("-3.7089");
        QCOMPARE(decoded->addresses, QList<SearchMapsResponse::Address>{expected});
    }

    void searchSendsTheAddressInTheQueryOfAnEmptyPost()
    {
        peer->script("/api/maps/search", ScriptedAnswer::json(200, oneAddress));
        // The text combines spaces, accented letters, a comma and an ampersand, so a badly escaped
        // query would come back changed or as more than one item.
        const QString typed = QStringLiteral("Plaza de España 3, Cádiz & más");
        const Outcome outcome = searchAddress(typed);
        QVERIFY(outcome.response);
        QCOMPARE(outcome.response->addresses.size(), 1);

        // If no request was recorded, value(0) yields a default-constructed one, and the checks
        // below fail instead of reading past the end.
        const RecordedRequest request = peer->requestsTo("/api/maps/search").value(0);
        QCOMPARE(request.method, QByteArray("POST"));
        QVERIFY(request.body.isEmpty());
        QCOMPARE(request.queryItems(), (QList<QPair<QString, QString>>{{QStringLiteral("direction"), typed}}));
        // Spaces and accented letters travel percent-encoded, and "&" does not split the value.
        QVERIFY(request.query.contains("%20"));
        // "á" is U+00E1, which is the two bytes C3 A1 in UTF-8, each escaped separately.
        QVERIFY(request.query.contains("C%C3%A1diz"));
        QVERIFY(request.query.contains("%26"));
        QCOMPARE(request.header("Authorization").value_or(QByteArray()), QByteArray("Bearer tok"));
    }

    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        const QString incident = NetworkMessages::incidentText;
        // A 200 status is not enough: the empty address object lacks its required keys, so the
        // search ends in the failure callback.
        QTest::newRow("answer that does not decode") << 200 << QByteArray("{\"addresses\":[{}]}") << incident;
        // The same body decodes under status 200, so this row shows that the status decides before
        // the content does.
        QTest::newRow("not found, addresses in the body") << 404 << oneAddress << incident;
        // Here the text under "msg" reaches the caller in place of the general incident text.
        QTest::newRow("server error with a message") << 500 << QByteArray("{\"msg\":\"Fallo\"}") << "Fallo";
    }
    void failures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        peer->script("/api/maps/search", ScriptedAnswer::json(status, body));
        const Outcome outcome = searchAddress(QStringLiteral("Gran Vía"));
        QVERIFY(!outcome.response);
        QVERIFY(outcome.error);
        QCOMPARE(outcome.messages, QStringList{message});
    }

    void keyPathDecodesTheRecordFoundThere()
    {
        // The address record sits two levels down, so "data.result" leads to it, while
        // "data.other" stops at a key that does not exist and must end as a failure, not as an
        // empty response.
        peer->script("/api/maps/search", ScriptedAnswer::json(200, "{\"data\":{\"result\":" + oneAddress + "}}"));
        const QString url = client->endpoints().address(QStringLiteral("searchMapsURL"));
        auto call = [&](const QString &keyPath) {
            return search([&](auto success, auto failure) {
                client->requestSearchMaps(url, http::Method::post, http::ParameterEncoding::urlQuery,
                                          QVariantMap{{QStringLiteral("direction"), QStringLiteral("x")}}, keyPath,
                                          success, failure);
            });
        };
        const Outcome found = call(QStringLiteral("data.result"));
        QVERIFY(found.response);
        QCOMPARE(found.response->addresses.size(), 1);
        const Outcome missing = call(QStringLiteral("data.other"));
        QVERIFY(!missing.response);
        QCOMPARE(missing.messages, QStringList{NetworkMessages::incidentText});
    }
};

// Creates a QCoreApplication without a GUI, which supplies the event loop that search() depends
// on.
QTEST_GUILESS_MAIN(TestAddressSearch)
#include "tst_addresssearch.moc"
