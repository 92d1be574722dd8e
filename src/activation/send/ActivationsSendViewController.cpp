/*
 * Runs the form on which an event is ordered: its day, times, steward, notes and a table of
 * customer and activation fields. The widgets and attributesToSend hold what is typed, and
 * saveFormToOrder() copies it into orderToSend before the order is checked, sent or handed back.
 * The hand-over works on orderToSend and selectedActivation by reference and has this screen as
 * its display. viewDidLoad() fills the form and runs again when a related activation begins.
 * Requests, the time picker and prompts answer later, so their callbacks hold a guarded pointer to
 * the screen.
 */
#include "activation/send/ActivationsSendViewController.h"

#include "activation/handover/ActivationOrderChecks.h"
#include "activation/handover/ActivationOrderHandOver.h"
#include "activation/send/ActivationCalendarView.h"
#include "activation/send/FormTableViewCell.h"
#include "activation/send/TimePickerDialog.h"
#include "app/shared/RequestErrors.h"

#include "app/home/HomeShell.h"
#include "app/kit/HexColor.h"
#include "app/shared/RemoteImages.h"
#include "app/kit/RoundedUITextField.h"
#include "app/kit/RoundedUITextView.h"
#include "app/kit/SharedImages.h"
#include "app/kit/SharedStyle.h"
#include "app/kit/SharedViews.h"
#include "app/kit/VeilView.h"
#include "core/base/AppFormatter.h"
#include "session/NetworkManager.h"
#include "session/PostScriptFonts.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewTags.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
const QString accept = QStringLiteral("Aceptar");
// activationOrderErrors() recognises an hour not chosen by this same text, kept there as a
// constant of its own, so the two must change together.
const QString noTime = QStringLiteral("-");
// The order's day is written and read back with this one format: 5 March 2030 is 05-03-2030. A
// change here also affects days already stored in an order.
const QString dayFormat = QStringLiteral("dd-MM-yyyy");
const QString timeFormat = QStringLiteral("HH:mm");

QFont namedFont(const QString &postScriptName, const QString &family, qreal pointSize)
{
    if (std::optional<QFont> font = PostScriptFonts::font(postScriptName, pointSize))
        return *font;
    // Without the brand font the platform's default face keeps the size.
    QFont fallback(family);
    fallback.setPointSizeF(pointSize);
    return fallback;
}

void tint(QWidget *widget, const std::optional<QColor> &colour)
{
    widget->setStyleSheet(colour ? QStringLiteral("color: %1;").arg(colour->name()) : QString());
}

QLabel *caption(const QString &text, QWidget *parent, const QString &name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}
}

ActivationsSendViewController::ActivationsSendViewController(QWidget *parent)
    : FormKeyboardViewController(parent), OrderHandOverAlerts(this)
{
    setObjectName(storyboardIdentifier());
    buildView();
    // The hand-over keeps references to the two optionals, not copies of their contents, so it
    // later sees the order made in viewDidLoad() and an activation put in after construction.
    handOver = new ActivationOrderHandOver(*this, orderToSend, selectedActivation, this);
    connect(handOver, &ActivationOrderHandOver::relateRequested, this,
            &ActivationsSendViewController::prepareRelatedActivation);
}

ActivationsSendViewController::~ActivationsSendViewController() = default;

