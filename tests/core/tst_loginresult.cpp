/*
 * Checks how login replies and user profiles are decoded from JSON, above all how an absent value,
 * a null and a value of the wrong type differ. The methods ending in _data fill tables, and Qt
 * Test runs the method of the same base name once per row. Login replies go through decodeJSON()
 * in one step, while profiles are first parsed and then handed to UserProfile::fromJson(). The
 * round trip goes the other way, from a filled record to JSON and back.
 */
#include "core/base/JSONCoders.h"
#include "core/base/LoginResult.h"
#include "core/base/UserProfile.h"

#include <QTest>

class TestLoginResult : public QObject {
    Q_OBJECT
private slots:
    void decodes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::newRow("msg only") << QByteArray("{\"msg\":\"ok\"}") << true;
        QTest::newRow("no msg") << QByteArray("{\"token\":\"t\"}") << false;
        // Text is not converted to a number, nor is 1 taken as true in the next row: both fail the
        // reply.
        QTest::newRow("id in quotes") << QByteArray("{\"msg\":\"ok\",\"id\":\"5\"}") << false;
        QTest::newRow("switch as 1") << QByteArray("{\"msg\":\"ok\",\"show_cdc\":1}") << false;
        // For an optional switch null is allowed, unlike a value of the wrong type.
        QTest::newRow("switch null") << QByteArray("{\"msg\":\"ok\",\"show_cdc\":null}") << true;
        // One entry without its title fails the whole reply; the entry is not skipped.
        QTest::newRow("notification without title")
            << QByteArray("{\"msg\":\"ok\",\"notificaciones\":[{\"description\":\"d\"}]}") << false;
        QTest::newRow("unknown keys") << QByteArray("{\"msg\":\"ok\",\"other\":[1]}") << true;
    }
    void decodes()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QCOMPARE(decodeJSON<LoginResult>(json).ok(), ok);
    }

    void absentSwitchIsNotFalse()
    {
        const auto result = decodeJSON<LoginResult>("{\"msg\":\"ok\",\"show_carteleria\":false}");
        QVERIFY(result.ok());
        // Comparing with a filled optional tells a received false from a switch that was not sent.
        QCOMPARE(result->showCarteleria, std::optional<bool>(false));
        QVERIFY(!result->showBeerBrochures.has_value());
        QVERIFY(!result->token.has_value());
        QVERIFY(!result->notifications.has_value());
    }

    void emptyNotificationListDiffersFromAbsent()
    {
        const auto result = decodeJSON<LoginResult>("{\"msg\":\"ok\",\"notificaciones\":[{\"title\":\"t\"}]}");
        QVERIFY(result.ok());
        QCOMPARE(result->notifications->size(), 1);
        QCOMPARE(result->notifications->first().title, QStringLiteral("t"));
        QVERIFY(!result->notifications->first().description.has_value());
        const auto empty = decodeJSON<LoginResult>("{\"msg\":\"ok\",\"notificaciones\":[]}");
        QVERIFY(empty.ok());
        // The presence is checked before the list is looked into: an empty list must arrive as a
        // list, not as no value.
        QVERIFY(empty->notifications.has_value());
        QVERIFY(empty->notifications->isEmpty());
    }

    void roundTrips()
    {
        LoginResult r;
        r.msg = QStringLiteral("Bienvenido");
        r.userIdentifier = 42;
        r.userToken = QStringLiteral("u");
        r.showTextile = true;
        r.appShowWineTextil = false;
        r.notifications = QList<UserNotification>{{QStringLiteral("t"), QStringLiteral("d"), std::nullopt}};
        const QJsonObject json = r.toJson();
        // An unset field is left out of the object altogether, not written as null.
        QVERIFY(!json.contains("token"));
        QCOMPARE(json.value("id").toInteger(), 42);
        // A missing key would give an undefined value, which does not equal false, so this also
        // shows that false gets written.
        QCOMPARE(json.value("app_show_wine_textil"), QJsonValue(false));
        const auto back = LoginResult::fromJson(json);
        QVERIFY(back.ok());
        QCOMPARE(*back, r);
    }

    void profile_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        // Budgets are plain text to the decoder: neither "cien" nor "1.200,50 €" has to be a
        // number.
        const QByteArray required = "\"presupuesto\":\"1.200,50 €\",\"disponible\":\"cien\",\"cartas_realizadas\":\"3\","
                                    "\"textil_presupuesto\":\"0\",\"textil_disponible\":\"0\",\"textil_pedidos\":\"0\"";
        QTest::newRow("required only") << "{\"usuario\":{" + required + "}}" << true;
        QTest::newRow("empty usuario") << QByteArray("{\"usuario\":{}}") << false;
        QTest::newRow("no usuario") << QByteArray("{}") << false;
        // The quotes are replaced along with the text, which turns the value into the number 100.
        // replace() changes its array in place, hence the copy of the constant.
        QTest::newRow("budget as number")
            << QByteArray("{\"usuario\":{" + QByteArray(required).replace("\"1.200,50 €\"", "100") + "}}") << false;
        // Here it is "disponible" that becomes null. A required value may not be null, while the
        // optional "zona" in the next row may.
        QTest::newRow("null budget")
            << QByteArray("{\"usuario\":{" + QByteArray(required).replace("\"cien\"", "null") + "}}") << false;
        QTest::newRow("optional null") << "{\"usuario\":{" + required + ",\"zona\":null,\"direccion2\":\"\"}}" << true;
        QTest::newRow("optional wrong type") << "{\"usuario\":{" + required + ",\"cp\":28001}}" << false;
    }
    void profile()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        const auto parsed = parseJSON(json);
        // Rows expected to fail must still be valid JSON, so that a false below comes from the
        // profile's rules and not from the parser.
        QVERIFY(parsed.ok());
        const auto result = UserProfile::fromJson(*parsed);
        QCOMPARE(result.ok(), ok);
        // The accepted rows share the same required values, so these expectations fit them all;
        // "zona" is absent in one and null in the other, and both must leave the zone unset.
        if (ok) {
            QCOMPARE(result->user.brochuresInitialBudget, QStringLiteral("1.200,50 €"));
            QCOMPARE(result->user.brochuresAvailableBudget, QStringLiteral("cien"));
            QVERIFY(!result->user.zone.has_value());
        }
    }
};

QTEST_GUILESS_MAIN(TestLoginResult)
#include "tst_loginresult.moc"
