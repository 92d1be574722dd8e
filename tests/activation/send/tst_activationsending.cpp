// Sending the event form: the body, the server's answer with the quota counters, the
// relate question, the order's document and the way back to the element screen.

#include "send/ActivationSendFixture.h"

#include "activation/send/ActivationCalendarView.h"
#include "platform/ui/AppWindow.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>

namespace {
const QString orderKey = QStringLiteral("activationOrderURL");
const QString done = QStringLiteral("Pedido realizado correctamente.");
// Starts with two line breaks. The form puts a blank between the success text and this one, so the
// whole message contains a blank right before the breaks, and the tests compare it exactly.
const QString noQuotaLeft = QStringLiteral("\n\nYa no dispones de cupo para realizar más activaciones de este tipo");
// Nothing is loaded from it: the tests compare it as a value, and the fixture's opener records
// what the form asks to open.
const QUrl documentUrl(QStringLiteral("http://127.0.0.1:9/web/preview/4001.pdf"));

QByteArray answer(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The element screen as far as the form knows it: it takes the form's state back.
class ElementScreenStandIn : public ViewController {
public:
    // The copying happens inside the unwind action, while the source form still exists. Source
    // screens of another type are ignored and not counted, so unwinds tells how often this form
    // came back.
    ElementScreenStandIn()
    {
        registerUnwindAction(ActivationsSendViewController::unwindSegueIdentifier, [this](const StoryboardSegue &segue) {
            if (auto *form = qobject_cast<ActivationsSendViewController *>(segue.source)) {
                extraOrderInformation = form->orderToSend;
                attributesToSend = form->attributesToSend;
                isDateBlocked = form->isDateblocked;
                ++unwinds;
            }
        });
    }
    // Not filled by the unwind action but by the onUnwind callback that the tests set on the form.
    // A test that forgets the callback finds it empty even though unwinds has gone up.
    std::optional<ActivationsSendViewController::ActivationInformation> selectedActivation;
    std::optional<ActivationOrder> extraOrderInformation;
    QMap<qint64, QString> attributesToSend;
    bool isDateBlocked = false;
    int unwinds = 0;
};
}

class TestActivationSending : public QObject {
    Q_OBJECT
private:
    ActivationSendFixture fixture;

    // Gives a form that passes its own check: customer "Bar Sol" with code 123456, 22 December
    // 2026 from 18:00 to 21:00, and 80 in the required field. The telephone and the other extra
    // fields stay empty.
    ActivationsSendViewController *completeFormFor(const ActivationSendFixture::ActivationInformation &activation)
    {
        ActivationsSendViewController *form = fixture.showForm(activation);
        ActivationSendFixture::completeForm(form);
        return form;
    }

    // Sends and waits for the answer's first alert.
    bool sendAndWait(ActivationsSendViewController *form)
    {
        // Taken before the click, because an alert about errors in the form opens during the click
        // itself. Any new alert ends the wait, so callers have to check its title to know that the
        // answer came.
        const int before = fixture.alerts->count();
        QTest::mouseClick(form->sendButton, Qt::LeftButton);
        return QTest::qWaitFor([&] { return fixture.alerts->count() > before; }, 5000);
    }

private slots:
    void init() { QVERIFY2(fixture.setUp(), qPrintable(fixture.failure)); }
    void cleanup() { fixture.tearDown(); }