void ActivationsSendViewController::buildView()
{
    SharedStyle::applyDarkScreen(this);
    // The veil covers the way back too: leaving while the order is under way would lose
    // its answer (the order placed, but neither its success nor its counters shown), and
    // the element screen would offer the same order again. Every request ends, at the
    // latest with its time-out, and takes the veil down.
    auto *screen = new QWidget;
    veilView = VeilView::install(this, screen);
    auto *page = new QVBoxLayout(screen);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto *bar = new QWidget(screen);
    bar->setObjectName(QStringLiteral("navigationBar"));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(12, 6, 12, 6);
    backButtonView = new QPushButton(QStringLiteral("Volver"), bar);
    SharedStyle::backButton(backButtonView);
    backButtonView->setObjectName(QStringLiteral("backButton"));
    barRow->addWidget(backButtonView);
    barRow->addStretch(1);
    page->addWidget(bar);

    auto *body = new QWidget(screen);
    page->addWidget(body, 1);
    auto *layers = new QStackedLayout(body);
    // StackAll shows both layers at once, where the default mode would show only the current one;
    // raise() below then puts the form over the picture.
    layers->setStackingMode(QStackedLayout::StackAll);
    selectedBackgroundImageView = new QLabel;
    selectedBackgroundImageView->setObjectName(QStringLiteral("selectedBackgroundImageView"));
    selectedBackgroundImageView->setScaledContents(true);
    // With the size ignored, a large picture cannot force the screen to grow; it is scaled to the
    // space there is.
    selectedBackgroundImageView->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layers->addWidget(selectedBackgroundImageView);
    auto *form = new QWidget;
    layers->addWidget(form);
    form->raise();

    auto *columns = new QHBoxLayout(form);
    columns->setContentsMargins(24, 12, 24, 16);
    columns->setSpacing(24);
    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    auto *right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    auto *dateRow = new QHBoxLayout;
    dateLabel = caption(QStringLiteral("Fecha del evento*"), form, QStringLiteral("dateLabel"));
    yearLabel = caption(QString(), form, QStringLiteral("yearLabel"));
    dateRow->addWidget(dateLabel);
    dateRow->addStretch(1);
    dateRow->addWidget(yearLabel);
    left->addLayout(dateRow);
    calendarView = new ActivationCalendarView(form);
    left->addWidget(calendarView, 2);

    auto *times = new QGridLayout;
    auto makeButton = [form](const QString &title, const QString &name) {
        auto *button = new QPushButton(title, form);
        button->setObjectName(name);
        button->setFlat(true);
        return button;
    };
    startTimeTitleButton = makeButton(QStringLiteral("Hora de inicio*"), QStringLiteral("startTimeTitleButton"));
    startTimeButton = makeButton(noTime, QStringLiteral("startTimeButton"));
    endTimeTitleButton = makeButton(QStringLiteral("Hora de fin*"), QStringLiteral("endTimeTitleButton"));
    endTimeButton = makeButton(noTime, QStringLiteral("endTimeButton"));
    times->addWidget(startTimeTitleButton, 0, 0);
    times->addWidget(startTimeButton, 0, 1);
    times->addWidget(endTimeTitleButton, 0, 2);
    times->addWidget(endTimeButton, 0, 3);
    left->addLayout(times);
    // The title and the value of a time open the same picker; showTimePicker() works out from the
    // button which of the two times is meant.
    for (QPushButton *button : {startTimeTitleButton.data(), startTimeButton.data(), endTimeTitleButton.data(),
                                endTimeButton.data()})
        connect(button, &QPushButton::clicked, this, [this, button] { showTimeBtn(button); });

    stewardLabel = caption(QStringLiteral("Camarero preferido"), form, QStringLiteral("stewardLabel"));
    stewardTextField = new RoundedUITextField(form);
    stewardTextField->setObjectName(QStringLiteral("stewardTextField"));
    stewardTextField->setMinimumHeight(SharedStyle::fingerSize);
    ViewTags::setTag(stewardTextField, stewardTag);
    connect(stewardTextField, &QLineEdit::returnPressed, this, [this] { textFieldShouldReturn(stewardTextField); });
    left->addWidget(stewardLabel);
    left->addWidget(stewardTextField);
    localInformationLabel = caption(QStringLiteral("Información del local"), form,
                                    QStringLiteral("localInformationLabel"));
    localInformationTextField = new RoundedUITextView(form);
    localInformationTextField->setObjectName(QStringLiteral("localInformationTextField"));
    // The typed boxes give up height before the calendar's days do, down to a finger's.
    localInformationTextField->setMinimumHeight(SharedStyle::fingerSize);
    left->addWidget(localInformationLabel);
    left->addWidget(localInformationTextField, 1);
    commentaryLabel = caption(QStringLiteral("Comentarios"), form, QStringLiteral("commentaryLabel"));
    commentaryTextView = new RoundedUITextView(form);
    commentaryTextView->setObjectName(QStringLiteral("commentaryTextView"));
    commentaryTextView->setMinimumHeight(SharedStyle::fingerSize);
    left->addWidget(commentaryLabel);
    left->addWidget(commentaryTextView, 1);

    attributesTableView = new TableView(form);
    attributesTableView->setObjectName(QStringLiteral("attributesTableView"));
    attributesTableView->dataSource = this;
    attributesTableView->registerCell(FormTableViewCell::reuseIdentifier(), [this] {
        auto *cell = new FormTableViewCell;
        RoundedUITextField *field = cell->fieldContentTextField;
        // The rule follows the tag the row gives the field each time it is filled.
        field->setShouldChangeText([this, field](const QString &text) { return shouldChangeText(ViewTags::tag(field), text); });
        connect(field, &QLineEdit::returnPressed, this, [this, field] { textFieldShouldReturn(field); });
        return cell;
    });
    attributesTableView->registerCell(AddressTableViewCell::reuseIdentifier(), [this] {
        auto *cell = new AddressTableViewCell;
        connect(cell->addressButton, &QPushButton::clicked, this, [this] { retrieveUserForLocation(); });
        return cell;
    });
    right->addWidget(attributesTableView, 1);
    // The steward and the two note boxes lie outside this table, which is why useScrollView is
    // switched off while they are edited.
    scrollView = attributesTableView.data();

    sendButton = new RoundedUIButton(QStringLiteral("Enviar"), form);
    SharedStyle::primaryButton(sendButton);
    sendButton->setObjectName(QStringLiteral("sendButton"));
    // The preview picture is a wide one: this box keeps it within the button's height.
    sendButton->setIconSize(QSize(80, 24));
    right->addWidget(sendButton, 0, Qt::AlignHCenter);

    connect(sendButton, &QPushButton::clicked, this, [this] { sendActivationOrder(); });
    connect(backButtonView, &QPushButton::clicked, this, [this] { backButton(); });
    connect(calendarView, &ActivationCalendarView::didSelectDate, this,
            &ActivationsSendViewController::calendarDidSelectDate);
    connect(calendarView, &ActivationCalendarView::currentPageDidChange, this,
            &ActivationsSendViewController::calendarCurrentPageDidChange);
}

