// The event form before anything is sent: the day and time checks, the address search,
// the check of the whole form and the rows with their typing rules.

#include "send/ActivationSendFixture.h"

#include "activation/send/ActivationCalendarView.h"
#include "activation/send/FormTableViewCell.h"
#include "activation/send/TimePickerDialog.h"
#include "app/kit/RoundedUITextField.h"
#include "platform/ui/ViewTags.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

namespace {
// Serves twice: addressSearch scripts the peer's answer under this key and later collects the
// recorded requests with it. Both uses have to name the same endpoint, or the request count would
// say nothing about the search.
const QString searchKey = QStringLiteral("searchMapsURL");
// dayChoice uses this text in two ways: as the expected message, and as the mark of those rows
// where the calendar must also have gone back to the current month. A change of wording therefore
// affects both checks.
const QString pastDay = QStringLiteral("No es posible seleccionar una fecha anterior a la actual");

// Three matches with different gaps: one with city and zip, one without either, and one that
// shares street and number with the first but lies in another city. The coordinates are JSON
// strings, not numbers.
QByteArray addressesAnswer()
{
    QJsonArray addresses;
    addresses.append(QJsonObject{{"full_address", "Calle Mayor 12, 28013 Madrid, España"},
                                 {"city", "Madrid"},
                                 {"zip", "28013"},
                                 {"latitude", "40.4"},
                                 {"longitude", "-3.7"}});
    // Has neither city nor zip. addressSearch picks it after the first match has already put
    // Madrid and 28013 into the order, so it shows that a choice replaces the former values
    // instead of leaving them beside the new address.
    addresses.append(QJsonObject{{"full_address", "Plaza Mayor, España"}, {"latitude", "40.4"}, {"longitude", "-3.7"}});
    // Same street and number as the first match. The choices differ only in zip and city, so the
    // sheet has to offer the whole address as its title.
    addresses.append(QJsonObject{{"full_address", "Calle Mayor 12, 37002 Salamanca, España"},
                                 {"city", "Salamanca"},
                                 {"zip", "37002"},
                                 {"latitude", "40.9"},
                                 {"longitude", "-5.6"}});
    return QJsonDocument(QJsonObject{{"addresses", addresses}}).toJson(QJsonDocument::Compact);
}
}

// Every test shows a form through the fixture, drives its widgets and then reads orderToSend,
// attributesToSend or the recorded alerts. Rows 0 to 4 are name, customer code, contact, email and
// telephone, row 5 is the address, and rows 6 to 8 are the activation's extra fields with the ids
// 11, 12 and 13. The expected days rest on a current day of 14 December 2026, a Monday.
class TestActivationSendForm : public QObject {
    Q_OBJECT
private:
    // One object for the whole class. It is init() and cleanup() that renew its state around each
    // test function and each data row, so no test may count on alerts, requests or a form of an
    // earlier one.
    ActivationSendFixture fixture;

    // The click is handled before click() returns, so the dialog can be looked up at once. The
    // result is null when no dialog opened. With two dialogs under the form, findChild could
    // return the wrong one, so a closed dialog must be gone before the next call.
    TimePickerDialog *openTimeDialog(ActivationsSendViewController *form, QPushButton *button)
    {
        button->click();
        return form->findChild<TimePickerDialog *>();
    }