    void theBody()
    {
        fixture.peer->script(ActivationSendFixture::endpointPath(orderKey),
                             ScriptedAnswer::json(200, answer({{"url", documentUrl.toString()}, {"order_id", 4001}})));
        ActivationsSendViewController *form = completeFormFor(ActivationSendFixture::activation());
        // Set without focus or key strokes. That is enough, since the form gathers the steward
        // when it saves itself for sending.
        form->stewardTextField->setText(QStringLiteral("Luis"));
        QVERIFY(sendAndWait(form));
        const QJsonObject body = fixture.requestsTo(orderKey).value(0).jsonBody();
        const QJsonObject customer = body.value("customer").toObject();
        const QJsonObject event = body.value("activation").toObject();
        // The code has to go out as a JSON number. The type is checked apart from the value, so
        // that digits sent as text are told from a number.
        QVERIFY(customer.value("cod_orvo").isDouble());
        QCOMPARE(customer.value("cod_orvo").toInteger(), 123456);
        QCOMPARE(customer.value("name").toString(), QStringLiteral("Bar Sol"));
        QCOMPARE(customer.value("email").toString(), QString());
        // toString() also gives an empty text for an absent key. Only this check proves that the
        // email is sent as an empty string, in contrast to the telephone, whose key is left out.
        QVERIFY(customer.value("email").isString());
        QVERIFY(!customer.contains("telephone"));
        QCOMPARE(event.value("activation_id").toInteger(), 7);
        QCOMPARE(event.value("date_event").toString(), QStringLiteral("22-12-2026"));
        QCOMPARE(event.value("time_from").toString(), QStringLiteral("18:00"));
        QCOMPARE(event.value("time_to").toString(), QStringLiteral("21:00"));
        QCOMPARE(event.value("favorite_steward").toString(), QStringLiteral("Luis"));
        QCOMPARE(event.value("comment").toString(), QString());
        QVERIFY(!event.contains("activation_relation_id"));
        QCOMPARE(event.value("items").toArray(), (QJsonArray{QJsonObject{{"id", 21}}, QJsonObject{{"id", 22}}}));
        // Values of extra fields are sent as text, even the number 80. Fields 12 and 13 were not
        // typed and so have no entry, rather than one with an empty value.
        QCOMPARE(event.value("attributes").toArray(), (QJsonArray{QJsonObject{{"id", 11}, {"value", "80"}}}));
    }

    void largestCodeGoesOutWhole()
    {
        fixture.peer->script(ActivationSendFixture::endpointPath(orderKey),
                             ScriptedAnswer::json(200, answer({{"url", documentUrl.toString()}})));
        ActivationsSendViewController *form = completeFormFor(ActivationSendFixture::activation());
        ActivationSendFixture::enterText(form, 1, QStringLiteral("9223372036854775807"));
        QVERIFY(sendAndWait(form));
        // The raw bytes are compared, not the parsed object. A number that passes through a double
        // is rounded: 9223372036854775807 would become 9223372036854775808, and a check by way of
        // a double could not tell the two apart.
        const QByteArray body = fixture.requestsTo(orderKey).value(0).body;
        QVERIFY2(body.contains("\"cod_orvo\":9223372036854775807"), body.constData());
    }

    // What the form shows of an answer: the success, the counters it hands back, the
    // button that then opens the document. Every answer the hand-over tells apart, and
    // its keys, are rows of its own tests.
    void answers_data()
    {
        QTest::addColumn<bool>("relatable");
        QTest::addColumn<int>("quota");
        QTest::addColumn<int>("made");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("quotaAfter");
        QTest::addColumn<int>("madeAfter");
        const QString url = documentUrl.toString();
        // The counters rise from four of five to five of five. Although the activation can be
        // related to another one, no question is asked, because nothing is left to relate; the
        // success text carries the extra sentence instead.
        QTest::newRow("five of five") << true << 5 << 4
                                      << answer({{"url", url}, {"order_id", 9}, {"quota", 5}, {"number_made", 5}})
                                      << done + QStringLiteral(" ") + noQuotaLeft << 5 << 5;
    }

