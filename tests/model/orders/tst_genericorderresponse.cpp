/*
 * Checks that the answer to an order request is read from JSON into optional fields, and that a
 * value of the wrong type fails the whole answer. One table pairs JSON with the expected record,
 * the other pairs it with the path the decoder must report. Null at the top level counts as
 * absent, but null inside the error map does not.
 */
#include "core/base/JSONCoders.h"
#include "model/orders/GenericOrderResponse.h"

#include <QTest>

class TestGenericOrderResponse : public QObject {
    Q_OBJECT

private slots:
    void decodes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<GenericOrderResponse>("expected");
        QTest::newRow("empty object") << QByteArray("{}") << GenericOrderResponse{};
        // An empty object gives an engaged optional holding an empty map, which must not equal the
        // default record of the row above, whose errors are unset.
        QTest::newRow("empty errors are present")
            << QByteArray("{\"errors\":{}}") << GenericOrderResponse{QMap<QString, QStringList>(), {}, {}};
        QTest::newRow("null order id") << QByteArray("{\"order_id\":null,\"url\":null,\"errors\":null}") << GenericOrderResponse{};
        QTest::newRow("full answer, unknown key ignored")
            << QByteArray("{\"errors\":{\"name\":[\"Falta el nombre\",\"Demasiado largo\"],\"qty\":[]},"
                          "\"url\":\"http://127.0.0.1:8080/preview/7.pdf\",\"order_id\":7,\"extra\":true}")
            << GenericOrderResponse{QMap<QString, QStringList>{{"name", {"Falta el nombre", "Demasiado largo"}}, {"qty", {}}},
                                    QUrl("http://127.0.0.1:8080/preview/7.pdf"), 7};
    }
    void decodes()
    {
        QFETCH(QByteArray, json);
        QFETCH(GenericOrderResponse, expected);
        const auto result = decodeJSON<GenericOrderResponse>(json);
        QVERIFY2(result.ok(), qPrintable(result.error().toString()));
        QVERIFY(*result == expected);
        QCOMPARE(result->errors.has_value(), expected.errors.has_value());
    }

    void wrongTypesFailTheAnswer_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("path");
        QTest::newRow("order id as text") << QByteArray("{\"order_id\":\"7\"}") << "order_id";
        QTest::newRow("errors as a list") << QByteArray("{\"errors\":[\"x\"]}") << "errors";
        QTest::newRow("errors of a text") << QByteArray("{\"errors\":{\"name\":\"x\"}}") << "errors.name";
        // A path joins keys with dots and gives list positions in brackets from 0: the number 1 is
        // the first entry under name, so errors.name[0].
        QTest::newRow("errors of numbers") << QByteArray("{\"errors\":{\"name\":[1]}}") << "errors.name[0]";
        QTest::newRow("null list of errors") << QByteArray("{\"errors\":{\"name\":null}}") << "errors.name";
        QTest::newRow("url as number") << QByteArray("{\"url\":3}") << "url";
    }
    void wrongTypesFailTheAnswer()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, path);
        const auto result = decodeJSON<GenericOrderResponse>(json);
        QVERIFY(!result.ok());
        QCOMPARE(result.error().path, path);
    }
};

// No application object is created; these slots only decode bytes in memory.
QTEST_APPLESS_MAIN(TestGenericOrderResponse)
#include "tst_genericorderresponse.moc"
