/*
 * Checks the order records exchanged as JSON: the order list, selling sheets, promotion and
 * activation orders, and the activation quota. Shared JSON texts at the top are spliced into
 * larger documents or altered by text replacement to make one fault at a time. The round-trip
 * slots decode, write with toJson, decode again and compare records rather than JSON text, so
 * skipped and unknown keys do not matter. The failure slots expect one exact error path. Other
 * slots fix which keys a default record writes.
 */
#include "core/base/JSONCoders.h"
#include "model/orders/ActivationOrder.h"
#include "model/orders/OrderList.h"
#include "model/orders/PromotionOrder.h"
#include "model/orders/SellingSheetOrder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// Spliced unchanged into list documents, and edited by replace in orderListFails_data, so its
// exact spelling matters: replace does nothing when the searched text is not found.
const QByteArray brochureOrder =
    "{\"id\":31,\"fecha\":\"05-03-2024 17:08:00\",\"can_demand_qr\":true,\"brand_qr_id\":4,\"brand_qr_type\":2,"
    "\"tipo\":\"Carta\",\"tipoId\":1,\"pdv\":\"Bar Pepe\",\"orvo\":\"0012\",\"estado\":\"Nube\",\"estadoId\":12,"
    "\"nota\":\"ok\",\"url\":\"http://127.0.0.1/p/31.pdf\",\"pendiente\":false,\"name_archive_tablet\":\"a.json\","
    "\"token\":\"t31\",\"syncState\":1}";
const QByteArray textileOrder =
    "{\"id\":9,\"application_type_id\":4,\"fecha\":\"01-12-2023 08:00:00\",\"token\":\"t9\",\"estado\":\"Nube\","
    "\"estadoId\":12,\"typography_id\":3}";
// The first item has a single product and an integer price, the second adds product2 keys and a
// fractional price, so one text covers items with and without the optional part.
const QByteArray sellingSheet =
    "{\"id\":8,\"save\":true,\"token\":\"tk\",\"created_at\":\"05/03/2024\",\"style_id\":2,\"name_order\":\"Verano\","
    "\"title\":\"Ofertas\",\"taxes_included\":false,\"date_from\":\"2024-05-01\",\"date_to\":\"2024-05-10\","
    "\"include_logo_xqo\":true,\"show_one_module_per_page\":false,\"url_pdf\":\"http://127.0.0.1/s/8.pdf\","
    "\"email_to_send1\":\"\",\"items\":[{\"id\":1,\"position\":0,\"product1_id\":7,\"product1_box\":2,"
    "\"price\":12},{\"id\":2,\"code_promotion\":\"P2\",\"position\":1,\"product1_id\":7,\"product1_box\":1,"
    "\"product2_id\":9,\"product2_box\":3,\"price\":4.5}]}";

