/*
 * Checks the server answers that follow saving a brochure or activation order, and the table of a
 * price recommendation. Fields of the order answers are optional, so an empty object decodes,
 * whereas the recommendation needs its table, columns and rows to be there. The two order answers
 * take the order address from different keys, so both tests add the other's key as a decoy. The
 * table-driven failure slots compare the reported error path exactly, which fixes both what is
 * refused and where.
 */
#include "core/base/JSONCoders.h"
#include "model/orders/PriceRecommendationResponse.h"
#include "model/orders/SaveBrochuresOrderResponse.h"

#include <QTest>

class TestOrderAnswers : public QObject {
    Q_OBJECT

private slots:
    void emptyBrochureAnswerHasNothing()
    {
        auto answer = decodeJSON<SaveBrochuresOrderResponse>("{}");
        QVERIFY2(answer.ok(), qPrintable(answer.error().toString()));
        QVERIFY(!answer->urlPDF && !answer->urlOrder && !answer->orderId && !answer->customerId && !answer->message);
    }

    void brochureAnswerReadsItsKeys()
    {
        auto answer = decodeJSON<SaveBrochuresOrderResponse>(
            "{\"url_pdf\":\"https://bo.example/pdf/77.pdf\",\"url_order\":\"https://bo.example/o/77\","
            "\"order_id\":77,\"customer_id\":4411,\"message\":\"Pedido realizado\",\"url\":\"https://ignored.example\"}");
        QVERIFY2(answer.ok(), qPrintable(answer.error().toString()));
        QCOMPARE(answer->urlPDF, std::optional<QUrl>(QUrl(QStringLiteral("https://bo.example/pdf/77.pdf"))));
        QCOMPARE(answer->urlOrder, std::optional<QUrl>(QUrl(QStringLiteral("https://bo.example/o/77"))));
        QCOMPARE(answer->orderId, std::optional<qint64>(77));
        QCOMPARE(answer->customerId, std::optional<qint64>(4411));
        QCOMPARE(answer->message, std::optional<QString>(QStringLiteral("Pedido realizado")));

        // A null url_pdf reads as absent, and url does not stand in for a missing url_order.
        auto onlyId = decodeJSON<SaveBrochuresOrderResponse>("{\"order_id\":5,\"url_pdf\":null,\"url\":\"https://x.example\"}");
        QVERIFY(onlyId.ok());
        QCOMPARE(onlyId->orderId, std::optional<qint64>(5));
        QVERIFY(!onlyId->urlPDF && !onlyId->urlOrder && !onlyId->message && !onlyId->customerId);
    }