// Also run again, with the order present, when a further activation is related to a sent one.
void ActivationsSendViewController::viewDidLoad()
{
    showVeil(false);
    FormKeyboardViewController::viewDidLoad();

    // 17 at the app's scale, in pixels, as the pickers' rows.
    QFont calendarFont = namedFont(QStringLiteral("Montserrat-Regular"), QStringLiteral("Montserrat"), 17);
    // A QFont holds either a point size or a pixel size, so this replaces the 17 points that
    // namedFont() set.
    calendarFont.setPixelSize(17);
    calendarView->setFonts(calendarFont, calendarFont, calendarFont);
    // The calendar is Spanish whatever the device's language, like the fixed texts around it.
    calendarView->setLocale(QLocale(QStringLiteral("es_ES")));
    // False for a related activation, which keeps the day of the order before it.
    calendarView->setUserInteractionEnabled(!isDateblocked);
    const QDateTime now = currentDate();
    // Set by hand, because setCurrentPage() emits nothing when the calendar already shows the
    // current month, as it does after being built.
    yearLabel->setText(now.date().toString(QStringLiteral("yyyy")));
    // Must come before showOrderInForm(), which turns the page on to the order's own day; the
    // other way round, that day would be out of sight.
    calendarView->setCurrentPage(now.date(), false);

    attributesList = selectedActivation ? selectedActivation->attributesList : QList<Attribute>();
    // Only a missing order is made new. An order brought along, or one being related to another,
    // already holds its key and its relation number, and a new one would lose them.
    if (!orderToSend)
        orderToSend = emptyOrder();
    else
        showOrderInForm();

    if (selectedActivation && selectedActivation->imageBackground)
        RemoteImages::setImage(selectedBackgroundImageView, *selectedActivation->imageBackground);
    else
        selectedBackgroundImageView->clear();

    if (selectedActivation && selectedActivation->color) {
        if (const std::optional<QColor> colour = colorWithHexString(*selectedActivation->color)) {
            for (QWidget *widget : {static_cast<QWidget *>(dateLabel), static_cast<QWidget *>(stewardLabel),
                                    static_cast<QWidget *>(commentaryLabel),
                                    static_cast<QWidget *>(localInformationLabel),
                                    static_cast<QWidget *>(startTimeTitleButton),
                                    static_cast<QWidget *>(endTimeTitleButton), static_cast<QWidget *>(endTimeButton),
                                    static_cast<QWidget *>(startTimeButton)})
                tint(widget, colour);
        }
    }
    // Kept for calendarDidSelectDate(), where a missing value counts as no lead days.
    previousDays = selectedActivation ? std::optional<qint64>(selectedActivation->antelationDays) : std::nullopt;
    // Without an activation there is nothing to order; with its quota used up neither.
    if (!selectedActivation || !selectedActivation->hasQuotaLeft())
        sendButton->setEnabled(false);
    // Comes last, since the rows are counted and filled from attributesList, selectedActivation
    // and orderToSend, all settled above.
    attributesTableView->reloadData();
}

