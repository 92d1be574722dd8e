// Placing and previewing a promotion order against the back-office peer, and what the
// form shows for each answer.
#include "PromotionFormFixture.h"

#include "app/preview/WebPreviewViewController.h"
#include "app/shared/RoundedUITextField.h"
#include "app/shared/VeilView.h"
#include "promotion/form/PromotionViewController.h"

#include <QJsonArray>
#include <QPushButton>
#include <QTest>

using F = PromotionFormFixture;

namespace {
enum class Seen { nothing, alert, preview };
}
Q_DECLARE_METATYPE(Seen)

class TestPromotionFormSending : public QObject {
    Q_OBJECT

private:
    PromotionFormFixture fixture;

    PromotionViewController *openFilled()
    {
        PromotionViewController *form = fixture.open(F::promotion());
        form->customerBlock->orvoTextField->setText(QStringLiteral("ORV-10432"));
        form->customerBlock->establishmentNameTextField->setText(QStringLiteral("Bar Pepe"));
        F::switchFormat(form, 0, true);
        return form;
    }

private slots:
    void init() { QVERIFY2(fixture.setUp(), qPrintable(fixture.failure)); }
    void cleanup() { fixture.tearDown(); }

    void answers_data()
    {
        QTest::addColumn<bool>("isSend");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Seen>("seen");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        const QString refused = QStringLiteral("No se ha podido completar la operación.");
        QTest::newRow("errors") << true << 200
                                << QByteArray(R"({"errors": {"price": ["Precio fuera de rango", "Revísalo"]}})")
                                << Seen::alert << "¡Atención!" << refused + "\nPrecio fuera de rango\nRevísalo";
        QTest::newRow("errors, empty map") << false << 200 << QByteArray("{\"errors\": {}, \"url\": \"http:\\/\\/x\\/a.pdf\"}")
                                           << Seen::alert << "¡Atención!" << refused;
        QTest::newRow("preview with a document") << false << 200 << QByteArray() << Seen::preview << "" << "";
        QTest::newRow("preview without a document") << false << 200 << QByteArray("{}") << Seen::nothing << ""
                                                    << "";
        QTest::newRow("placing") << true << 200 << QByteArray() << Seen::alert << ""
                                 << "Pedido realizado correctamente";
        QTest::newRow("placing refused") << true << 500 << QByteArray(R"({"msg": "Servicio parado"})") << Seen::alert
                                         << "El pedido no se puede generar" << "";
        QTest::newRow("preview refused") << false << 403 << QByteArray(R"({"msg": "No permitido"})") << Seen::alert
                                         << "El pedido no se puede previsualizar" << "";
        // A 200 that names no order placed nothing known: no "realizado".
        const QString incident = QStringLiteral(
            "Se ha producido una incidencia. Por favor, póngase en contacto con el equipo de soporte.");
        QTest::newRow("placing, empty answer") << true << 200 << QByteArray("{}") << Seen::alert
                                               << "El pedido no se puede generar" << incident;
        QTest::newRow("placing, list answer") << true << 200 << QByteArray("[1,2,3]") << Seen::alert
                                              << "El pedido no se puede generar" << incident;
    }