    void answers()
    {
        QFETCH(bool, relatable);
        QFETCH(int, quota);
        QFETCH(int, made);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(int, quotaAfter);
        QFETCH(int, madeAfter);
        fixture.peer->script(ActivationSendFixture::endpointPath(orderKey), ScriptedAnswer::json(200, body));
        auto activation = ActivationSendFixture::activation();
        activation.canBeRelatedWithAnotherActivations = relatable;
        activation.quota = quota;
        activation.numberMade = made;
        ActivationsSendViewController *form = completeFormFor(activation);
        QVERIFY(sendAndWait(form));
        // With quota left, the question about relating would come here in place of the success, so
        // both the count and the title matter.
        QCOMPARE(fixture.alerts->count(), 1);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Éxito"));
        QCOMPARE(fixture.alerts->last().message(), message);
        QCOMPARE(form->selectedActivation->quota, quotaAfter);
        QCOMPARE(form->selectedActivation->numberMade, madeAfter);
        QVERIFY(!form->veilView->isVisible());
        QCOMPARE(form->previsualitationURL, std::optional<QUrl>(documentUrl));
        // From now on the button shows the document and sends nothing, however the
        // form has changed.
        QVERIFY(fixture.alerts->tap(QStringLiteral("Aceptar")));
        // Closing the success brings no second alert, as the answer had a document. relateNo shows
        // the other case, where an error follows.
        QCOMPARE(fixture.alerts->count(), 1);
        // An empty name would fail the form's check. That the document opens all the same shows
        // that the button no longer checks or sends the form.
        ActivationSendFixture::enterText(form, 0, QString());
        QTest::mouseClick(form->sendButton, Qt::LeftButton);
        QCOMPARE(fixture.opener->opened, QList<QUrl>{documentUrl});
        // A request sent by mistake would reach the peer only after a moment; without the pause
        // the count could be read too early and still be 1.
        QTest::qWait(100);
        QCOMPARE(fixture.requestsTo(orderKey).size(), 1);
    }

    // Two of six are used, so the form asks whether to relate another activation. Three alerts
    // follow one another: the question, the success after "No", and the error about the document
    // once the success has been closed.
    void relateNo()
    {
        fixture.peer->script(ActivationSendFixture::endpointPath(orderKey),
                             ScriptedAnswer::json(200, answer({{"order_id", 4001}, {"quota", 6}, {"number_made", 2}})));
        ActivationsSendViewController *form = completeFormFor(ActivationSendFixture::activation());
        QVERIFY(sendAndWait(form));
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Pedido realizado con éxito"));
        QCOMPARE(fixture.alerts->last().message(), QStringLiteral("¿Desea asociar una activación a la activación realizada?"));
        QCOMPARE(fixture.alerts->last().buttonTitles(), (QStringList{"No", "Sí"}));
        QVERIFY(fixture.alerts->tap(QStringLiteral("No")));
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Éxito"));
        QCOMPARE(fixture.alerts->last().message(), done);
        // No document in the answer: said once the success has been read; the button keeps sending.
        QVERIFY(fixture.alerts->tap(QStringLiteral("Aceptar")));
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Error"));
        QCOMPARE(fixture.alerts->last().message(),
                 QStringLiteral("No hay url para ver el pedido realizado. Contacte con soporte."));
        // Without a document the form has nothing to open, so the button keeps its title "Enviar"
        // and its sending role.
        QVERIFY(!form->previsualitationURL);
        QCOMPARE(form->sendButton->text(), QStringLiteral("Enviar"));
    }

