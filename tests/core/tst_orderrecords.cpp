/*
 * Checks how the reply with the order list is decoded: a summary under "resumen" and two optional
 * lists of orders. Two constant records serve as samples, which the tests splice into complete
 * replies. Tests that expect success go through decoded(), which hands back the bare value. The
 * failing cases alter a copy of a record by text replacement and compare the path of the reported
 * error.
 */
#include "core/JSONCoders.h"
#include "core/orders/OrderList.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// orderListFails_data() replaces pieces of this text by exact match. If a piece is respelt here,
// the replacement there finds nothing and the record stays valid.
const QByteArray brochureOrder =
    "{\"id\":31,\"fecha\":\"05-03-2024 17:08:00\",\"can_demand_qr\":true,\"brand_qr_id\":4,\"brand_qr_type\":2,"
    "\"tipo\":\"Carta\",\"tipoId\":1,\"pdv\":\"Bar Pepe\",\"orvo\":\"0012\",\"estado\":\"Nube\",\"estadoId\":12,"
    "\"nota\":\"ok\",\"url\":\"http://127.0.0.1/p/31.pdf\",\"pendiente\":false,\"name_archive_tablet\":\"a.json\","
    "\"token\":\"t31\",\"syncState\":1}";
// Has no place of sale, address or sync state; orderListDecodes() relies on these being absent.
const QByteArray textileOrder =
    "{\"id\":9,\"application_type_id\":4,\"fecha\":\"01-12-2023 08:00:00\",\"token\":\"t9\",\"estado\":\"Nube\","
    "\"estadoId\":12,\"typography_id\":3}";

// For samples that must decode. A failure ends the whole program through qFatal(), since QVERIFY
// leaves with a plain return and so cannot be used in a function that returns a value.
template <class T>
T decoded(const QByteArray &json)
{
    const auto result = decodeJSON<T>(json);
    if (!result.ok())
        qFatal("fixture does not decode: %s", qPrintable(result.error().toString()));
    return *result;
}

} // namespace

class TestOrderRecords : public QObject {
    Q_OBJECT

private slots:
    void orderListDecodes()
    {
        const auto list = decoded<OrderList>("{\"resumen\":{\"total\":\"3\"},\"pedidos\":[" + brochureOrder
                                             + "],\"pedidos_textil\":[" + textileOrder + "]}");
        QCOMPARE(list.summary.total, std::optional<QString>("3"));
        QVERIFY(!list.summary.noConfirm);
        QCOMPARE(list.orders->size(), 1);
        const OrderList::Order &o = list.orders->first();
        // The state comes from the number 12 in "estadoId".
        QCOMPARE(o.stateId, OrderState::cloud);
        // Kept as text: as a number, "0012" would lose its leading zeros.
        QCOMPARE(o.clientCode, std::optional<QString>("0012"));
        QCOMPARE(o.pdv, std::optional<QString>("Bar Pepe"));
        // The day comes first: "05-03-2024" is 5 March, not 3 May.
        QCOMPARE(o.date, QDateTime(QDate(2024, 3, 5), QTime(17, 8)));
        // The record says "syncState":1, yet the field comes out unset: the decoder does not take
        // it over.
        QVERIFY(!o.syncState);
        const OrderList::OrderTextile &t = list.textileOrders->first();
        QCOMPARE(t.typographyIdentifier, 3);
        QVERIFY(!t.sourceIdentifier && !t.pdv && !t.url && !t.syncState);
    }

    void orderListRoundTrips()
    {
        const auto list = decoded<OrderList>("{\"resumen\":{},\"pedidos\":[" + brochureOrder + "],\"pedidos_textil\":[]}");
        // Goes through written text and not just the object in memory, so the output must also
        // parse again.
        const auto again = decodeJSON<OrderList>(QJsonDocument(list.toJson()).toJson());
        QVERIFY2(again.ok(), qPrintable(again.error().toString()));
        QVERIFY(*again == list);
        QVERIFY(again->textileOrders.has_value() && again->textileOrders->isEmpty());
    }

    void emptyAndNullLists()
    {
        // An absent list and a null one both come out unset, whereas [] gives a list with nothing
        // in it.
        const auto bare = decoded<OrderList>("{\"resumen\":{}}");
        QVERIFY(!bare.orders && !bare.textileOrders && !bare.summary.total);
        const auto nulls = decoded<OrderList>("{\"resumen\":{},\"pedidos\":null,\"pedidos_textil\":[]}");
        QVERIFY(!nulls.orders);
        QVERIFY(nulls.textileOrders && nulls.textileOrders->isEmpty());
    }

    void orderListFails_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("path");
        // replace() works in place, so each case alters a copy and the shared records stay as they
        // are. The state 1 is not one the decoder knows.
        QByteArray noState = brochureOrder;
        noState.replace("\"estadoId\":12", "\"estadoId\":1");
        // The same moment written year first is refused, not guessed at.
        QByteArray yearFirst = brochureOrder;
        yearFirst.replace("05-03-2024 17:08:00", "2024-03-05 17:08:00");
        QByteArray emptyUrl = brochureOrder;
        // An empty text is an error here, not another way of saying that there is no address.
        emptyUrl.replace("\"http://127.0.0.1/p/31.pdf\"", "\"\"");
        QByteArray counterNumber = "{\"resumen\":{\"total\":3}}";
        QByteArray noTypography = textileOrder;
        // The comma goes with the key. Left behind, it would make the JSON malformed, and the test
        // would meet a syntax error instead of a missing key.
        noTypography.replace(",\"typography_id\":3", "");
        // The expected paths use the JSON's key names and count list entries from 0, as in
        // "pedidos[0].estadoId".
        QTest::newRow("no summary") << QByteArray("{\"pedidos\":[" + brochureOrder + "]}") << "resumen";
        QTest::newRow("counter as number") << counterNumber << "resumen.total";
        QTest::newRow("unknown state") << QByteArray("{\"resumen\":{},\"pedidos\":[" + noState + "]}")
                                       << "pedidos[0].estadoId";
        QTest::newRow("date year first") << QByteArray("{\"resumen\":{},\"pedidos\":[" + yearFirst + "]}")
                                         << "pedidos[0].fecha";
        QTest::newRow("empty url") << QByteArray("{\"resumen\":{},\"pedidos\":[" + emptyUrl + "]}") << "pedidos[0].url";
        QTest::newRow("textile without typography")
            << QByteArray("{\"resumen\":{},\"pedidos_textil\":[" + noTypography + "]}")
            << "pedidos_textil[0].typography_id";
    }
    void orderListFails()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, path);
        const auto result = decodeJSON<OrderList>(json);
        QVERIFY(!result.ok());
        QCOMPARE(result.error().path, path);
    }
};

// Runs without creating an application object.
QTEST_APPLESS_MAIN(TestOrderRecords)
#include "tst_orderrecords.moc"