    void answers()
    {
        QFETCH(bool, isSend);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(Seen, seen);
        QFETCH(QString, title);
        QFETCH(QString, message);
        if (!body.isEmpty())
            fixture.peer->script(F::sendPath(), ScriptedAnswer::json(status, body));
        PromotionViewController *form = openFilled();
        (isSend ? form->sendButton : form->previewButton)->click();
        QVERIFY(form->veloView->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(fixture.peer->requestsTo(F::sendPath()).size(), 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!form->veloView->isVisible(), 5000);
        QCOMPARE(form->requestType,
                 std::optional<OrderRequestType>(isSend ? OrderRequestType::sendToPrint : OrderRequestType::sendPreview));
        const QJsonObject sent = fixture.peer->requestsTo(F::sendPath()).first().jsonBody();
        QCOMPARE(sent.value(QStringLiteral("save")).toBool(), isSend);
        QCOMPARE(sent.value(QStringLiteral("promotion_id")).toInt(), 11);
        QCOMPARE(sent.value(QStringLiteral("supports")).toArray().size(), 1);

        switch (seen) {
        case Seen::nothing:
            QTest::qWait(50);
            QVERIFY(fixture.alerts->isEmpty());
            QVERIFY(!form->presentedViewController());
            break;
        case Seen::alert:
            QCOMPARE(fixture.alerts->count(), 1);
            QCOMPARE(fixture.alerts->last().title(), title);
            if (!message.isEmpty())
                QCOMPARE(fixture.alerts->last().message(), message);
            QVERIFY(!form->presentedViewController());
            break;
        case Seen::preview: {
            auto *preview = qobject_cast<WebPreviewViewController *>(form->presentedViewController());
            QVERIFY(preview);
            QCOMPARE(preview->previewUrl()->path(), QStringLiteral("/web/preview/3001.pdf"));
            QVERIFY(!form->previewUrl);
            QVERIFY(fixture.alerts->isEmpty());
            break;
        }
        }
        // The form stays open with its inputs.
        QCOMPARE(form->customerBlock->establishmentNameTextField->text(), QStringLiteral("Bar Pepe"));
    }

    void offlineSendsNothing()
    {
        PromotionViewController *form = openFilled();
        fixture.connected = false;
        form->sendButton->click();
        QCOMPARE(fixture.alerts->count(), 1);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Error"));
        QCOMPARE(fixture.alerts->last().message(), QStringLiteral("No hay conexión a internet."));
        QCOMPARE(fixture.alerts->last().buttonTitles(), QStringList{QStringLiteral("Aceptar")});
        QVERIFY(!form->veloView->isVisible());
        QVERIFY(!form->requestType);
        QTest::qWait(50);
        QVERIFY(fixture.peer->requestsTo(F::sendPath()).isEmpty());
    }

    void placingAgainSendsASecondOrder()
    {
        PromotionViewController *form = openFilled();
        form->sendButton->click();
        QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 1, 5000);
        form->sendButton->click();
        QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 2, 5000);
        QCOMPARE(fixture.peer->requestsTo(F::sendPath()).size(), 2);
    }

    void aPlacingWithoutAnAnswerIsTakenOnce_data()
    {
        QTest::addColumn<bool>("socialNetworks");
        // "lost": the back office took the order and the connection dropped before its
        // answer; "gateway": it took it and a gateway in front answered 504.
        QTest::addColumn<QString>("road");
        for (const bool social : {false, true}) {
            const char *section = social ? "social networks" : "posters";
            QTest::addRow("%s, answer lost, then a new client", section) << social << "lost";
            QTest::addRow("%s, 504 after the back office took it", section) << social << "gateway";
        }
    }

    // "Enviar" again on the same form after a failure that says nothing of the order, with
    // a new REST client in between (what a new start of the app has): one order taken.
    void aPlacingWithoutAnAnswerIsTakenOnce()
    {
        QFETCH(bool, socialNetworks);
        QFETCH(QString, road);
        if (socialNetworks) {
            AppSingleton::shared().actualApplicationType = ApplicationType::rrss;
            AppSingleton::shared().actualSection = SectionIdentifier::rrss();
        }
        PromotionViewController *form = openFilled();
        const QByteArray placed = R"({"order_id":3001,"url_pdf":"https://example.com/pedido/3001.pdf"})";
        if (road == QLatin1String("lost"))
            fixture.loseTheNextAnswer(F::sendPath(), placed, false);
        else
            fixture.gatewayTimesOutOnTheNext(F::sendPath(), placed);
        QTest::mouseClick(form->sendButton, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 1, 5000);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("El pedido no se puede generar"));
        QVERIFY(fixture.alerts->tap(QStringLiteral("Aceptar")));

        fixture.restartClient();
        QTest::mouseClick(form->sendButton, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 2, 5000);
        QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Pedido realizado correctamente"));
        const auto placings = fixture.peer->requestsTo(F::sendPath());
        QCOMPARE(placings.size(), 2);
        QVERIFY(placings.last().repeat);
        QCOMPARE(fixture.peer->ordersTaken(F::sendPath()), 1);
    }
};

QTEST_MAIN(TestPromotionFormSending)
#include "tst_promotionformsending.moc"