    void relateYes()
    {
        fixture.peer->script(ActivationSendFixture::endpointPath(orderKey),
                             ScriptedAnswer::json(200, answer({{"url", documentUrl.toString()},
                                                               {"order_id", 4001},
                                                               {"quota", 6},
                                                               {"number_made", 2}})));
        ActivationsSendViewController *form = completeFormFor(ActivationSendFixture::activation());
        ActivationSendFixture::enterText(form, 7, QStringLiteral("Con DJ"));
        QVERIFY(sendAndWait(form));
        QVERIFY(fixture.alerts->tap(QStringLiteral("Sí")));
        // Answering "Sí" leads straight to the emptied form; the success alert that follows a "No"
        // is left out.
        QCOMPARE(fixture.alerts->count(), 1);

        QCOMPARE(form->startTimeButton->text(), QStringLiteral("-"));
        QCOMPARE(form->endTimeButton->text(), QStringLiteral("-"));
        QCOMPARE(ActivationSendFixture::rowField(form, 0)->text(), QString());
        QCOMPARE(ActivationSendFixture::rowField(form, 1)->text(), QString());
        // The values are emptied but their keys stay. Field 13 was not typed before and therefore
        // has no key. An empty value for field 11 has to count as not filled, which the first
        // attempt to send below confirms.
        QCOMPARE(form->attributesToSend.keys(), (QList<qint64>{11, 12}));
        QCOMPARE(form->attributesToSend.value(11), QString());
        // The related activation takes place on the same day, so the day is kept and locked while
        // times, customer and extra fields are cleared.
        QCOMPARE(form->calendarView->selectedDate(), std::optional<QDate>(QDate(2026, 12, 22)));
        QVERIFY(form->isDateblocked);
        QVERIFY(!form->calendarView->isUserInteractionEnabled());
        // The first answer did carry a document. It has to be forgotten here, or the button would
        // open the old document instead of sending the second order.
        QVERIFY(!form->previsualitationURL);
        // The order_id of the first answer becomes the relation of the second order and appears in
        // its body as activation_relation_id.
        QCOMPARE(form->orderToSend->activationInfo.otherActivationRelationIdentifier, std::optional<qint64>(4001));

        // The emptied required field counts as missing until it is typed again.
        form->startTimeButton->setText(QStringLiteral("22:00"));
        // The times are written on the buttons and the address into the order, past the dialogs
        // and the search. The form reads its times from the buttons' texts, so this is enough to
        // make it complete but for the required field.
        form->endTimeButton->setText(QStringLiteral("23:00"));
        ActivationSendFixture::enterText(form, 0, QStringLiteral("Bar Luna"));
        form->orderToSend->customer.fullAddress = QStringLiteral("Calle Luna 3, Madrid");
        QTest::mouseClick(form->sendButton, Qt::LeftButton);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Atención"));
        QCOMPARE(fixture.alerts->last().message(), QStringLiteral("El campo Aforo es obligatorio."));
        QVERIFY(fixture.alerts->tap(QStringLiteral("Aceptar")));
        ActivationSendFixture::enterText(form, 6, QStringLiteral("40"));
        QVERIFY(sendAndWait(form));
        // Index 1 is the second order. The refused attempt in between sent nothing, or its request
        // would stand here instead.
        const QJsonObject event = fixture.requestsTo(orderKey).value(1).jsonBody().value("activation").toObject();
        QCOMPARE(event.value("activation_relation_id").toInteger(), 4001);
        QVERIFY(event.value("activation_relation_id").isDouble());
        QCOMPARE(event.value("date_event").toString(), QStringLiteral("22-12-2026"));
        // The code was cleared with the rest and not typed again, so its key is left out instead
        // of being sent as 0.
        QVERIFY(!fixture.requestsTo(orderKey).value(1).jsonBody().value("customer").toObject().contains("cod_orvo"));
    }

    // The check runs within the click, so the alert is there without waiting. Only its first line
    // is compared; the whole list is the subject of the form's own tests.
    void formWithErrorsSendsNothing()
    {
        ActivationsSendViewController *form = fixture.showForm(ActivationSendFixture::activation());
        QTest::mouseClick(form->sendButton, Qt::LeftButton);
        QCOMPARE(fixture.alerts->count(), 1);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Atención"));
        QVERIFY(fixture.alerts->last().message().startsWith(QStringLiteral("No hay seleccionada ninguna fecha.\n")));
        QVERIFY(!form->veilView->isVisible());
        QTest::qWait(100);
        QVERIFY(fixture.requestsTo(orderKey).isEmpty());
    }

    // What the form shows of a failure; every failure the hand-over tells apart is a row
    // of its own test.
    void failedSend_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray("{}");
    }