// The optional texts set here are present but empty, and so are the two lists. The key is made
// together with the order, and sendOrder() makes one only when there is none. The activation's id
// stays 0 until saveFormToOrder() puts in the real one.
ActivationOrder ActivationsSendViewController::emptyOrder()
{
    ActivationOrder order;
    order.idempotencyKey = OrderKey::make();
    order.customer.email = QString();
    order.customer.contact = QString();
    order.customer.city = QString();
    ActivationOrder::ActivationInfo &info = order.activationInfo;
    info.activationId = 0;
    info.comment = QString();
    info.favoriteSteward = QString();
    info.localInformation = QString();
    info.itemList = QList<ActivationOrder::ActivationInfo::Item>();
    info.attributesList = QList<ActivationOrder::ActivationInfo::Attributes>();
    return order;
}

void ActivationsSendViewController::showOrderInForm()
{
    if (!orderToSend)
        return;
    const ActivationOrder::ActivationInfo &info = orderToSend->activationInfo;
    if (!info.dateEvent.isEmpty()) {
        // The one formatter serves days and times alike and keeps its last format, so each use in
        // this screen sets the format first. Otherwise a day could be read as HH:mm after the time
        // picker was used.
        DateFormatter &formatter = AppFormatter::shared().genericDateFormatter;
        formatter.setDateFormat(dayFormat);
        // selectDate() does not emit didSelectDate, so a stored day is shown without the tests for
        // past days and lead time and without an alert.
        if (const std::optional<QDateTime> day = formatter.date(info.dateEvent))
            calendarView->selectDate(day->date(), true);
    }
    // An empty hour leaves the button's title alone. Written to the button, it would come back
    // from saveFormToOrder() as an empty hour, which the check does not count as missing: it looks
    // for "-".
    if (!info.hourTo.isEmpty())
        endTimeButton->setText(info.hourTo);
    if (!info.hourFrom.isEmpty())
        startTimeButton->setText(info.hourFrom);
    stewardTextField->setText(info.favoriteSteward.value_or(QString()));
    localInformationTextField->setPlainText(info.localInformation.value_or(QString()));
    commentaryTextView->setPlainText(info.comment.value_or(QString()));
}

void ActivationsSendViewController::showVeil(bool shown)
{
    VeilView::setShown(veilView, shown);
}

QWidget *ActivationsSendViewController::failureVeil() const
{
    return veilView;
}

// The day.

