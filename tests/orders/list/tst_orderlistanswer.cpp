// The server's order list fails as a whole: one bad value anywhere and the orders
// screen gets no list at all, never half of one.
#include "core/base/JSONCoders.h"
#include "model/orders/OrderList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
// An order that decodes as it stands. Each call builds a new object, so a row can spoil its copy
// without touching the others.
QJsonObject brochure()
{
    return QJsonObject{{"id", 1001},       {"fecha", "03-05-2024 12:05:41"}, {"can_demand_qr", true},
                       {"tipo", "Carta"},  {"tipoId", 1},                    {"estado", "Pendiente"},
                       {"estadoId", 2},    {"url", "http://x.es/1001"},      {"pendiente", true},
                       {"token", "br1001"}};
}

QJsonObject textile()
{
    return QJsonObject{{"id", 5001},        {"application_type_id", 8}, {"fecha", "14-05-2024 10:32:00"},
                       {"token", "tx"},     {"estado", "En revisión"},  {"estadoId", 3},
                       {"typography_id", 1}};
}

// The order passed in comes second, after an untouched brochure(), so a spoilt one still has a
// good neighbour that a lenient decoder could have kept.
QJsonObject answer(const QJsonObject &order, const QJsonObject &textileOrder)
{
    // The counters are texts, and "4" need not match the three orders listed here: the good answer
    // decodes all the same.
    return QJsonObject{{"resumen", QJsonObject{{"total", "4"}, {"sin_confirmar", "1"}, {"sin_completar", "1"}}},
                       {"pedidos", QJsonArray{brochure(), order}},
                       {"pedidos_textil", QJsonArray{textileOrder}}};
}

QByteArray bytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
}

class TestOrderListAnswer : public QObject {
    Q_OBJECT
private slots:
    // The control for the failing rows: it shows that the unspoilt samples decode, so those rows
    // don't fail because of the samples themselves.
    void aGoodAnswerDecodes()
    {
        const auto list = decodeJSON<OrderList>(bytes(answer(brochure(), textile())));
        QVERIFY2(list.ok(), qPrintable(list.ok() ? QString() : list.error().toString()));
        QCOMPARE(list->orders->size(), 2);
        QCOMPARE(list->textileOrders->size(), 1);
        QCOMPARE(list->summary.total, std::optional<QString>(QStringLiteral("4")));
    }

    // Rows start from the answer that decodes and spoil it in one place, at the top level, in a
    // brochure order or in a textile one.
    void oneBadValueFailsTheWholeAnswer_data()
    {
        QTest::addColumn<QByteArray>("json");
        QJsonObject whole = answer(brochure(), textile());
        whole.remove(QStringLiteral("resumen"));
        QTest::newRow("no resumen") << bytes(whole);

        QJsonObject unknownState = brochure();
        unknownState.insert(QStringLiteral("estadoId"), 1);
        QTest::newRow("estadoId 1") << bytes(answer(unknownState, textile()));

        QJsonObject noFont = textile();
        noFont.remove(QStringLiteral("typography_id"));
        QTest::newRow("textile without typography_id") << bytes(answer(brochure(), noFont));

        QJsonObject emptyUrl = brochure();
        emptyUrl.insert(QStringLiteral("url"), QString());
        QTest::newRow("empty url") << bytes(answer(emptyUrl, textile()));

        QJsonObject numericFlag = brochure();
        // A JSON number is not taken for a flag, even where 1 could pass for true.
        numericFlag.insert(QStringLiteral("pendiente"), 1);
        QTest::newRow("pendiente 1") << bytes(answer(numericFlag, textile()));

        QJsonObject yearFirst = brochure();
        // The same moment as the sample's 03-05-2024 12:05:41, so only the order of day, month and
        // year differs.
        yearFirst.insert(QStringLiteral("fecha"), QStringLiteral("2024-05-03 12:05:41"));
        QTest::newRow("fecha year first") << bytes(answer(yearFirst, textile()));

        QJsonObject numericCounter = answer(brochure(), textile());
        // insert replaces the whole resumen object, leaving total alone in it, as the number 4
        // instead of the text "4".
        numericCounter.insert(QStringLiteral("resumen"), QJsonObject{{"total", 4}});
        QTest::newRow("counter as a number") << bytes(numericCounter);
    }

    void oneBadValueFailsTheWholeAnswer()
    {
        QFETCH(QByteArray, json);
        QVERIFY(!decodeJSON<OrderList>(json).ok());
    }
};

QTEST_GUILESS_MAIN(TestOrderListAnswer)
#include "tst_orderlistanswer.moc"
