/*
 * Shows the event form on its own, without the catalogue or the screens before it, and fills it in
 * for tests. setUp has to succeed first; showForm then hands the form its data, puts it in a
 * window and returns it, and the row helpers work on that shown form. tearDown drops the window
 * before the session is released.
 */
#include "send/ActivationSendFixture.h"

#include "activation/send/ActivationCalendarView.h"
#include "activation/send/FormTableViewCell.h"
#include "app/kit/RoundedUITextField.h"
#include "platform/ui/AppWindow.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {
const char *const endpointKeys[] = {"activationOrderURL", "searchMapsURL"};
}

bool ActivationSendFixture::setUp()
{
    if (!startPeer(endpointKeys))
        return false;
    recordAlerts();
    decideConnection();
    return true;
}

void ActivationSendFixture::tearDown()
{
    window.reset();
    releaseSession();
}

ActivationSendFixture::ActivationInformation ActivationSendFixture::activation()
{
    ActivationInformation activation;
    activation.id = 7;
    activation.name = QStringLiteral("Fiesta de prueba");
    activation.color = QStringLiteral("#FF4A4A");
    activation.quota = 5;
    activation.numberMade = 1;
    activation.antelationDays = 0;
    activation.canBeRelatedWithAnotherActivations = true;
    ActivationInformation::Attribute capacity;
    capacity.id = 11;
    capacity.typeId = 4;
    capacity.name = QStringLiteral("Aforo");
    capacity.required = true;
    ActivationInformation::Attribute notes;
    notes.id = 12;
    notes.typeId = 1;
    notes.name = QStringLiteral("Observaciones");
    ActivationInformation::Attribute metres;
    metres.id = 13;
    metres.typeId = 3;
    metres.name = QStringLiteral("Metros");
    activation.attributesList = {capacity, notes, metres};
    ActivationInformation::Item tent;
    tent.id = 21;
    tent.name = QStringLiteral("Carpa");
    tent.required = true;
    ActivationInformation::Item bar;
    bar.id = 22;
    bar.name = QStringLiteral("Barra");
    activation.itemsList = {tent, bar};
    return activation;
}

ActivationsSendViewController *ActivationSendFixture::showForm(const ActivationInformation &activation,
                                                                const std::optional<ActivationOrder> &order,
                                                                const QMap<qint64, QString> &attributes,
                                                                bool dateBlocked)
{
    auto *form = new ActivationsSendViewController;
    // The clock and the data are set before the form becomes the root controller and loads. A
    // fixed clock keeps date rules the same on whatever day the tests run.
    form->currentDate = [] { return now(); };
    form->selectedActivation = activation;
    form->selectedItems = activation.itemsList;
    form->orderToSend = order;
    form->attributesToSend = attributes;
    form->isDateblocked = dateBlocked;
    window = std::make_unique<AppWindow>();
    window->resize(1024, 768);
    window->setRootViewController(form);
    window->show();
    window->activateWindow();
    // Focus moves between fields only in an active window, and enterText relies on that. A window
    // that stays inactive gives a warning, and the form is returned all the same.
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("the form's window did not become active");
    return form;
}

QLineEdit *ActivationSendFixture::rowField(ActivationsSendViewController *form, int row)
{
    auto *cell = qobject_cast<FormTableViewCell *>(form->attributesTableView->cellForRowAt(IndexPath{0, row}));
    return cell ? cell->fieldContentTextField.data() : nullptr;
}

void ActivationSendFixture::enterText(ActivationsSendViewController *form, int row, const QString &text)
{
    QLineEdit *field = rowField(form, row);
    if (!field)
        return;
    // QLineEdit doesn't report setText as an edit by the user, so the field takes the focus first
    // and losing it passes the text on.
    field->setFocus(Qt::OtherFocusReason);
    field->setText(text);
    // Leaving the field hands its text over.
    form->stewardTextField->setFocus(Qt::OtherFocusReason);
}

void ActivationSendFixture::completeForm(ActivationsSendViewController *form)
{
    // Eight days after now(), in the same month. Without a button for that day, no day is chosen.
    if (QToolButton *day = form->calendarView->buttonForDate(QDate(2026, 12, 22)))
        day->click();
    form->startTimeButton->setText(QStringLiteral("18:00"));
    form->endTimeButton->setText(QStringLiteral("21:00"));
    // Rows go by position, so these numbers depend on the form's row order.
    enterText(form, 0, QStringLiteral("Bar Sol"));
    enterText(form, 1, QStringLiteral("123456"));
    enterText(form, 6, QStringLiteral("80"));
    // Written straight into the order, without a map search. The order must exist by now: showForm
    // passes none by default, so the form has to have made its own.
    form->orderToSend->customer.fullAddress = QStringLiteral("Calle Mayor 12, 28013 Madrid, España");
}
