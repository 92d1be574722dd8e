// Placing and previewing a promotion order against the back-office peer, and what the
// form shows of it.
#include "PromotionFormFixture.h"

#include "app/preview/WebPreviewViewController.h"
#include "app/kit/RoundedUITextField.h"
#include "app/kit/VeilView.h"
#include "promotion/form/PromotionViewController.h"

#include <QJsonArray>
#include <QPushButton>
#include <QTest>

using F = PromotionFormFixture;

namespace {
// Chooses the branch of the switch in answers() that checks a row's outcome.
enum class Seen { nothing, alert, preview };
}
// QTest keeps column values in QVariant, so the enum needs a metatype. The macro specialises a Qt
// template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Seen)

class TestPromotionFormSending : public QObject {
    Q_OBJECT

private:
    PromotionFormFixture fixture;

    // Opens the form with two customer fields filled in and format 0 switched on. That single
    // format is why answers() expects exactly one entry in "supports".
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

    // What the form shows of an answer: an alert, or the preview. Every answer the
    // hand-over tells apart, and its keys, are rows of its own tests.
    void answers_data()
    {
        QTest::addColumn<bool>("isSend");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Seen>("seen");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // An empty body leaves the peer unscripted, so it gives its own answer and the row's
        // status is not used.
        QTest::newRow("preview with a document") << false << 200 << QByteArray() << Seen::preview << "" << "";
        QTest::newRow("placing") << true << 200 << QByteArray() << Seen::alert << ""
                                 << "Pedido realizado correctamente";
        // The empty last column means that the alert's text is not compared, only its title.
        QTest::newRow("placing refused") << true << 500 << QByteArray(R"({"msg": "Servicio parado"})") << Seen::alert
                                         << "El pedido no se puede generar" << "";
    }

    void answers()
    {
        QFETCH(bool, isSend);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(Seen, seen);
        QFETCH(QString, title);
        QFETCH(QString, message);
        // The answer has to be scripted before the click, because the click starts the request.
        if (!body.isEmpty())
            fixture.peer->script(F::sendPath(), ScriptedAnswer::json(status, body));
        PromotionViewController *form = openFilled();
        QTest::mouseClick((isSend ? form->sendButton : form->previewButton), Qt::LeftButton);
        // Checked before the event loop runs again, so the click itself must raise the veil, not
        // the answer.
        QVERIFY(form->veloView->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(fixture.peer->requestsTo(F::sendPath()).size(), 1, 5000);
        // The veil coming down marks the end of the exchange. The checks after it read the form
        // without waiting, so the alert or the preview must be there by then.
        QTRY_VERIFY_WITH_TIMEOUT(!form->veloView->isVisible(), 5000);
        QCOMPARE(form->requestType,
                 std::optional<OrderRequestType>(isSend ? OrderRequestType::sendToPrint : OrderRequestType::sendPreview));
        // Both buttons post to the same path; "save" is what tells an order (true) from a preview
        // (false).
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
            // The cast gives null both when nothing is presented and when another kind of screen
            // is, so one check covers both.
            auto *preview = qobject_cast<WebPreviewViewController *>(form->presentedViewController());
            QVERIFY(preview);
            QCOMPARE(preview->previewUrl()->path(), QStringLiteral("/web/preview/3001.pdf"));
            // The form must have let go of its own address by the time the preview holds it.
            QVERIFY(!form->previewUrl);
            QVERIFY(fixture.alerts->isEmpty());
            break;
        }
        }
        // The form stays open with its inputs.
        QCOMPARE(form->customerBlock->establishmentNameTextField->text(), QStringLiteral("Bar Pepe"));
    }

    // The connection is cut after the form has opened, so only the sending meets it. The alert is
    // expected straight after the click, and requestType stays unset, unlike after a real sending.
    void offlineSendsNothing()
    {
        PromotionViewController *form = openFilled();
        fixture.connected = false;
        QTest::mouseClick(form->sendButton, Qt::LeftButton);
        QCOMPARE(fixture.alerts->count(), 1);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Error"));
        QCOMPARE(fixture.alerts->last().message(), QStringLiteral("No hay conexión a internet."));
        QCOMPARE(fixture.alerts->last().buttonTitles(), QStringList{QStringLiteral("Aceptar")});
        QVERIFY(!form->veloView->isVisible());
        QVERIFY(!form->requestType);
        // Lets the event loop run, so that a request sent late would still reach the peer and be
        // counted.
        QTest::qWait(50);
        QVERIFY(fixture.peer->requestsTo(F::sendPath()).isEmpty());
    }

};

QTEST_MAIN(TestPromotionFormSending)
#include "tst_promotionformsending.moc"
