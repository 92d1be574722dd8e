/*
 * Checks the conversions between the order state enums and their outside forms: numbers for
 * OrderState, Spanish words for OrderSyncState. Plain conversions are tried first, then the JSON
 * coders built on them, and last a whole list of rows, where an error must also name the row and
 * key. The data-driven tests pair an input with either a state or the exact error text, so
 * rewording a decoder message breaks them. No state is shared between tests.
 */
#include "core/base/JSONCoders.h"
#include "core/base/OrderStates.h"

#include <QSet>
#include <QTest>

namespace {

// What matters here of a server order-list row.
struct StateRow {
    qint64 id = 0;
    // The default is itself a valid state (raw 2), so a row left at its defaults doesn't show that
    // decoding failed; only the JsonResult does.
    OrderState stateId = OrderState::withoutConfirm;

    static JsonResult<StateRow> fromJson(const QJsonValue &json)
    {
        JsonKeyReader in(json);
        StateRow r;
        in.required("id", r.id);
        in.required("stateId", r.stateId);
        // Neither read above is checked on its own, so this is the one place where a missing or
        // bad key can turn into a failed result.
        return in.finish(std::move(r));
    }
    QJsonObject toJson() const
    {
        JsonKeyWriter out;
        out.required("id", id);
        out.required("stateId", stateId);
        return out.object();
    }
};

} // namespace

class TestOrderStates : public QObject {
    Q_OBJECT

private slots:
    void orderStateFromNumber()
    {
        // The range overshoots both ends: 1 and 13 must give no state, while 2 to 12 must convert
        // back to the same number.
        for (qint64 raw = -1; raw <= 20; ++raw) {
            const auto state = orderStateFromRawValue(raw);
            QCOMPARE(state.has_value(), raw >= 2 && raw <= 12);
            if (state)
                QCOMPARE(rawValue(*state), raw);
        }
        // The loop would still pass if two enumerators swapped numbers; these lines tie names to
        // numbers.
        QCOMPARE(orderStateFromRawValue(2), OrderState::withoutConfirm);
        QCOMPARE(orderStateFromRawValue(12), OrderState::cloud);
        QCOMPARE(orderStateFromRawValue(11), OrderState::tradeAuthorization);
    }

    void orderSyncStateFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<OrderSyncState>>("state");
        // A column takes only its exact type, so the empty case needs a typed optional rather than
        // std::nullopt.
        const std::optional<OrderSyncState> none;
        QTest::newRow("Sincronizado") << "Sincronizado" << std::optional(OrderSyncState::synced);
        QTest::newRow("Guardado") << "Guardado" << std::optional(OrderSyncState::savedLocally);
        QTest::newRow("Nube") << "Nube" << std::optional(OrderSyncState::cloud);
        QTest::newRow("composed accent") << QString::fromUtf8("Pendiente de env\u00edo") << std::optional(OrderSyncState::pendingToSend);
        // Here the accent is a separate code point after the i. QString's == sees this and the
        // composed form as different texts, yet both must give pendingToSend.
        QTest::newRow("combining accent") << QString::fromUtf8("Pendiente de envi\u0301o") << std::optional(OrderSyncState::pendingToSend);
        QTest::newRow("without accent") << "Pendiente de envio" << none;
        QTest::newRow("letter case") << "nube" << none;
        QTest::newRow("upper case") << "GUARDADO" << none;
        QTest::newRow("trailing blank") << "Nube " << none;
        QTest::newRow("extra words") << "Guardado en el dispositivo" << none;
        QTest::newRow("empty") << QString() << none;
    }
    void orderSyncStateFromText()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<OrderSyncState>, state);
        QVERIFY(orderSyncStateFromRawValue(text) == state);
    }

    void syncStateRawValuesRoundTrip()
    {
        // A state added to the enum's list fails here until the count is raised.
        QCOMPARE(allOrderSyncStates().size(), 4);
        for (OrderSyncState state : allOrderSyncStates()) {
            QCOMPARE(orderSyncStateFromRawValue(rawValue(state)), state);
            QCOMPARE(encodeJsonValue(state), QJsonValue(rawValue(state)));
            QCOMPARE(decodeJsonValue<OrderSyncState>(QJsonValue(rawValue(state))).toOptional(), state);
        }
        QCOMPARE(qHash(OrderSyncState::cloud, 3), qHash(QStringLiteral("Nube"), 3));
        // The repeated cloud must collapse, leaving two entries.
        QSet<OrderSyncState> set{OrderSyncState::cloud, OrderSyncState::cloud, OrderSyncState::synced};
        QCOMPARE(set.size(), 2);
    }

    void syncStateJsonFailures_data()
    {
        QTest::addColumn<QJsonValue>("json");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown word") << QJsonValue("Enviado") << "\"Enviado\" is no case of OrderSyncState";
        QTest::newRow("number") << QJsonValue(1) << "expected a text, found 1";
    }
    void syncStateJsonFailures()
    {
        QFETCH(QJsonValue, json);
        QFETCH(QString, error);
        const auto result = decodeJsonValue<OrderSyncState>(json);
        QVERIFY(!result.ok());
        QCOMPARE(result.error().toString(), error);
    }

    void orderListDecoding_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::newRow("all states known")
            << QByteArray("[{\"id\":1,\"stateId\":2},{\"id\":2,\"stateId\":12},{\"id\":3,\"stateId\":7}]") << QString();
        QTest::newRow("one row with state 1")
            << QByteArray("[{\"id\":1,\"stateId\":2},{\"id\":2,\"stateId\":1}]") << "[1].stateId: 1 is no case of OrderState";
        QTest::newRow("state 13") << QByteArray("[{\"id\":1,\"stateId\":13}]") << "[0].stateId: 13 is no case of OrderState";
        // A quoted 3 is refused although the number 3 would be a valid state: texts aren't
        // converted.
        QTest::newRow("state as text")
            << QByteArray("[{\"id\":1,\"stateId\":\"3\"}]") << "[0].stateId: expected an integer, found \"3\"";
    }
    void orderListDecoding()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        const auto result = decodeJSON<QList<StateRow>>(json);
        // Also runs for the row that decodes, so error() must be callable on a success and give an
        // empty text.
        QCOMPARE(result.error().toString(), error);
        if (error.isEmpty()) {
            // These values belong to the one row without an error; another such row would need
            // three entries with state 12 second.
            QCOMPARE(result->size(), 3);
            QCOMPARE(result->at(1).stateId, OrderState::cloud);
            // Compares parsed values, not bytes, so key order and spacing don't matter, but an
            // extra key in toJson would fail.
            QCOMPARE(encodeJsonValue(*result), parseJSON(json).value());
        }
    }
};

QTEST_APPLESS_MAIN(TestOrderStates)
#include "tst_orderstates.moc"