void ActivationsSendViewController::calendarDidSelectDate(const QDate &date)
{
    // A tapped day stands for the moment it begins, so today is already past.
    const QDateTime day(date, QTime(0, 0));
    const QDateTime now = currentDate();
    // At 10:00 on 14 May, the tapped 14 May stands for 00:00 and is refused, while 15 May goes on
    // to the test of the lead time.
    if (day < now) {
        // The calendar marks a day before it reports it, so a refusal has to remove the mark. No
        // day is chosen afterwards; the one chosen earlier does not come back.
        calendarView->deselectDate(date);
        calendarView->setCurrentPage(now.date(), true);
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Disponibilidad de fiesta"),
                                   QStringLiteral("No es posible seleccionar una fecha anterior a la actual"));
        return;
    }
    const qint64 leadDays = previousDays.value_or(0);
    // The earliest date itself is accepted; only a day before it is refused.
    if (day < ActivationInformation::earliestEventDate(now, leadDays)) {
        calendarView->deselectDate(date);
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Disponibilidad de fiesta"),
                                   QStringLiteral("Los días previos para solicitar una fiesta son ")
                                       + AppFormatter::shared().integerFormatter.string(double(leadDays)));
        return;
    }
    DateFormatter &formatter = AppFormatter::shared().genericDateFormatter;
    formatter.setDateFormat(dayFormat);
    partyDate = formatter.string(day);
}

void ActivationsSendViewController::calendarCurrentPageDidChange(const QDate &page)
{
    yearLabel->setText(page.toString(QStringLiteral("yyyy")));
}

// The times.

void ActivationsSendViewController::showTimeBtn(QObject *sender)
{
    for (QPushButton *button : {startTimeTitleButton.data(), startTimeButton.data(), endTimeTitleButton.data(),
                                endTimeButton.data()}) {
        // Compared by address, so a null sender or an unknown object opens nothing.
        if (sender && sender == button) {
            showTimePicker(button);
            return;
        }
    }
}

void ActivationsSendViewController::showTimePicker(QPushButton *sender)
{
    // Both titles are read before the dialog opens and captured by value, so that a refused time
    // can be undone when the answer comes.
    const QString oldStart = startTimeButton->text();
    const QString oldEnd = endTimeButton->text();
    const bool start = sender == startTimeTitleButton || sender == startTimeButton;
    TimePickerDialog::Appearance appearance;
    appearance.textColor = Qt::darkGray;
    appearance.buttonColor = Qt::darkGray;
    appearance.font = namedFont(QStringLiteral("Brostavela"), QStringLiteral("Brostavela"), 20);
    appearance.locale = QLocale(QStringLiteral("es_ES"));
    appearance.showsCancelButton = true;
    QPointer<ActivationsSendViewController> self(this);
    TimePickerDialog::show(
        this, appearance, start ? QStringLiteral("HORA DE INICIO") : QStringLiteral("HORA DE FIN"),
        QStringLiteral("Seleccionar"), QStringLiteral("Cancelar"), currentDate().time(),
        [self, start, oldStart, oldEnd](const std::optional<QTime> &time) {
            if (!self || !time)
                return;
            QPushButton *target = start ? self->startTimeButton : self->endTimeButton;
            DateFormatter &formatter = AppFormatter::shared().genericDateFormatter;
            formatter.setDateFormat(timeFormat);
            // The current date only carries the time into the formatter; HH:mm drops it again.
            target->setText(formatter.string(QDateTime(QDate::currentDate(), *time)));
            // The order of the two times can be tested only once both are chosen, so the first one
            // is taken as it is.
            if (self->startTimeButton->text() == noTime || self->endTimeButton->text() == noTime)
                return;
            formatter.setDateFormat(timeFormat);
            const std::optional<QDateTime> from = formatter.date(self->startTimeButton->text());
            const std::optional<QDateTime> to = formatter.date(self->endTimeButton->text());
            // Equal times are refused as well, and so is 22:00 to 02:00: an event has to end on
            // the day it begins. Only the time just changed goes back. With 20:00 to 23:00 on the
            // buttons, a new start of 23:30 returns to 20:00 and the end stays.
            if (from && to && !(*from < *to)) {
                target->setText(start ? oldStart : oldEnd);
                Alerts::showOneButtonAlert(AlertPresenter::shared(), self, QStringLiteral("Atención"),
                                           QStringLiteral("La hora de inicio ha de ser anterior a la de finalización."));
            }
        });
}