// Returns the decoded record itself, for input that must be valid. QVERIFY2 cannot be used here,
// because it leaves by a plain return and this function has a value to return; qFatal ends the
// whole test program instead.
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
        QCOMPARE(o.stateId, OrderState::cloud);
        QCOMPARE(o.clientCode, std::optional<QString>("0012"));
        QCOMPARE(o.pdv, std::optional<QString>("Bar Pepe"));
        // The date is day first: 05-03-2024 is 5 March, not 3 May.
        QCOMPARE(o.date, QDateTime(QDate(2024, 3, 5), QTime(17, 8)));
        // The JSON holds syncState 1, yet the decoded order has none: the key is not taken from
        // the answer.
        QVERIFY(!o.syncState);
        const OrderList::OrderTextile &t = list.textileOrders->first();
        QCOMPARE(t.typographyIdentifier, 3);
        QVERIFY(!t.sourceIdentifier && !t.pdv && !t.url && !t.syncState);
    }

    void orderListRoundTrips()
    {
        const auto list = decoded<OrderList>("{\"resumen\":{},\"pedidos\":[" + brochureOrder + "],\"pedidos_textil\":[]}");
        const auto again = decodeJSON<OrderList>(QJsonDocument(list.toJson()).toJson());
        QVERIFY2(again.ok(), qPrintable(again.error().toString()));
        QVERIFY(*again == list);
        // An empty list has to be written as a list; dropping it would turn it into an absent one
        // on the second read.
        QVERIFY(again->textileOrders.has_value() && again->textileOrders->isEmpty());
    }

    void emptyAndNullLists()
    {
        const auto bare = decoded<OrderList>("{\"resumen\":{}}");
        QVERIFY(!bare.orders && !bare.textileOrders && !bare.summary.total);
        // Null and [] are kept apart: null reads as an absent list, [] as a present one without
        // entries.
        const auto nulls = decoded<OrderList>("{\"resumen\":{},\"pedidos\":null,\"pedidos_textil\":[]}");
        QVERIFY(!nulls.orders);
        QVERIFY(nulls.textileOrders && nulls.textileOrders->isEmpty());
    }

    void sellingSheetRoundTrips()
    {
        const auto sheet = decoded<SellingSheetOrder>(sellingSheet);
        // "save" asks something of the server; it never comes back as part of the sheet.
        QVERIFY(!sheet.save);
        QVERIFY(!sheet.subtitle && !sheet.freeText && !sheet.emailToSend2);
        QCOMPARE(sheet.emailToSend1, std::optional<QString>(QString()));
        QCOMPARE(sheet.items.size(), 2);
        // The JSON has 12 without decimals; it still fills a double.
        QCOMPARE(sheet.items[0].price, 12.0);
        QVERIFY(!sheet.items[0].productIdentifier2 && !sheet.items[0].productBox2);
        const QJsonObject written = sheet.toJson();
        // Unset fields such as sub_title are left out, while email_to_send1 was present in the
        // input and is therefore written.
        QVERIFY(!written.contains("save") && !written.contains("sub_title") && written.contains("email_to_send1"));
        QVERIFY(!written["items"].toArray()[0].toObject().contains("product2_id"));
        const auto again = decodeJSON<SellingSheetOrder>(QJsonDocument(written).toJson());
        QVERIFY2(again.ok(), qPrintable(again.error().toString()));
        QVERIFY(*again == sheet);
        const auto list = decoded<SellingSheetOrderListResponse>("{\"orders\":[" + sellingSheet + "]}");
        QCOMPARE(list.orders.size(), 1);
        QVERIFY(list.orders.first() == sheet);
    }

    void sellingSheetFails_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("path");
        QByteArray textStyle = sellingSheet;
        textStyle.replace("\"style_id\":2", "\"style_id\":\"2\"");
        QByteArray noCreated = sellingSheet;
        // The comma goes with the key so that the rest stays valid JSON; otherwise the failure
        // would come from the parser and not from the missing key.
        noCreated.replace("\"created_at\":\"05/03/2024\",", "");
        QByteArray emptyPdf = sellingSheet;
        emptyPdf.replace("\"http://127.0.0.1/s/8.pdf\"", "\"\"");
        QByteArray textBoxes = sellingSheet;
        // Only the second item has product2_box, so the error must point at items[1].
        textBoxes.replace("\"product2_box\":3", "\"product2_box\":\"3\"");
        QTest::newRow("style as text") << textStyle << "style_id";
        QTest::newRow("no creation date") << noCreated << "created_at";
        QTest::newRow("empty pdf address") << emptyPdf << "url_pdf";
        QTest::newRow("module boxes as text") << textBoxes << "items[1].product2_box";
    }
    void sellingSheetFails()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, path);
        const auto result = decodeJSON<SellingSheetOrder>(json);
        QVERIFY(!result.ok());
        QCOMPARE(result.error().path, path);
    }

    // The order bodies kept among the test data (they seed the decoders' fuzzing too)
    // are whole orders: they decode, and what they encode to reads back the same.
    void storedOrderBodiesRoundTrip_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("promotion placed") << "promotion/promotion_order.json";
        QTest::newRow("promotion preview") << "promotion/promotion_preview.json";
        QTest::newRow("selling sheet sent") << "sellingsheet/selling_sheet_order.json";
        QTest::newRow("selling sheet new") << "sellingsheet/selling_sheet_new.json";
    }
    void storedOrderBodiesRoundTrip()
    {
        QFETCH(QString, file);
        // The directory comes from the environment. If the variable is unset the path starts at
        // the root and open fails, so the slot fails too rather than passing with no data.
        QFile data(qEnvironmentVariable("VELMO_TEST_DATA") + QLatin1Char('/') + file);
        QVERIFY(data.open(QIODevice::ReadOnly));
        const QByteArray json = data.readAll();
        // A generic lambda, since the two decoders return different types. QVERIFY2 inside it
        // leaves only the lambda, not the slot, so nothing that depends on the checks may follow
        // its call.
        const auto check = [&json](auto decoded) {
            QVERIFY2(decoded.ok(), qPrintable(decoded.error().toString()));
            using Record = std::decay_t<decltype(*decoded)>;
            // Record is the decoded type without reference or const, so the second read uses the
            // same decoder as the first.
            const auto again = decodeJSON<Record>(QJsonDocument(decoded->toJson()).toJson());
            QVERIFY2(again.ok(), qPrintable(again.error().toString()));
            QVERIFY(*again == *decoded);
        };
        if (file.startsWith(QLatin1String("promotion/")))
            check(decodeJSON<PromotionOrder>(json));
        else
            check(decodeJSON<SellingSheetOrder>(json));
    }

    void promotionOrderWritesItsKeys()
    {
        const QJsonObject bare = PromotionOrder{}.toJson();
        // QJsonObject returns its keys sorted, so the expected list is alphabetical. These
        // fourteen keys are written even for a default order; image_logo, set further down, is
        // missing here because it is unset.
        QCOMPARE(bare.keys(), (QStringList{"attributes", "customer", "emails", "promotion_id", "save", "show_menu",
                                           "show_promotion_day_1", "show_promotion_day_2", "show_promotion_day_3",
                                           "show_promotion_day_4", "show_promotion_day_5", "show_promotion_day_6",
                                           "show_promotion_day_7", "supports"}));
        QCOMPARE(bare["customer"].toObject(), QJsonObject());
        QCOMPARE(bare["emails"].toArray(), QJsonArray());

        PromotionOrder order;
        order.promotionId = 6;
        // An engaged optional around a null QString: it is written as a text, not as JSON null and
        // not left out.
        order.imageLogo = QString();
        order.customer = {3, "0012", "Bar Pepe"};
        order.dateFrom = "01/05/2024";
        order.supports = {{2, 1}, {2, 3}};
        const auto again = decodeJSON<PromotionOrder>(QJsonDocument(order.toJson()).toJson());
        QVERIFY2(again.ok(), qPrintable(again.error().toString()));
        QVERIFY(*again == order);
        QCOMPARE(order.toJson()["image_logo"], QJsonValue(QString()));

        QJsonObject bad = order.toJson();
        bad["supports"] = QJsonArray{QJsonObject{{"id", 2}, {"language_id", "1"}}};
        const auto failed = decodeJSON<PromotionOrder>(QJsonDocument(bad).toJson());
        QVERIFY(!failed.ok());
        QCOMPARE(failed.error().path, QString("supports[0].language_id"));
    }

    void activationOrderWritesItsKeys()
    {
        const QJsonObject bare = ActivationOrder{}.toJson();
        // A default order still writes its nested objects with these keys; the email and cod_orvo
        // set below appear only once given.
        QCOMPARE(bare["customer"].toObject().keys(), (QStringList{"full_address", "name"}));
        QCOMPARE(bare["activation"].toObject().keys(),
                 (QStringList{"activation_id", "date_event", "time_from", "time_to"}));

        ActivationOrder order;
        order.customer.trosvikCode = 12;
        order.customer.email = QString();
        order.activationInfo.attributesList = {{{3, "Terraza"}}};
        order.activationInfo.itemList = {{{8}, {9}}};
        const QJsonObject written = order.toJson();
        // In this record cod_orvo is a number, whereas Customer reads the same key as text.
        // Indexing a missing key gives an undefined value, so a lost key fails the comparison
        // instead of crashing.
        QCOMPARE(written["customer"]["cod_orvo"], QJsonValue(12));
        QCOMPARE(written["customer"]["email"], QJsonValue(QString()));
        const auto again = decodeJSON<ActivationOrder>(QJsonDocument(written).toJson());
        QVERIFY2(again.ok(), qPrintable(again.error().toString()));
        QVERIFY(*again == order);
    }

    void activationQuota_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("path"); // empty: decodes
        QTest::newRow("empty") << QByteArray("{\"activations\":[]}") << QString();
        // Two activations may share an id, and the unknown name key is ignored; neither is an
        // error.
        QTest::newRow("repeated ids, extra key")
            << QByteArray("{\"activations\":[{\"id\":1,\"quota\":5,\"number_made\":2,\"name\":\"x\"},"
                          "{\"id\":1,\"quota\":3,\"number_made\":0}]}")
            << QString();
        QTest::newRow("quota as text") << QByteArray("{\"activations\":[{\"id\":1,\"quota\":\"5\",\"number_made\":2}]}")
                                       << "activations[0].quota";
        QTest::newRow("no number made") << QByteArray("{\"activations\":[{\"id\":1,\"quota\":5,\"number_made\":2},"
                                                      "{\"id\":2,\"quota\":5}]}")
                                        << "activations[1].number_made";
    }
    void activationQuota()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, path);
        const auto result = decodeJSON<ActivationsUserQuota>(json);
        // An empty path marks a row that must decode; such rows are also written and read back.
        if (path.isEmpty()) {
            QVERIFY2(result.ok(), qPrintable(result.error().toString()));
            const auto again = decodeJSON<ActivationsUserQuota>(QJsonDocument(result->toJson()).toJson());
            QVERIFY(again.ok() && *again == *result);
        } else {
            QVERIFY(!result.ok());
            QCOMPARE(result.error().path, path);
        }
    }

    void orderListFails_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("path");
        QByteArray noState = brochureOrder;
        // The number 12 is a known state, read as OrderState::cloud above; 1 is not, and fails the
        // list instead of giving some default.
        noState.replace("\"estadoId\":12", "\"estadoId\":1");
        QByteArray yearFirst = brochureOrder;
        yearFirst.replace("05-03-2024 17:08:00", "2024-03-05 17:08:00");
        QByteArray emptyUrl = brochureOrder;
        emptyUrl.replace("\"http://127.0.0.1/p/31.pdf\"", "\"\"");
        // Counters are texts: "3" is read in orderListDecodes, the number 3 is refused.
        QByteArray counterNumber = "{\"resumen\":{\"total\":3}}";
        QByteArray noTypography = textileOrder;
        // typography_id is the last key, so the comma before it goes too.
        noTypography.replace(",\"typography_id\":3", "");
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

QTEST_APPLESS_MAIN(TestOrderRecords)
#include "tst_orderrecords.moc"
