// The textile order records and their two requests, the latter on the wire against the
// back-office test peer.
#include "backofficepeer/BackofficePeer.h"
#include "core/base/JSONCoders.h"
#include "session/NetworkManager.h"
#include "model/orders/SaveTextileOrder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <limits>

namespace {

// A complete answer to a fetch, shared by the decoding tests and the wire tests. Tests that need a
// damaged or shorter answer take keys out of a parsed copy, so a key added or dropped here changes
// what they start from. The lines are out of numeric order and one has quantity 0, so a conversion
// that sorted them or dropped empty ones would be noticed.
const QByteArray fetchedOrder =
    "{\"code\":200,\"msg\":\"OK\",\"customer\":{\"orvo\":\"ORV-1\",\"name\":\"Bar Pepe\"},"
    "\"order\":{\"id\":5001,\"application_type_id\":21,\"token\":\"tk\",\"order_copy_id\":4000,"
    "\"fecha\":\"14-05-2024 10:32:00\",\"pdv\":\"Pepe\",\"estadoId\":3,\"estado\":\"En revisi\\u00f3n\","
    "\"nota\":\"urgente\",\"url\":\"http://127.0.0.1/o/5001\",\"pendiente\":false,\"name_archive_tablet\":\"Camisetas\","
    "\"typography_id\":2,\"message\":\"Bar Pepe\",\"lines\":[{\"textil_id\":3,\"quantity\":6},{\"textil_id\":1,\"quantity\":0}]}}";

// An order with its optional members filled in, apart from syncState, which the JSON does not
// carry: an order read back from JSON can therefore equal this one. The second line has quantity 0
// and must survive the trip too.
SaveTextileOrder fullOrder()
{
    SaveTextileOrder order;
    order.save = OrderRequestType::saveCloud;
    order.orderInformation.message = QStringLiteral("Peña El Olivo");
    order.orderInformation.applicationType = ApplicationType::textilWine;
    order.orderInformation.typographyId = 2;
    order.orderInformation.orderComment = QStringLiteral("Tallas grandes");
    order.orderInformation.orderLines = {{1, 6}, {3, 0}};
    SaveTextileOrder::Customer customer;
    customer.id = 501;
    customer.name = QStringLiteral("Bar Pepe");
    customer.contactName = QStringLiteral("Pepe");
    customer.email = QStringLiteral("pepe@example.com");
    customer.telephone = QStringLiteral("600111222");
    customer.orvo = QStringLiteral("ORV-1");
    customer.placePostalCode = QStringLiteral("28013");
    customer.placeLocality = QStringLiteral("Madrid");
    customer.placeLocalityId = 79;
    customer.placeProvinceId = 28;
    customer.placeProvinceName = QStringLiteral("Madrid");
    order.customer = customer;
    order.filename = QStringLiteral("Camisetas verano");
    order.orderIdentifier = 5001;
    return order;
}

// QJsonObject gives its keys in alphabetical order, whatever the order of insertion, so the
// expected lists in the tests must be alphabetical as well.
QStringList keysOf(const QJsonObject &object)
{
    return object.keys();
}

// Every endpoint answers under "/api/<key>".
NetworkManager::Endpoints peerEndpoints(const BackofficePeer &peer)
{
    NetworkManager::Endpoints endpoints;
    endpoints.baseURL = peer.baseAddress() + QStringLiteral("/api");
    // The paths hold no order number: the client adds it when it fetches, so order 1234 is asked
    // for at "/api/retrieveTextileOrder/1234".
    for (const char *key : {"createTextileOrder", "retrieveTextileOrder"})
        endpoints.paths.insert(QString::fromLatin1(key), QStringLiteral("/") + QString::fromLatin1(key));
    return endpoints;
}

} // namespace