    void failedSend()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        fixture.peer->script(ActivationSendFixture::endpointPath(orderKey), ScriptedAnswer::json(status, body));
        ActivationsSendViewController *form = completeFormFor(ActivationSendFixture::activation());
        QTest::mouseClick(form->sendButton, Qt::LeftButton);
        // The veil must be up when the click returns. From then until the answer, neither the way
        // back nor a second order may get through.
        QVERIFY(form->veilView->isVisible());
        // The veil covers the way back as well while the order is out.
        QVERIFY(!form->backButtonView->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 1, 5000);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("El pedido no se puede realizar"));
        QCOMPARE(fixture.alerts->last().message(),
                 QStringLiteral("Se ha producido una incidencia. Por favor, póngase en contacto con el equipo de soporte."));
        QVERIFY(!form->veilView->isVisible());
        // A failure leaves the counter at 1 and no document behind, so the same form can be sent
        // again.
        QCOMPARE(form->selectedActivation->numberMade, 1);
        QVERIFY(!form->previsualitationURL);
    }

    void backDuringADelayedAnswerWaitsForIt()
    {
        // The back office takes its time; the user taps back, presses keys and taps send
        // again meanwhile. One order goes out, its success shows on the form, and the
        // element screen gets the new counters only when the user really goes back.
        fixture.peer->script(ActivationSendFixture::endpointPath(orderKey),
                             ScriptedAnswer::json(200,
                                                  answer({{"url", documentUrl.toString()},
                                                          {"order_id", 4001},
                                                          {"quota", 5},
                                                          {"number_made", 5}}),
                                                  800));
        auto *elements = new ElementScreenStandIn;
        fixture.window = std::make_unique<AppWindow>();
        fixture.window->resize(1024, 768);
        fixture.window->setRootViewController(elements);
        fixture.window->show();
        fixture.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fixture.window.get()));
        auto *form = new ActivationsSendViewController;
        // The clock has to be fixed before the form is presented, because the calendar's month and
        // the checks of the day depend on it. showForm() is not used here, so the test sets it
        // itself.
        form->currentDate = [] { return ActivationSendFixture::now(); };
        form->selectedActivation = ActivationSendFixture::activation();
        form->selectedItems = ActivationSendFixture::activation().itemsList;
        form->onUnwind = [elements](ActivationsSendViewController *source) {
            elements->selectedActivation = source->selectedActivation;
        };
        form->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
        elements->present(form);
        QTRY_VERIFY_WITH_TIMEOUT(form->isAppeared(), 5000);
        ActivationSendFixture::completeForm(form);
        // Measured before sending, while the button still shows its first title, to be compared
        // once the picture has been added.
        const int buttonHeight = form->sendButton->height();

        QTest::mouseClick(form->sendButton, Qt::LeftButton);
        QVERIFY(form->veilView->isVisible());
        QTest::mouseClick(form->backButtonView, Qt::LeftButton);
        // Space and Return would press a focused button, Tab would move the focus to another one
        // for the second Space, and Escape would close the screen. The cast picks the overload for
        // widgets; with a null pointer the key goes to whatever has the focus.
        for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Tab, Qt::Key_Space, Qt::Key_Escape})
            QTest::keyClick(static_cast<QWidget *>(nullptr), key);
        QTest::mouseClick(form->sendButton, Qt::LeftButton);
        // The way back, tapped in code, waits for the answer too.
        form->backButton();
        QCOMPARE(elements->unwinds, 0);
        QCOMPARE(elements->presentedViewController(), form);

        QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 1, 5000);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Éxito"));
        QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Pedido realizado correctamente. ") + noQuotaLeft);
        QVERIFY(!form->veilView->isVisible());
        QCOMPARE(form->previsualitationURL, std::optional<QUrl>(documentUrl));
        QCOMPARE(form->sendButton->text(), QStringLiteral("Ver pedido"));
        // The preview's picture beside the title leaves the button as high as it was: the
        // form above keeps its room.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Compared after the posted layout requests have been handled, since a new picture changes
        // the button's size only with the next layout.
        QCOMPARE(form->sendButton->height(), buttonHeight);
        // Leaves time for a second order or a late return to show up, in case the taps made under
        // the veil had been queued rather than dropped.
        QTest::qWait(200);
        QCOMPARE(fixture.requestsTo(orderKey).size(), 1);
        QCOMPARE(elements->unwinds, 0);

        QVERIFY(fixture.alerts->tap(QStringLiteral("Aceptar")));
        QTest::mouseClick(form->backButtonView, Qt::LeftButton);
        // Exactly one return: neither the tap on the covered way back nor the call in code is made
        // up for after the answer.
        QCOMPARE(elements->unwinds, 1);
        QVERIFY(elements->selectedActivation);
        QCOMPARE(elements->selectedActivation->numberMade, 5);
        QCOMPARE(elements->selectedActivation->quota, 5);
        QCOMPARE(fixture.requestsTo(orderKey).size(), 1);
    }

    void backHandsTheFormOver()
    {
        auto *elements = new ElementScreenStandIn;
        fixture.window = std::make_unique<AppWindow>();
        fixture.window->resize(1024, 768);
        fixture.window->setRootViewController(elements);
        fixture.window->show();
        fixture.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fixture.window.get()));

        auto *form = new ActivationsSendViewController;
        form->currentDate = [] { return ActivationSendFixture::now(); };
        auto activation = ActivationSendFixture::activation();
        // Differs from the 1 that a fresh activation carries, so the value checked at the end can
        // only have come through the form.
        activation.numberMade = 3;
        form->selectedActivation = activation;
        form->onUnwind = [elements](ActivationsSendViewController *source) {
            elements->selectedActivation = source->selectedActivation;
        };
        form->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
        QPointer<ActivationsSendViewController> watched(form);
        elements->present(form);
        QTRY_VERIFY_WITH_TIMEOUT(form->isAppeared(), 5000);
        QTest::mouseClick(form->calendarView->buttonForDate(QDate(2026, 12, 23)), Qt::LeftButton);
        ActivationSendFixture::rowField(form, 0)->setFocus(Qt::OtherFocusReason);
        // Moving the focus to row 7 afterwards ends the editing of this row and stores the name.
        // Row 7 itself keeps the focus until the tap on the way back, so the form has to store its
        // text at that moment.
        ActivationSendFixture::rowField(form, 0)->setText(QStringLiteral("Bar Sol"));
        ActivationSendFixture::rowField(form, 7)->setFocus(Qt::OtherFocusReason);
        ActivationSendFixture::rowField(form, 7)->setText(QStringLiteral("Con DJ"));
        // Still being edited when back is tapped: the text is handed over all the same.
        QTest::mouseClick(form->backButtonView, Qt::LeftButton);

        // The hand-over happens during the tap. Taking the form off the screen may take longer,
        // which is why that check below waits.
        QCOMPARE(elements->unwinds, 1);
        QVERIFY(elements->selectedActivation);
        QCOMPARE(elements->selectedActivation->numberMade, 3);
        QVERIFY(elements->extraOrderInformation);
        QCOMPARE(elements->extraOrderInformation->customer.name, QStringLiteral("Bar Sol"));
        QCOMPARE(elements->extraOrderInformation->activationInfo.dateEvent, QStringLiteral("23-12-2026"));
        // Id 12 belongs to row 7, the field still being edited. Its text arrives only if the form
        // ends the editing before the unwind action copies the values.
        QCOMPARE(elements->attributesToSend.value(12), QStringLiteral("Con DJ"));
        QVERIFY(!elements->isDateBlocked);
        QTRY_VERIFY_WITH_TIMEOUT(!elements->presentedViewController(), 5000);

        // The next visit shows it again.
        ActivationsSendViewController *again =
            fixture.showForm(activation, elements->extraOrderInformation, elements->attributesToSend);
        QCOMPARE(ActivationSendFixture::rowField(again, 0)->text(), QStringLiteral("Bar Sol"));
        QCOMPARE(ActivationSendFixture::rowField(again, 7)->text(), QStringLiteral("Con DJ"));
        QCOMPARE(again->calendarView->selectedDate(), std::optional<QDate>(QDate(2026, 12, 23)));
    }
};

QTEST_MAIN(TestActivationSending)
#include "tst_activationsending.moc"