// The address.

void ActivationsSendViewController::retrieveUserForLocation()
{
    Alert prompt;
    prompt.message = QStringLiteral("Indique la dirección completa (incluyendo número)");
    prompt.textFields.append(AlertTextField{});
    QPointer<ActivationsSendViewController> self(this);
    prompt.actions.append(AlertAction{QStringLiteral("Usar"), AlertActionStyle::Default,
                                      [self](const AlertResponse &response) {
                                          // value(0) gives an empty text when the answer has none,
                                          // where at(0) would need an entry to exist.
                                          if (self)
                                              self->searchAddress(response.texts.value(0));
                                      }});
    prompt.actions.append(AlertAction{QStringLiteral("Cancelar"), AlertActionStyle::Cancel, {}});
    AlertPresenter::shared().present(this, prompt);
}

void ActivationsSendViewController::searchAddress(const QString &direction)
{
    // Once the veil is up, each way out has to deal with it: the missing connection and the
    // success callback take it down themselves, and the failure alert is handed the veil.
    showVeil(true);
    if (!NetworkManager::isConnectedToNetwork()) {
        showVeil(false);
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Error"),
                                   NetworkMessages::noConnectionText);
        return;
    }
    QPointer<ActivationsSendViewController> self(this);
    NetworkManager::shared().searchAddress(
        direction,
        [self](const SearchMapsResponse &answer) {
            if (!self)
                return;
            self->showVeil(false);
            // The first address goes into the order before the choice is offered, so cancelling
            // the sheet leaves that one in place.
            self->useFirstAddress(answer.addresses);
            self->showLocationOptions(answer.addresses);
        },
        [self](const NetworkError &error, const std::optional<QStringList> &messages) {
            if (!self)
                return;
            Alerts::showRequestErrorAlert(
                AlertPresenter::shared(), self, self->veilView, requestErrorInfo(error), messages, true,
                QStringLiteral("No se puede obtener una lista de ubicaciones a partir de la dirección."));
        });
}

void ActivationsSendViewController::useFirstAddress(const QList<SearchMapsResponse::Address> &addresses)
{
    // The optional is read without a test, here and in chooseAddress(); both rely on viewDidLoad()
    // having put an order in it.
    ActivationOrder::CustomerActivation &customer = orderToSend->customer;
    // An answer without addresses clears the former one too, so the check then reports a missing
    // location and the order cannot go out with the old place.
    if (addresses.isEmpty()) {
        locationString = QString();
        customer.city = QString();
        customer.postalCode = QString();
        customer.fullAddress = QString();
        return;
    }
    const SearchMapsResponse::Address &first = addresses.first();
    locationString = first.fullAddress;
    customer.city = first.city.value_or(QString());
    customer.postalCode = first.zip.value_or(QString());
    customer.fullAddress = first.fullAddress;
}

void ActivationsSendViewController::showLocationOptions(const QList<SearchMapsResponse::Address> &addresses)
{
    Alert sheet;
    sheet.style = Alert::Style::ActionSheet;
    sheet.title = QStringLiteral("Seleccione la opción más aproximada");
    QPointer<ActivationsSendViewController> self(this);
    // Each action captures its own copy of the address, because the list belongs to the answer and
    // may be gone when the user taps.
    for (const SearchMapsResponse::Address &address : addresses)
        sheet.actions.append(AlertAction{address.fullAddress, AlertActionStyle::Default,
                                         [self, address](const AlertResponse &) {
                                             if (self)
                                                 self->chooseAddress(address);
                                         }});
    sheet.actions.append(AlertAction{QStringLiteral("Cancelar"), AlertActionStyle::Cancel, {}});
    AlertPresenter::shared().present(this, sheet);
}