    void brochureAnswerRejectsWrongTypes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("path");
        QTest::newRow("order id as text") << QByteArray("{\"order_id\":\"77\"}") << "order_id";
        QTest::newRow("pdf address as number") << QByteArray("{\"url_pdf\":3}") << "url_pdf";
        // Being a text is not enough: one that does not parse as a URL fails the answer instead of
        // yielding an invalid QUrl.
        QTest::newRow("address that is no URL") << QByteArray("{\"url_order\":\"http://exa mple/%zz\"}") << "url_order";
        QTest::newRow("message as number") << QByteArray("{\"message\":1}") << "message";
    }

    void brochureAnswerRejectsWrongTypes()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, path);
        auto answer = decodeJSON<SaveBrochuresOrderResponse>(json);
        QVERIFY(!answer.ok());
        QCOMPARE(answer.error().path, path);
    }

    void activationAnswerUsesItsOwnKeys()
    {
        // Here url fills urlOrder and url_order is ignored, the reverse of the brochure answer;
        // sharing one set of keys between them would lose the address.
        auto answer = decodeJSON<SaveBrochuresOrderActivationResponse>(
            "{\"url\":\"https://bo.example/a/9\",\"order_id\":9,\"url_order\":\"https://ignored.example\"}");
        QVERIFY2(answer.ok(), qPrintable(answer.error().toString()));
        QCOMPARE(answer->urlOrder, std::optional<QUrl>(QUrl(QStringLiteral("https://bo.example/a/9"))));
        QCOMPARE(answer->orderId, std::optional<qint64>(9));
        QVERIFY(!answer->quota && !answer->numberMade);

        auto counted = decodeJSON<SaveBrochuresOrderActivationResponse>("{\"quota\":4,\"number_made\":2}");
        QVERIFY(counted.ok());
        QCOMPARE(counted->quota, std::optional<qint64>(4));
        QCOMPARE(counted->numberMade, std::optional<qint64>(2));

        QVERIFY(!decodeJSON<SaveBrochuresOrderActivationResponse>("{\"quota\":\"4\"}").ok());
        // The top level must be an object; a list is refused although no single key is required.
        QVERIFY(!decodeJSON<SaveBrochuresOrderActivationResponse>("[]").ok());
    }

    void recommendationTableKeepsNullCells()
    {
        // Rows of three, two and no cells under three column captions and one row caption: the
        // decoder keeps the lengths as sent and neither pads rows nor matches them to the
        // captions.
        auto answer = decodeJSON<PriceRecommendationResponse>(
            "{\"tabla\":[[\"1,80 €\",null,\"2,10 €\"],[null,null],[]],\"columnas\":[\"Mín\",\"Media\",\"Máx\"],"
            "\"filas\":[\"Caña\"],\"brand_name\":\"Velmo\",\"product_name\":\"Caña 20 cl\"}");
        QVERIFY2(answer.ok(), qPrintable(answer.error().toString()));
        QCOMPARE(answer->table.size(), 3);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments. A null cell becomes nullopt at its own position, so later cells stay in their
        // column.
        QCOMPARE(answer->table[0], (QList<std::optional<QString>>{QStringLiteral("1,80 €"), std::nullopt, QStringLiteral("2,10 €")}));
        QCOMPARE(answer->table[1], (QList<std::optional<QString>>{std::nullopt, std::nullopt}));
        QVERIFY(answer->table[2].isEmpty());
        QCOMPARE(answer->columns.size(), 3);
        QCOMPARE(answer->files, QList<QString>{QStringLiteral("Caña")});
        QCOMPARE(answer->brandName, std::optional<QString>(QStringLiteral("Velmo")));
        QCOMPARE(answer->productName, std::optional<QString>(QStringLiteral("Caña 20 cl")));

        // The three lists may be empty but not missing; compare the rows of
        // recommendationRejectsBadTables_data. The two names may be left out.
        auto empty = decodeJSON<PriceRecommendationResponse>("{\"tabla\":[],\"columnas\":[],\"filas\":[]}");
        QVERIFY(empty.ok());
        QVERIFY(empty->table.isEmpty() && empty->columns.isEmpty() && empty->files.isEmpty());
        QVERIFY(!empty->brandName && !empty->productName);
    }

    void recommendationRejectsBadTables_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("path");
        QTest::newRow("no columns") << QByteArray("{\"tabla\":[],\"filas\":[]}") << "columnas";
        QTest::newRow("null table") << QByteArray("{\"tabla\":null,\"columnas\":[],\"filas\":[]}") << "tabla";
        QTest::newRow("no rows") << QByteArray("{\"tabla\":[],\"columnas\":[]}") << "filas";
        // The first row is valid and the 2 is the second cell of the second row, so with positions
        // from 0 the path is tabla[1][1].
        QTest::newRow("number cell") << QByteArray("{\"tabla\":[[\"a\"],[\"b\",2]],\"columnas\":[],\"filas\":[]}") << "tabla[1][1]";
        QTest::newRow("Boolean cell") << QByteArray("{\"tabla\":[[true]],\"columnas\":[],\"filas\":[]}") << "tabla[0][0]";
        QTest::newRow("row that is no list") << QByteArray("{\"tabla\":[null],\"columnas\":[],\"filas\":[]}") << "tabla[0]";
        // Null is allowed for a cell but not for a caption.
        QTest::newRow("null caption") << QByteArray("{\"tabla\":[],\"columnas\":[\"a\",null],\"filas\":[]}") << "columnas[1]";
        QTest::newRow("number row caption") << QByteArray("{\"tabla\":[],\"columnas\":[],\"filas\":[1]}") << "filas[0]";
    }

    void recommendationRejectsBadTables()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, path);
        auto answer = decodeJSON<PriceRecommendationResponse>(json);
        QVERIFY(!answer.ok());
        QCOMPARE(answer.error().path, path);
    }
};

QTEST_GUILESS_MAIN(TestOrderAnswers)
#include "tst_orderanswers.moc"