    // Picks a time the way a user does, through the dialog and its confirming button, so that the
    // form's check of start against end runs. A failed QVERIFY in here leaves this helper only;
    // the calling test is marked as failed but goes on.
    void pickTime(ActivationsSendViewController *form, QPushButton *button, const QString &time)
    {
        TimePickerDialog *dialog = openTimeDialog(form, button);
        QVERIFY(dialog);
        dialog->timeEdit()->setTime(QTime::fromString(time, QStringLiteral("HH:mm")));
        dialog->doneButton()->click();
        // deleteLater() takes effect in the event loop, which does not run between two picks.
        // Handling the posted deletions here keeps the next openTimeDialog() from finding the
        // dialog that was just closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    // Qt Test calls this before each test function and each data row. If the check fails, the test
    // function is skipped and the fixture's own text tells why.
    void init() { QVERIFY2(fixture.setUp(), qPrintable(fixture.failure)); }
    void cleanup() { fixture.tearDown(); }

    void setUpShowsTheActivation()
    {
        auto activation = ActivationSendFixture::activation();
        activation.quota = 3;
        activation.numberMade = 3;
        ActivationsSendViewController *form = fixture.showForm(activation);
        QVERIFY(form->orderToSend);
        // The email starts as an empty text while code and telephone start unset. The difference
        // reaches the request body: an empty email is sent as an empty string, an unset telephone
        // is left out.
        QCOMPARE(form->orderToSend->customer.email, QString());
        QVERIFY(!form->orderToSend->customer.trosvikCode);
        QVERIFY(!form->orderToSend->customer.telephone);
        QCOMPARE(form->yearLabel->text(), QStringLiteral("2026"));
        QCOMPARE(form->calendarView->headerText(), QStringLiteral("DICIEMBRE"));
        // December is the last month of the year, so one page forward has to change two widgets:
        // the calendar's header to ENERO and the separate year label from 2026 to 2027.
        form->calendarView->nextPageButton()->click();
        QCOMPARE(form->calendarView->headerText(), QStringLiteral("ENERO"));
        QCOMPARE(form->yearLabel->text(), QStringLiteral("2027"));
        QCOMPARE(form->startTimeButton->text(), QStringLiteral("-"));
        QVERIFY(form->dateLabel->styleSheet().contains(QStringLiteral("#ff4a4a")));
        // Quota used up: the form can be filled but not sent.
        QVERIFY(!form->sendButton->isEnabled());
        QVERIFY(!form->veilView->isVisible());
    }

    void storedOrderIsShownAgain()
    {
        ActivationOrder order;
        order.activationInfo.dateEvent = QStringLiteral("23-12-2026");
        order.activationInfo.hourFrom = QStringLiteral("18:00");
        order.activationInfo.hourTo = QStringLiteral("21:30");
        order.activationInfo.favoriteSteward = QStringLiteral("Luis");
        order.activationInfo.comment = QStringLiteral("Música en directo");
        order.customer.name = QStringLiteral("Bar Sol");
        order.customer.trosvikCode = 4321;
        order.customer.fullAddress = QStringLiteral("Calle Luna 3, Madrid");
        // The arguments after the activation are the stored order, the stored values by field id
        // (11 is shown in row 6, 13 in row 8) and the flag that locks the day.
        ActivationsSendViewController *form = fixture.showForm(ActivationSendFixture::activation(), order,
                                                               {{11, QStringLiteral("80")}, {13, QStringLiteral("2.5")}},
                                                               true);
        QCOMPARE(form->calendarView->selectedDate(), std::optional<QDate>(QDate(2026, 12, 23)));
        // The stored day reaches the calendar's selection but not partyDate, which the other tests
        // see filled by an accepted tap. Code that needs the day of a reopened form cannot rely on
        // partyDate alone.
        QVERIFY(!form->partyDate);
        QVERIFY(!form->calendarView->isUserInteractionEnabled());
        QCOMPARE(form->startTimeButton->text(), QStringLiteral("18:00"));
        QCOMPARE(form->endTimeButton->text(), QStringLiteral("21:30"));
        QCOMPARE(form->stewardTextField->text(), QStringLiteral("Luis"));
        QCOMPARE(ActivationSendFixture::rowField(form, 0)->text(), QStringLiteral("Bar Sol"));
        QCOMPARE(ActivationSendFixture::rowField(form, 1)->text(), QStringLiteral("4321"));
        QCOMPARE(ActivationSendFixture::rowField(form, 6)->text(), QStringLiteral("80"));
        // A decimal kept with its point is shown with the comma it was typed with.
        QCOMPARE(ActivationSendFixture::rowField(form, 8)->text(), QStringLiteral("2,5"));
        // The address row holds a button instead of a text field, so it is reached through its
        // cell. The cast gives null for a cell of another type, which the next check reports
        // before the button is used.
        auto *address = qobject_cast<AddressTableViewCell *>(form->attributesTableView->cellForRowAt(IndexPath{0, 5}));
        QVERIFY(address);
        QCOMPARE(address->addressButton->text(), QStringLiteral("Calle Luna 3, Madrid"));
        // A locked day is not changed by a tap.
        form->calendarView->buttonForDate(QDate(2026, 12, 28))->click();
        // The 28th lies after the 22nd, a day that refusedDayKeepsTheAcceptedOne sees accepted
        // with the same activation. It is therefore the lock, and not the lead time, that keeps
        // the 23rd selected here.
        QCOMPARE(form->calendarView->selectedDate(), std::optional<QDate>(QDate(2026, 12, 23)));
    }

    // The first day accepted is the one after today plus the lead time. With 7 days, 14 + 7 = 21
    // is still refused and the 22nd is the first to pass; with 0 days, the 15th passes.
    void dayChoice_data()
    {
        QTest::addColumn<int>("leadDays");
        QTest::addColumn<int>("pagesBack");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("partyDate");
        // Today breaks both rules, being no later than the current day and inside the lead time.
        // The expected text is the one about past days, so that rule has to be checked first.
        QTest::newRow("today") << 7 << 0 << QDate(2026, 12, 14) << pastDay << QString();
        // Needs one page back, which takes the calendar to November before the day's button is
        // asked for. The refusal must then bring it forward to December again.
        QTest::newRow("a day of last month") << 7 << 1 << QDate(2026, 11, 30) << pastDay << QString();
        QTest::newRow("next Monday within the lead time")
            << 7 << 0 << QDate(2026, 12, 21) << QStringLiteral("Los días previos para solicitar una fiesta son 7")
            << QString();
        QTest::newRow("the Tuesday after it") << 7 << 0 << QDate(2026, 12, 22) << QString()
                                              << QStringLiteral("22-12-2026");
        QTest::newRow("tomorrow without lead time") << 0 << 0 << QDate(2026, 12, 15) << QString()
                                                    << QStringLiteral("15-12-2026");
    }

    void dayChoice()
    {
        QFETCH(int, leadDays);
        QFETCH(int, pagesBack);
        QFETCH(QDate, day);
        QFETCH(QString, refusal);
        QFETCH(QString, partyDate);
        auto activation = ActivationSendFixture::activation();
        activation.antelationDays = leadDays;
        ActivationsSendViewController *form = fixture.showForm(activation);
        // Paging comes before buttonForDate(), because the button is looked up on the page now
        // displayed; the null check after it catches a row whose pagesBack does not fit its day.
        for (int page = 0; page < pagesBack; ++page)
            form->calendarView->previousPageButton()->click();
        QToolButton *button = form->calendarView->buttonForDate(day);
        QVERIFY(button);
        button->click();
        if (refusal.isEmpty()) {
            QVERIFY(fixture.alerts->isEmpty());
            // An unset partyDate is compared as an empty text, so a day that was wrongly not taken
            // shows up as a plain mismatch instead of an access to an empty optional.
            QCOMPARE(form->partyDate.value_or(QString()), partyDate);
            QCOMPARE(form->calendarView->selectedDate(), std::optional<QDate>(day));
            return;
        }
        // Exactly one alert, also for a day that breaks more than one rule, such as today with a
        // lead time of 7.
        QCOMPARE(fixture.alerts->count(), 1);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Disponibilidad de fiesta"));
        QCOMPARE(fixture.alerts->last().message(), refusal);
        QVERIFY(!form->calendarView->selectedDate());
        QVERIFY(!form->partyDate);
        // Whatever page the refused day was on, the calendar shows this month again
        // when the day lies in the past.
        if (refusal == pastDay)
            QCOMPARE(form->calendarView->currentPage(), QDate(2026, 12, 1));
    }

    // Calendar and form part ways after a refusal: the calendar has no selection, yet partyDate
    // keeps the 22nd, and saveFormToOrder() writes that day into the order. Whoever clears one of
    // the two has to decide about the other as well.
    void refusedDayKeepsTheAcceptedOne()
    {
        ActivationsSendViewController *form = fixture.showForm(ActivationSendFixture::activation());
        form->calendarView->buttonForDate(QDate(2026, 12, 22))->click();
        form->calendarView->buttonForDate(QDate(2026, 12, 10))->click();
        QVERIFY(!form->calendarView->selectedDate());
        QCOMPARE(form->partyDate, std::optional<QString>(QStringLiteral("22-12-2026")));
        form->saveFormToOrder();
        QCOMPARE(form->orderToSend->activationInfo.dateEvent, QStringLiteral("22-12-2026"));
    }

    // A step is a button's name and a time, split at the blank. The steps run in order, and the
    // row expects what both buttons show after the last one; "-" stands for no time chosen.
    void timeChoice_data()
    {
        QTest::addColumn<QStringList>("steps"); // "start 18:00", "end 18:00", ...
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("refused");
        // Equal times count as wrong, so start must be strictly earlier than end. The end is set
        // first and stays; the refused start falls back to what its button showed before, here
        // "-".
        QTest::newRow("equal times") << QStringList{"end 18:00", "start 18:00"} << QStringLiteral("-")
                                     << QStringLiteral("18:00") << true;
        QTest::newRow("start after end") << QStringList{"end 18:00", "start 19:00"} << QStringLiteral("-")
                                         << QStringLiteral("18:00") << true;
        // The fallback is the former value, not "-": 10:00 and 12:00 are accepted, 09:30 lies
        // before the start, and the end button shows 12:00 again.
        QTest::newRow("end before start, former end back")
            << QStringList{"start 10:00", "end 12:00", "end 09:30"} << QStringLiteral("10:00")
            << QStringLiteral("12:00") << true;
        // With the other time still "-" there is nothing to compare, so a single time is taken
        // without a check.
        QTest::newRow("one time alone") << QStringList{"start 19:00"} << QStringLiteral("19:00") << QStringLiteral("-")
                                        << false;
        QTest::newRow("in order") << QStringList{"start 19:00", "end 23:15"} << QStringLiteral("19:00")
                                  << QStringLiteral("23:15") << false;
    }

    void timeChoice()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(bool, refused);
        ActivationsSendViewController *form = fixture.showForm(ActivationSendFixture::activation());
        for (const QString &step : steps) {
            const QStringList parts = step.split(u' ');
            pickTime(form, parts.first() == u"start" ? form->startTimeButton : form->endTimeButton, parts.last());
        }
        QCOMPARE(form->startTimeButton->text(), start);
        QCOMPARE(form->endTimeButton->text(), end);
        // Counted over all steps. One alert means that the steps leading up to the refused one
        // passed silently.
        QCOMPARE(fixture.alerts->count(), refused ? 1 : 0);
        if (refused)
            QCOMPARE(fixture.alerts->last().message(),
                     QStringLiteral("La hora de inicio ha de ser anterior a la de finalización."));
    }