void ActivationsSendViewController::chooseAddress(const SearchMapsResponse::Address &address)
{
    locationString = address.fullAddress;
    ActivationOrder::CustomerActivation &customer = orderToSend->customer;
    // A missing city or postal code stays absent here, while useFirstAddress() turns it into an
    // empty text.
    customer.city = address.city;
    customer.postalCode = address.zip;
    customer.fullAddress = address.fullAddress;
    // The address button takes its text from locationString when its row is filled, so the choice
    // shows only after a reload.
    attributesTableView->reloadData();
}

// The check.

QString ActivationsSendViewController::orderErrors() const
{
    // The order as saveFormToOrder left it: its hours are the time buttons' titles.
    return orderToSend ? activationOrderErrors(*orderToSend, attributesList) : QString();
}

// Saving and sending.

void ActivationsSendViewController::endEditing()
{
    // Send or back may be tapped with the cursor still in a row's field, and that field's text
    // reaches the order only when its editing ends. Focus outside this screen is left alone.
    QWidget *focused = QApplication::focusWidget();
    if (!focused || !isAncestorOf(focused))
        return;
    // m_endingEditing is still false at this point, so the call gets past the guard in
    // textFieldDidEndEditing() and the text is written back.
    if (auto *field = qobject_cast<QLineEdit *>(focused))
        textFieldDidEndEditing(field);
    else
        textViewDidEndEditing(focused);
    // The focus change that follows must not hand the text over a second time.
    m_endingEditing = true;
    focused->clearFocus();
    m_endingEditing = false;
}

void ActivationsSendViewController::saveFormToOrder()
{
    // Comes first: the customer's fields and attributesToSend get the last typed text through this
    // call, and attributesToSend is copied below.
    endEditing();
    if (!orderToSend)
        orderToSend = emptyOrder();
    ActivationOrder::ActivationInfo &info = orderToSend->activationInfo;
    info.hourFrom = startTimeButton->text();
    info.hourTo = endTimeButton->text();
    // The last day tapped and accepted is only a fallback; the calendar's chosen day replaces it
    // further down. A stored day shown again by showOrderInForm() is known to the calendar alone.
    info.dateEvent = partyDate.value_or(QString());
    info.favoriteSteward = stewardTextField->text();
    info.localInformation = localInformationTextField->toPlainText();
    info.comment = commentaryTextView->toPlainText();
    QList<ActivationOrder::ActivationInfo::Attributes> values;
    // Emptied values go along too. The sequence of the entries does not matter to the check, which
    // finds them by id.
    for (auto it = attributesToSend.cbegin(); it != attributesToSend.cend(); ++it)
        values.append(ActivationOrder::ActivationInfo::Attributes{it.key(), it.value()});
    info.attributesList = values;
    if (const std::optional<QDate> selected = calendarView->selectedDate()) {
        DateFormatter &formatter = AppFormatter::shared().genericDateFormatter;
        formatter.setDateFormat(dayFormat);
        // Midnight only fills the time part, which the day format leaves out.
        const QString day = formatter.string(QDateTime(*selected, QTime(0, 0)));
        if (!day.isEmpty())
            info.dateEvent = day;
    }
    if (selectedActivation)
        info.activationId = selectedActivation->id;
    QList<ActivationOrder::ActivationInfo::Item> items;
    // The list is built anew from selectedItems on each save, so saving more than once, as on send
    // and then on back, adds no duplicates.
    for (const Item &item : std::as_const(selectedItems))
        items.append(ActivationOrder::ActivationInfo::Item{item.id});
    info.itemList = items;
}

void ActivationsSendViewController::sendActivationOrder()
{
    // After a placing whose answer had the order's document, the button only opens it.
    if (handOver->opensPlacedOrder())
        return;
    // orderErrors() reads the order and not the widgets, so the form has to be saved before the
    // check.
    saveFormToOrder();
    // Found errors are passed on rather than handled here: sendOrder() weighs them before it sets
    // a key or starts a request.
    handOver->sendOrder(orderErrors());
}