// The tests up to the two requests work on JSON in memory. Those on the wire each start a peer and
// a client of their own, so no script, token or recorded request passes from one test to another.
class TestTextileOrders : public QObject {
    Q_OBJECT

private slots:
    // The key takes the numbers 1 to 3 or a boolean, where true reads as 1 and false as 2. Numbers
    // in quotes, fractions and numbers without a case are refused rather than converted. The
    // expected value of a refused row is not looked at.
    void saveReadsNumberOrBoolean_data()
    {
        QTest::addColumn<QByteArray>("save");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<int>("expected");
        QTest::newRow("1") << QByteArray("1") << true << 1;
        QTest::newRow("2") << QByteArray("2") << true << 2;
        QTest::newRow("3") << QByteArray("3") << true << 3;
        QTest::newRow("true") << QByteArray("true") << true << 1;
        QTest::newRow("false") << QByteArray("false") << true << 2;
        QTest::newRow("text") << QByteArray("\"x\"") << false << 0;
        QTest::newRow("digits as text") << QByteArray("\"1\"") << false << 0;
        QTest::newRow("no case") << QByteArray("4") << false << 0;
        QTest::newRow("fraction") << QByteArray("1.5") << false << 0;
        QTest::newRow("null") << QByteArray("null") << false << 0;
        // Empty bytes make the test leave the key out altogether, which differs from the null row
        // above.
        QTest::newRow("absent") << QByteArray() << false << 0;
    }
    void saveReadsNumberOrBoolean()
    {
        QFETCH(QByteArray, save);
        QFETCH(bool, decodes);
        QFETCH(int, expected);
        // The rest of the object is valid, so a failure can come from the save key alone, and the
        // error must name that path. For the row "2" the text becomes {"order":{...},"save":2}.
        QByteArray json = "{\"order\":{\"message\":\"\",\"application_type_id\":8,\"lines\":[]}";
        if (!save.isEmpty())
            json += ",\"save\":" + save;
        json += "}";
        const auto result = decodeJSON<SaveTextileOrder>(json);
        QCOMPARE(result.ok(), decodes);
        if (decodes)
            QCOMPARE(rawValue(result->save), qint64(expected));
        else
            QCOMPARE(result.error().path, QStringLiteral("save"));
    }

    // Optional members that are not set leave no key behind, not even a null one, while the empty
    // list of lines and the empty message are still written. The save value was not set either: a
    // new order starts with the case written as 1.
    void minimalOrderWritesOnlyItsKeys()
    {
        SaveTextileOrder order;
        order.orderInformation.message = QString();
        order.orderInformation.applicationType = ApplicationType::textil;
        // Set so that the key check below also shows that the sync state stays out of the JSON.
        order.syncState = OrderSyncState::pendingToSend;
        const QJsonObject json = order.toJson();
        QCOMPARE(keysOf(json), (QStringList{"order", "save"}));
        QCOMPARE(json.value("save"), QJsonValue(1));
        const QJsonObject inner = json.value("order").toObject();
        QCOMPARE(keysOf(inner), (QStringList{"application_type_id", "lines", "message"}));
        QCOMPARE(inner.value("application_type_id"), QJsonValue(8));
        QCOMPARE(inner.value("message"), QJsonValue(QString()));

        // The same order with two optional members set gains exactly their two keys.
        order.orderInformation.typographyId = 1;
        order.orderInformation.orderComment = QStringLiteral("c");
        QCOMPARE(keysOf(order.toJson().value("order").toObject()),
                 (QStringList{"application_type_id", "lines", "message", "orderComment", "typography_id"}));
    }

    // Each unset customer member is left out, so a customer with nothing set is written as an
    // empty object.
    void customerWithOnlyACode()
    {
        SaveTextileOrder::Customer customer;
        customer.orvo = QStringLiteral("ORV-1");
        QCOMPARE(customer.toJson(), (QJsonObject{{"orvo", "ORV-1"}}));
        QCOMPARE(SaveTextileOrder::Customer().toJson(), QJsonObject());
    }

    void roundTripsThroughTheFileForm()
    {
        SaveTextileOrder order = fullOrder();
        // A state is set before encoding to show that it gets lost on the way: neither its key nor
        // its display text may appear in the bytes.
        order.syncState = OrderSyncState::synced;
        const std::optional<QByteArray> bytes = encodeToJSONData(order);
        QVERIFY(bytes);
        QVERIFY(!bytes->contains("syncState") && !bytes->contains("Sincronizado"));
        const auto again = decodeJSON<SaveTextileOrder>(*bytes);
        QVERIFY2(again.ok(), qPrintable(again.error().toString()));
        QVERIFY(!again->syncState);
        // The order read back has no state, so the original drops its own before the two are
        // compared as wholes.
        order.syncState.reset();
        QVERIFY(*again == order);
    }