    // Opens the dialog through the two title buttons, where the other tests use the buttons that
    // show the times. Either way leads to the same dialog, whose title tells which of the two
    // times is being chosen.
    void timeDialogTitlesAndCancel()
    {
        ActivationsSendViewController *form = fixture.showForm(ActivationSendFixture::activation());
        TimePickerDialog *dialog = openTimeDialog(form, form->endTimeTitleButton);
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("HORA DE FIN"));
        QCOMPARE(dialog->doneButton()->text(), QStringLiteral("Seleccionar"));
        QCOMPARE(dialog->cancelButton()->text(), QStringLiteral("Cancelar"));
        // The dialog proposes 10:00 when no time has been chosen yet. This is only a proposal:
        // after cancelling, the button must still show "-".
        QCOMPARE(dialog->timeEdit()->time(), QTime(10, 0));
        dialog->cancelButton()->click();
        // Needed before the second dialog is opened, since openTimeDialog() takes the dialog it
        // finds under the form and could otherwise return this cancelled one with its old title.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(form->endTimeButton->text(), QStringLiteral("-"));
        dialog = openTimeDialog(form, form->startTimeTitleButton);
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("HORA DE INICIO"));
        dialog->cancel();
    }

    // The search raises two alerts in turn: the question for the address, then the sheet with the
    // matches. In between the veil covers the form. The first match goes into the order as soon as
    // the answer is in, and a choice from the sheet replaces it.
    void addressSearch()
    {
        fixture.peer->script(ActivationSendFixture::endpointPath(searchKey), ScriptedAnswer::json(200, addressesAnswer()));
        ActivationsSendViewController *form = fixture.showForm(ActivationSendFixture::activation());
        auto *row = qobject_cast<AddressTableViewCell *>(form->attributesTableView->cellForRowAt(IndexPath{0, 5}));
        QVERIFY(row);
        QCOMPARE(row->fieldLabel->text(), QStringLiteral("Ubicación*"));
        row->addressButton->click();
        QVERIFY(fixture.alerts->open());
        QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Indique la dirección completa (incluyendo número)"));
        QCOMPARE(fixture.alerts->last().buttonTitles(), (QStringList{"Usar", "Cancelar"}));
        QVERIFY(fixture.alerts->tap(QStringLiteral("Usar"), {QStringLiteral("Calle Mayor 12")}));
        // Checked before the event loop runs again, so the veil has to be up by the time the tap
        // returns and not just once the request is under way.
        QVERIFY(form->veilView->isVisible());
        // The count includes the question for the address, so 2 means that the sheet is open. The
        // wait also runs the event loop, without which the answer could not arrive.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 2, 5000);

        // value(0) yields an empty record when no request was made, so the checks that follow fail
        // with a message instead of reading past the end of the list.
        const RecordedRequest request = fixture.requestsTo(searchKey).value(0);
        QCOMPARE(request.method, QByteArray("POST"));
        // Although the method is POST, the typed address travels in the query and the body stays
        // empty.
        QCOMPARE(request.queryItems(), (QList<QPair<QString, QString>>{{"direction", "Calle Mayor 12"}}));
        QVERIFY(request.body.isEmpty());
        QVERIFY(!form->veilView->isVisible());
        // The first match is taken at once; the row shows it after the next reload.
        QCOMPARE(form->locationString, QStringLiteral("Calle Mayor 12, 28013 Madrid, España"));
        QCOMPARE(form->orderToSend->customer.city, std::optional<QString>(QStringLiteral("Madrid")));
        QCOMPARE(form->orderToSend->customer.postalCode, std::optional<QString>(QStringLiteral("28013")));

        const auto &sheet = fixture.alerts->last();
        QCOMPARE(sheet.alert.style, Alert::Style::ActionSheet);
        QCOMPARE(sheet.title(), QStringLiteral("Seleccione la opción más aproximada"));
        QCOMPARE(sheet.buttonTitles(),
                 (QStringList{"Calle Mayor 12, 28013 Madrid, España", "Plaza Mayor, España",
                              "Calle Mayor 12, 37002 Salamanca, España", "Cancelar"}));
        QVERIFY(fixture.alerts->tap(QStringLiteral("Plaza Mayor, España")));
        QCOMPARE(form->orderToSend->customer.fullAddress, QStringLiteral("Plaza Mayor, España"));
        // City and zip have to become unset, not keep Madrid and 28013 from the first match, or
        // the order would pair one address with another one's city.
        QVERIFY(!form->orderToSend->customer.city);
        QVERIFY(!form->orderToSend->customer.postalCode);
        // The cell is fetched again because choosing a match reloads the rows, and the cell held
        // from before need not be the one now displayed.
        row = qobject_cast<AddressTableViewCell *>(form->attributesTableView->cellForRowAt(IndexPath{0, 5}));
        QCOMPARE(row->addressButton->text(), QStringLiteral("Plaza Mayor, España"));
    }

    void addressSearchFailures_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("requests");
        // The status plays no part here, as the request is not sent at all. The peer is scripted
        // all the same, so a count of 0 shows that the form itself held back.
        QTest::newRow("offline") << false << 200 << QStringLiteral("Error") << 0;
        QTest::newRow("server error") << true << 500
                                      << QStringLiteral("No se puede obtener una lista de ubicaciones a partir de la "
                                                        "dirección.")
                                      << 1;
    }

    void addressSearchFailures()
    {
        QFETCH(bool, online);
        QFETCH(int, status);
        QFETCH(QString, title);
        QFETCH(int, requests);
        fixture.connected = online;
        fixture.peer->script(ActivationSendFixture::endpointPath(searchKey), ScriptedAnswer::json(status, "{}"));
        ActivationsSendViewController *form = fixture.showForm(ActivationSendFixture::activation());
        // Calls the form directly instead of tapping the address button; the same question opens,
        // which the tap on "Usar" then answers.
        form->retrieveUserForLocation();
        QVERIFY(fixture.alerts->tap(QStringLiteral("Usar"), {QStringLiteral("Calle Mayor 12")}));
        // One alert for the question and one for the failure. Both kinds of failure end with the
        // veil down and the address still empty, so the user can search again.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 2, 5000);
        QCOMPARE(fixture.alerts->last().title(), title);
        QVERIFY(!form->veilView->isVisible());
        QCOMPARE(fixture.requestsTo(searchKey).size(), requests);
        QCOMPARE(form->orderToSend->customer.fullAddress, QString());
    }

    // The messages come in the order of the form: day, start, end, name, address, then the extra
    // fields. Neither the customer code nor the two other extra fields add a line, since they may
    // stay empty.
    void orderErrors_data()
    {
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("capacity"); // the required field; "none" = never typed
        QTest::addColumn<QString>("errors");
        QTest::newRow("nothing filled")
            << false << QStringLiteral("none")
            << QStringLiteral("No hay seleccionada ninguna fecha.\nNo hay seleccionada ninguna hora de inicio.\n"
                              "No hay seleccionada ninguna hora de finalización.\nNo has introducido el nombre "
                              "del establecimiento.\nNo has introducido ninguna ubicación.\nEl campo Aforo es "
                              "obligatorio.");
        QTest::newRow("required field never typed")
            << true << QStringLiteral("none") << QStringLiteral("El campo Aforo es obligatorio.");
        QTest::newRow("required field typed then emptied")
            << true << QString() << QStringLiteral("El campo Aforo es obligatorio.");
        QTest::newRow("complete") << true << QStringLiteral("80") << QString();
    }

    void orderErrors()
    {
        QFETCH(bool, complete);
        QFETCH(QString, capacity);
        QFETCH(QString, errors);
        ActivationsSendViewController *form = fixture.showForm(ActivationSendFixture::activation());
        if (complete) {
            ActivationSendFixture::completeForm(form);
            // Leaves field 11 present in attributesToSend with an empty text, as after typing and
            // deleting. The branch below removes the key altogether, as if the field had not been
            // touched. Both states must count as not filled.
            ActivationSendFixture::enterText(form, 6, QString());
        }
        if (capacity != u"none")
            ActivationSendFixture::enterText(form, 6, capacity);
        else
            form->attributesToSend.remove(11);
        // The chosen day goes into the order's activationInfo here, so the order has to be saved
        // before its errors are asked for.
        form->saveFormToOrder();
        QCOMPARE(form->orderErrors(), errors);
    }

    void rowsOfTheTable()
    {
        auto activation = ActivationSendFixture::activation();
        ActivationsSendViewController *form = fixture.showForm(activation);
        // Six fixed rows plus one for each of the three extra fields. Once the list of extra
        // fields is emptied further down, the fixed six remain.
        QCOMPARE(form->attributesTableView->numberOfRowsInSection(0), 9);
        // The address row has no field, so the first extra field follows the telephone's tag.
        QCOMPARE(ViewTags::tag(ActivationSendFixture::rowField(form, 4)), 4);
        // Above the address row the tag equals the row; below it the tag is one less, so row 6 has
        // tag 5 and row 8 has tag 7. The tags thus run without a gap, which the Return key relies
        // on.
        QCOMPARE(ViewTags::tag(ActivationSendFixture::rowField(form, 6)), 5);
        QCOMPARE(ViewTags::tag(ActivationSendFixture::rowField(form, 8)), 7);
        auto *caption = qobject_cast<FormTableViewCell *>(form->attributesTableView->cellForRowAt(IndexPath{0, 6}));
        QCOMPARE(caption->fieldLabel->text(), QStringLiteral("Aforo*"));
        caption = qobject_cast<FormTableViewCell *>(form->attributesTableView->cellForRowAt(IndexPath{0, 7}));
        QCOMPARE(caption->fieldLabel->text(), QStringLiteral("Observaciones"));
        QVERIFY(caption->fieldLabel->styleSheet().contains(QStringLiteral("#ff4a4a")));

        activation.attributesList.clear();
        // A word instead of a colour value. The caption must then get an empty style sheet rather
        // than one with an unusable colour in it.
        activation.color = QStringLiteral("rojo");
        form = fixture.showForm(activation);
        QCOMPARE(form->attributesTableView->numberOfRowsInSection(0), 6);
        caption = qobject_cast<FormTableViewCell *>(form->attributesTableView->cellForRowAt(IndexPath{0, 0}));
        QCOMPARE(caption->fieldLabel->text(), QStringLiteral("Nombre del establecimiento*"));
        QCOMPARE(caption->fieldLabel->styleSheet(), QString());
    }

    // A refused character is dropped and typing goes on: "12a3" loses the a but still takes the 3.
    // Digit rows refuse blanks too, so "6x1 2" becomes "612", while the decimal row lets the comma
    // through.
    void typingRules_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letters in the customer code") << 1 << QStringLiteral("12a3") << QStringLiteral("123");
        QTest::newRow("letters in the telephone") << 4 << QStringLiteral("6x1 2") << QStringLiteral("612");
        QTest::newRow("letters in a whole-number field at tag 5") << 6 << QStringLiteral("4b2") << QStringLiteral("42");
        QTest::newRow("free text takes anything") << 7 << QStringLiteral("a1 ¿?") << QStringLiteral("a1 ¿?");
        QTest::newRow("decimal with a comma") << 8 << QStringLiteral("2,5x") << QStringLiteral("2,5");
        QTest::newRow("any text in the name") << 0 << QStringLiteral("Bar 7") << QStringLiteral("Bar 7");
        // The nineteenth nine would no longer fit a 64-bit number.
        QTest::newRow("code beyond 64 bits") << 1 << QString(19, u'9') << QString(18, u'9');
    }

    void typingRules()
    {
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        ActivationsSendViewController *form = fixture.showForm(ActivationSendFixture::activation());
        QLineEdit *field = ActivationSendFixture::rowField(form, row);
        QVERIFY(field);
        field->setFocus(Qt::OtherFocusReason);
        // Keys arrive one at a time, so the rule judges every character against the text typed so
        // far. setText() would put in the whole text at once and bypass what is tested here.
        QTest::keyClicks(field, typed);
        QCOMPARE(field->text(), shown);
    }

    void writeBack()
    {
        ActivationsSendViewController *form = fixture.showForm(ActivationSendFixture::activation());
        QLineEdit *code = ActivationSendFixture::rowField(form, 1);
        code->setFocus(Qt::OtherFocusReason);
        // The largest signed 64-bit number. It has nineteen digits, like the run of nines in
        // typingRules_data, but its last digit still fits, so the limit depends on the value and
        // not on the length.
        QTest::keyClicks(code, QStringLiteral("9223372036854775807"));
        // Moving the focus ends the editing of the code, and that is when its text is turned into
        // a number and stored in the order.
        form->stewardTextField->setFocus(Qt::OtherFocusReason);
        QCOMPARE(form->orderToSend->customer.trosvikCode, std::optional<qint64>(Q_INT64_C(9223372036854775807)));
        // Deleting every digit is allowed, and an emptied code is no code.
        code->setFocus(Qt::OtherFocusReason);
        code->selectAll();
        QTest::keyClick(code, Qt::Key_Backspace);
        QCOMPARE(code->text(), QString());
        form->stewardTextField->setFocus(Qt::OtherFocusReason);
        QVERIFY(!form->orderToSend->customer.trosvikCode);

        ActivationSendFixture::enterText(form, 8, QStringLiteral("2,5"));
        // The value is kept with a point while the field shows a comma. The reload further down
        // rebuilds the row from the kept value and must give "2,5" again.
        QCOMPARE(form->attributesToSend.value(13), QStringLiteral("2.5"));
        ActivationSendFixture::enterText(form, 2, QStringLiteral("Ana"));
        ActivationSendFixture::enterText(form, 3, QStringLiteral("ana@bar.es"));
        ActivationSendFixture::enterText(form, 4, QStringLiteral("600111222"));
        QCOMPARE(form->orderToSend->customer.contact, std::optional<QString>(QStringLiteral("Ana")));
        QCOMPARE(form->orderToSend->customer.email, std::optional<QString>(QStringLiteral("ana@bar.es")));
        QCOMPARE(form->orderToSend->customer.telephone, std::optional<QString>(QStringLiteral("600111222")));
        form->attributesTableView->reloadData();
        QCOMPARE(ActivationSendFixture::rowField(form, 8)->text(), QStringLiteral("2,5"));
        // The steward is gathered when the form is saved, not when its field is left.
        form->stewardTextField->setText(QStringLiteral("Luis"));
        ActivationSendFixture::rowField(form, 0)->setFocus(Qt::OtherFocusReason);
        // The order still holds an empty text, not "Luis". saveFormToOrder() has to run before the
        // steward is read from the order.
        QCOMPARE(form->orderToSend->activationInfo.favoriteSteward, std::optional<QString>(QString()));
        QVERIFY(fixture.alerts->isEmpty());
    }

    // The pattern is searched for within the text, so "[0-9]+" fits "abc123" because of its last
    // three characters; ^ and $ are needed to rule over the whole. A pattern that cannot be
    // compiled fits nothing, not even plain digits.
    void formatCheck_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fits");
        QTest::newRow("digits anywhere, unanchored") << QStringLiteral("[0-9]+") << QStringLiteral("abc123") << true;
        QTest::newRow("digits only, anchored") << QStringLiteral("^[0-9]+$") << QStringLiteral("abc123") << false;
        QTest::newRow("anchored, digits") << QStringLiteral("^[0-9]+$") << QStringLiteral("123") << true;
        QTest::newRow("empty against a run of digits") << QStringLiteral("^[0-9]+$") << QString() << false;
        QTest::newRow("a pattern that does not compile") << QStringLiteral("([0-9") << QStringLiteral("123") << false;
    }

    void formatCheck()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(bool, fits);
        auto activation = ActivationSendFixture::activation();
        // Index 1 is the field with id 12 in row 7. It takes free text, so the typing rules do not
        // alter what is entered and the pattern alone decides.
        activation.attributesList[1].fieldValidation = pattern;
        ActivationsSendViewController *form = fixture.showForm(activation);
        ActivationSendFixture::enterText(form, 7, text);
        QCOMPARE(fixture.alerts->count(), fits ? 0 : 1);
        if (!fits) {
            QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Atención"));
            QCOMPARE(fixture.alerts->last().message(), QStringLiteral("El formato para este campo es ") + pattern);
            QCOMPARE(fixture.alerts->last().buttonTitles(), QStringList{QStringLiteral("Aceptar")});
        }
        // The value stays, fitting or not.
        QCOMPARE(form->attributesToSend.value(12), text);
    }

    // Return looks for the field with the next tag: from the telephone's 4 to 5, which is row 6,
    // past the address row. After the last field no such tag exists, and the focus is simply given
    // up.
    void returnKeyMovesToTheNextTag()
    {
        ActivationsSendViewController *form = fixture.showForm(ActivationSendFixture::activation());
        QLineEdit *telephone = ActivationSendFixture::rowField(form, 4);
        telephone->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(telephone, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), ActivationSendFixture::rowField(form, 6));
        QLineEdit *last = ActivationSendFixture::rowField(form, 8);
        last->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(last, Qt::Key_Return);
        QVERIFY(!last->hasFocus());
    }

    // The flag is true for an input inside the table and false for the steward and the comment.
    // Going from false to true and back shows that each change of focus sets it anew.
    void keyboardModePerInput()
    {
        ActivationsSendViewController *form = fixture.showForm(ActivationSendFixture::activation());
        form->stewardTextField->setFocus(Qt::OtherFocusReason);
        QVERIFY(!form->useScrollView);
        ActivationSendFixture::rowField(form, 0)->setFocus(Qt::OtherFocusReason);
        QVERIFY(form->useScrollView);
        QCOMPARE(form->activeTextInput.data(), static_cast<QWidget *>(ActivationSendFixture::rowField(form, 0)));
        form->commentaryTextView->setFocus(Qt::OtherFocusReason);
        QVERIFY(!form->useScrollView);
    }
};

// Creates the QApplication that the widgets need and runs the slots. The generated code is
// included below because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TestActivationSendForm)
#include "tst_activationsendform.moc"