void ActivationsSendViewController::showPlacedOrder(const QUrl &url)
{
    // Only the look of the button changes here. Its click stays connected to
    // sendActivationOrder(), which asks opensPlacedOrder() before anything else.
    previsualitationURL = url;
    QIcon icon;
    icon.addPixmap(SharedImages::named(QStringLiteral("previsualizar_off")), QIcon::Normal, QIcon::Off);
    const QPixmap on = SharedImages::named(QStringLiteral("previsualizar_on"));
    // QIcon picks the picture by mode and state: the resting button shows the "off" one, and a
    // button being pointed at, selected or switched on shows the other.
    icon.addPixmap(on, QIcon::Active, QIcon::Off);
    icon.addPixmap(on, QIcon::Selected, QIcon::Off);
    icon.addPixmap(on, QIcon::Normal, QIcon::On);
    sendButton->setIcon(icon);
    sendButton->setText(QStringLiteral("Ver pedido"));
}

void ActivationsSendViewController::prepareRelatedActivation(std::optional<qint64> orderId)
{
    if (!orderToSend)
        orderToSend = emptyOrder();
    // dateEvent is the one part of the event that is not cleared: the related activation falls on
    // the same day, and viewDidLoad() shows it again from the order.
    ActivationOrder::ActivationInfo &info = orderToSend->activationInfo;
    // The type allows no number, but handleAnswer() offers to relate only when the answer brought
    // one.
    info.otherActivationRelationIdentifier = orderId;
    info.hourFrom = QString();
    startTimeButton->setText(noTime);
    info.hourTo = QString();
    endTimeButton->setText(noTime);
    info.favoriteSteward = QString();
    info.localInformation = QString();
    info.comment = QString();
    stewardTextField->setText(QString());
    localInformationTextField->setPlainText(QString());
    commentaryTextView->setPlainText(QString());
    // The blank texts are what cellForRowAt() shows for the attribute rows in the reload below.
    for (auto it = attributesToSend.begin(); it != attributesToSend.end(); ++it)
        it.value() = QString();
    ActivationOrder::CustomerActivation &customer = orderToSend->customer;
    customer.city = QString();
    customer.contact = QString();
    customer.email = QString();
    customer.fullAddress = QString();
    customer.name = QString();
    customer.postalCode = QString();
    customer.telephone = QString();
    customer.trosvikCode.reset();
    // Cleared together with fullAddress, since the address row prefers this text and would go on
    // showing the former place.
    locationString = QString();
    info.attributesList = QList<ActivationOrder::ActivationInfo::Attributes>();
    attributesTableView->reloadData();
    if (selectedActivation)
        info.activationId = selectedActivation->id;
    // Has to be set before viewDidLoad() runs, which sets the calendar's interaction from this
    // flag and would otherwise unlock the day.
    isDateblocked = true;
    calendarView->setUserInteractionEnabled(false);
    // With the order present, this run goes through showOrderInForm() instead of making a new
    // order, so the relation number set above stays. It also disables the send button if the quota
    // is used up.
    viewDidLoad();
}

// Going back.

void ActivationsSendViewController::backButton()
{
    // The order's answer belongs to this screen: it does not go while one is awaited.
    if (handOver->requestInFlight())
        return;
    // Saved without a check, since an unfinished order may go back too and be shown again when the
    // form is next opened with it.
    saveFormToOrder();
    // On the segue's way out, prepareForSegue() calls onUnwind; the code below calls it only when
    // no segue was performed, so the order is handed back once.
    if (performSegue(unwindSegueIdentifier, this))
        return;
    // Shown by a screen without an unwind action: hand back and close all the same.
    if (onUnwind)
        onUnwind(this);
    dismiss();
}

void ActivationsSendViewController::prepareForSegue(const StoryboardSegue &segue, QObject *sender)
{
    FormKeyboardViewController::prepareForSegue(segue, sender);
    // Other segues do not hand the order back, so onUnwind is tied to this identifier.
    if (segue.identifier == unwindSegueIdentifier && onUnwind)
        onUnwind(this);
}