    // One bad member fails the whole order, and the error carries the path to it, with list
    // positions counted from 0: the first line's quantity is "order.lines[0].quantity".
    void damagedOrdersFailWhole_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("path");
        // Leaves the outer object and the order's value open: each row that uses it supplies the
        // value and closes the outer brace.
        const QByteArray head = "{\"save\":1,\"order\":";
        QTest::newRow("no order") << QByteArray("{\"save\":1}") << "order";
        QTest::newRow("negative quantity")
            << head + "{\"message\":\"\",\"application_type_id\":8,\"lines\":[{\"textil_id\":1,\"quantity\":-1}]}}"
            << "order.lines[0].quantity";
        QTest::newRow("unknown section")
            << head + "{\"message\":\"\",\"application_type_id\":99,\"lines\":[]}}" << "order.application_type_id";
        QTest::newRow("no message") << head + "{\"application_type_id\":8,\"lines\":[]}}" << "order.message";
        QTest::newRow("lines null") << head + "{\"message\":\"\",\"application_type_id\":8,\"lines\":null}}"
                                    << "order.lines";
        // The customer may be missing, but one that is present must be well formed: its id is not
        // read from text, and the rest of the order does not save it.
        QTest::newRow("customer id as text")
            << head + "{\"message\":\"\",\"application_type_id\":8,\"lines\":[]},\"customer\":{\"id\":\"7\"}}"
            << "customer.id";
        // The fault is the root value itself, so the path is empty.
        QTest::newRow("not an object") << QByteArray("[]") << "";
    }
    void damagedOrdersFailWhole()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, path);
        const auto result = decodeJSON<SaveTextileOrder>(json);
        QVERIFY(!result.ok());
        QCOMPARE(result.error().path, path);
    }

    // JSON integers are held as qint64 in Qt, so a larger quint64 is cut to that type's maximum:
    // 18446744073709551615 goes out as 9223372036854775807. Reading the line back gives the cut
    // value, not the first one.
    void aCountBeyondWhatJsonCarriesIsWrittenAsTheLargestThatDoes()
    {
        const SaveTextileOrder::Order::OrderLine line{1, std::numeric_limits<quint64>::max()};
        const QJsonValue quantity = line.toJson().value("quantity");
        // toInteger gives 0 for a number that does not fit a qint64, so this also fails if the
        // quantity was rounded up to 2^63 as a double.
        QCOMPARE(quantity.toInteger(), std::numeric_limits<qint64>::max());
        const auto again = decodeJsonValue<SaveTextileOrder::Order::OrderLine>(line.toJson());
        QVERIFY2(again.ok(), qPrintable(again.error().toString()));
        QCOMPARE(again->quantity, quint64(std::numeric_limits<qint64>::max()));
    }

    // A null counts as a missing key for the optional members, in the order as well as around it,
    // and a key the record does not know is ignored. Null is no such pass for a required member:
    // "lines" as null fails above.
    void nullOptionalsReadAsAbsent()
    {
        const auto result = decodeJSON<SaveTextileOrder>(
            "{\"save\":2,\"order\":{\"message\":\"m\",\"application_type_id\":25,\"typography_id\":null,"
            "\"lines\":[]},\"customer\":null,\"name_archive_tablet\":null,\"id\":null,\"unknown\":1}");
        QVERIFY2(result.ok(), qPrintable(result.error().toString()));
        QVERIFY(!result->customer && !result->filename && !result->orderIdentifier);
        QVERIFY(!result->orderInformation.typographyId);
        QCOMPARE(result->orderInformation.applicationType, ApplicationType::orderVitrina);
    }

    // No key of this answer is required, so even an empty object decodes. A key that is present
    // and not null must still have the right type, and an empty text is not accepted as the PDF's
    // URL.
    void answerToAnOrder_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("all") << QByteArray("{\"url_pdf\":\"http://127.0.0.1/p.pdf\",\"url_order\":\"http://127.0.0.1/o\","
                                           "\"order_id\":5}")
                             << true;
        QTest::newRow("empty") << QByteArray("{}") << true;
        QTest::newRow("nulls") << QByteArray("{\"url_pdf\":null,\"order_id\":null}") << true;
        QTest::newRow("pdf not a URL") << QByteArray("{\"url_pdf\":\"\"}") << false;
        QTest::newRow("order page not text") << QByteArray("{\"url_order\":5}") << false;
        QTest::newRow("id as text") << QByteArray("{\"order_id\":\"5\"}") << false;
    }
    void answerToAnOrder()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        QCOMPARE(decodeJSON<SaveTextileOrderResponse>(json).ok(), decodes);
    }

    // The conversion renames as it copies: "nota" becomes the order comment, "name_archive_tablet"
    // the file name and the order's "id" the order identifier. Token, state and date have no place
    // in the request.
    void fetchedOrderBecomesARequest()
    {
        const auto fetched = decodeJSON<RetrieveTextileOrderResponse>(fetchedOrder);
        QVERIFY2(fetched.ok(), qPrintable(fetched.error().toString()));
        // The text puts the day first: "14-05-2024 10:32:00" is 14 May 2024 in local time.
        QCOMPARE(fetched->orderInformation.date, QDateTime(QDate(2024, 5, 14), QTime(10, 32)));
        const SaveTextileOrder order = fetched->asSaveTextileOrder();
        SaveTextileOrder expected;
        // The fetched JSON has no save key; the conversion itself chooses this case.
        expected.save = OrderRequestType::sendToPrint;
        expected.orderInformation.message = QStringLiteral("Bar Pepe");
        expected.orderInformation.applicationType = ApplicationType::textilWine;
        expected.orderInformation.typographyId = 2;
        expected.orderInformation.orderComment = QStringLiteral("urgente");
        expected.orderInformation.orderLines = {{3, 6}, {1, 0}};
        // The answer names the customer by code and name alone, so the other members must stay
        // unset.
        expected.customer = SaveTextileOrder::Customer();
        expected.customer->orvo = QStringLiteral("ORV-1");
        expected.customer->name = QStringLiteral("Bar Pepe");
        expected.filename = QStringLiteral("Camisetas");
        expected.orderIdentifier = 5001;
        // Comparing whole orders also catches a member that the conversion fills in without being
        // expected to.
        QVERIFY(order == expected);
    }

    // The message is optional in a fetched order but required in a request, so the conversion
    // turns a missing one into an empty text. A missing typography or customer stays missing.
    void fetchedOrderWithoutTextToPrint()
    {
        QJsonObject json = QJsonDocument::fromJson(fetchedOrder).object();
        QJsonObject order = json.value("order").toObject();
        order.remove("message");
        order.remove("typography_id");
        // value() handed out a copy, so the changed order has to be put back before it counts.
        json.insert("order", order);
        json.remove("customer");
        const auto fetched = decodeJsonValue<RetrieveTextileOrderResponse>(json);
        QVERIFY2(fetched.ok(), qPrintable(fetched.error().toString()));
        const SaveTextileOrder converted = fetched->asSaveTextileOrder();
        QCOMPARE(converted.orderInformation.message, QString());
        QVERIFY(!converted.orderInformation.typographyId && !converted.customer);
    }

    // The decoder insists on these keys, including ones that the conversion to a request drops,
    // such as "token" and "fecha". The flag tells whether the key sits inside "order" or beside
    // it.
    void fetchedOrderNeedsItsUnreadKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("inOrder");
        for (const char *key : {"id", "application_type_id", "token", "fecha", "estadoId", "estado", "pendiente", "lines"})
            QTest::newRow(key) << QString::fromLatin1(key) << true;
        for (const char *key : {"code", "msg", "order"})
            QTest::newRow(key) << QString::fromLatin1(key) << false;
    }
    void fetchedOrderNeedsItsUnreadKeys()
    {
        QFETCH(QString, key);
        QFETCH(bool, inOrder);
        QJsonObject json = QJsonDocument::fromJson(fetchedOrder).object();
        if (inOrder) {
            QJsonObject order = json.value("order").toObject();
            order.remove(key);
            json.insert("order", order);
        } else {
            json.remove(key);
        }
        const auto fetched = decodeJsonValue<RetrieveTextileOrderResponse>(json);
        QVERIFY(!fetched.ok());
        // The path starts at the root: without "fecha" it is "order.fecha", without "code" just
        // "code".
        QCOMPARE(fetched.error().path, inOrder ? QStringLiteral("order.") + key : key);
    }

    // --- the two requests -----------------------------------------------------------

    void createSendsTheOrdersOwnJson()
    {
        // The client takes its base address from the peer, so the peer must be listening before
        // the endpoints are built.
        BackofficePeer peer;
        QVERIFY(peer.start());
        peer.script("/api/createTextileOrder",
                    ScriptedAnswer::json(200, "{\"url_pdf\":\"http://127.0.0.1/p/5001.pdf\",\"order_id\":5001}"));
        NetworkManager client(peerEndpoints(peer));
        client.setAccessToken(QStringLiteral("tok"));

        const SaveTextileOrder order = fullOrder();
        std::optional<SaveTextileOrderResponse> answer;
        bool failed = false;
        client.createTextileOrder(
            order, [&](const SaveTextileOrderResponse &r) { answer = r; },
            [&](const NetworkError &, const std::optional<QStringList> &) { failed = true; });
        // Either callback ends the wait, so a refused request fails at the next check at once
        // instead of using up the ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(answer || failed, 10000);
        QVERIFY(answer);
        QCOMPARE(answer->orderId, std::optional<qint64>(5001));
        QCOMPARE(answer->urlPDF, std::optional<QUrl>(QUrl("http://127.0.0.1/p/5001.pdf")));

        // Exactly one request: a repeated one would mean an order created twice.
        QCOMPARE(peer.requests().size(), 1);
        const RecordedRequest &r = peer.requests().first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.query, QByteArray());
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok"));
        // One compact object holding exactly the order's own members.
        QVERIFY(!r.body.contains('\n') && !r.body.contains(": "));
        // Compared as parsed objects, because the order of keys and the spacing carry no meaning.
        // Decoding the body again then shows that the receiver can rebuild the order from it.
        QCOMPARE(r.jsonBody(), QJsonDocument::fromJson(*encodeToJSONData(order)).object());
        const auto sent = decodeJsonValue<SaveTextileOrder>(r.jsonBody());
        QVERIFY2(sent.ok(), qPrintable(sent.error().toString()));
        QVERIFY(*sent == order);
    }

    void fetchAsksForTheOrderByNumber()
    {
        BackofficePeer peer;
        QVERIFY(peer.start());
        // The script is set for the path with the number in it, so a request that put the number
        // elsewhere would not get this answer.
        peer.script("/api/retrieveTextileOrder/1234", ScriptedAnswer::json(200, fetchedOrder));
        NetworkManager client(peerEndpoints(peer));

        std::optional<RetrieveTextileOrderResponse> answer;
        bool failed = false;
        client.fetchTextileOrder(
            1234, [&](const RetrieveTextileOrderResponse &r) { answer = r; },
            [&](const NetworkError &, const std::optional<QStringList> &) { failed = true; });
        QTRY_VERIFY_WITH_TIMEOUT(answer || failed, 10000);
        QVERIFY(answer);
        // The id comes from the scripted answer, not from the 1234 asked for: the client does not
        // match the two.
        QCOMPARE(answer->orderInformation.id, 5001);

        QCOMPARE(peer.requests().size(), 1);
        const RecordedRequest &r = peer.requests().first();
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.path, QStringLiteral("/api/retrieveTextileOrder/1234"));
        QCOMPARE(r.query, QByteArray());
        QCOMPARE(r.body, QByteArray());
    }

    // The peer answers 200 with well-formed JSON, yet the failure callback must run, because the
    // body does not decode to an order.
    void undecodableFetchReportsTheIncident()
    {
        BackofficePeer peer;
        QVERIFY(peer.start());
        // A fetched order without its date is no order: the caller hears of an incident.
        QJsonObject json = QJsonDocument::fromJson(fetchedOrder).object();
        QJsonObject order = json.value("order").toObject();
        order.remove("fecha");
        json.insert("order", order);
        peer.script("/api/retrieveTextileOrder/7", ScriptedAnswer::json(200, QJsonDocument(json).toJson()));
        NetworkManager client(peerEndpoints(peer));

        bool succeeded = false;
        std::optional<QStringList> messages;
        // The "-" stands in for a failure without messages: it still ends the wait, and the
        // comparison below then fails showing it.
        client.fetchTextileOrder(
            7, [&](const RetrieveTextileOrderResponse &) { succeeded = true; },
            [&](const NetworkError &, const std::optional<QStringList> &m) { messages = m.value_or(QStringList{"-"}); });
        QTRY_VERIFY_WITH_TIMEOUT(succeeded || messages, 10000);
        QVERIFY(!succeeded);
        // The caller gets the general incident text and nothing else, no path or other detail of
        // the decoding error.
        QCOMPARE(*messages, QStringList{NetworkMessages::incidentText});
    }
};

// No window or font is used here, so a QCoreApplication is enough; its event loop drives both the
// client and the peer.
QTEST_GUILESS_MAIN(TestTextileOrders)
#include "tst_textileorders.moc"
