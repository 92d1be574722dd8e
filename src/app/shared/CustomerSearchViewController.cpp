/*
 * Runs the customer search that an order form opens and hands the chosen identifier back to it. A
 * form calls makeForForm, viewDidLoad copies the starting texts and provinces into the controls,
 * and viewWillAppear starts the first search. Later searches come from Return, a field's button, a
 * change of province, or focus entering a field after the texts changed. They all go through
 * searchCustomers, which leaves its result in `customers` and `messageSearch` for the table to
 * read on reload. Picking a row tells the delegate and closes the scene, and the form can then
 * load the full customer with lookUpChosenCustomer.
 */
#include "app/shared/CustomerSearchViewController.h"

#include "app/shared/RequestErrors.h"
#include "app/kit/SharedImages.h"
#include "app/kit/SharedStyle.h"
#include "app/kit/VeilView.h"

#include "core/base/AppNotifications.h"
#include "session/AppSingleton.h"
#include "session/NetworkManager.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/KeyboardScope.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewTags.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The most characters the code field keeps; textFieldDidChangeSelection cuts off the rest.
constexpr int customerCodeLength = 10;

// The stretch is the column's share of the row's width. Giving each cell the same shares keeps the
// columns roughly aligned from row to row, though every row has its own layout.
QLabel *cellLabel(QWidget *cell, const char *name, QHBoxLayout *layout, int stretch)
{
    auto *label = new QLabel(cell);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    layout->addWidget(label, stretch);
    return label;
}
}

CustomerViewCell::CustomerViewCell(QWidget *parent) : TableViewCell(parent)
{
    // Relies on the base cell having a QHBoxLayout, to which the labels are added from left to
    // right. The base's own text label is hidden so that it takes no room among them.
    auto *row = qobject_cast<QHBoxLayout *>(layout());
    textLabel()->hide();
    customerCodeLabel = cellLabel(this, "customerCodeLabel", row, 2);
    customerNameButton = cellLabel(this, "customerNameButton", row, 4);
    customerZipLabel = cellLabel(this, "customerZipLabel", row, 2);
    cityLabel = cellLabel(this, "cityLabel", row, 3);
    provinceLabel = cellLabel(this, "provinceLabel", row, 3);
    managedByMeLabel = cellLabel(this, "managedByMeLabel", row, 1);
}

CustomerEmptyViewCell::CustomerEmptyViewCell(QWidget *parent) : TableViewCell(parent)
{
    textLabel()->hide();
    messageLabel = new QLabel(this);
    messageLabel->setObjectName(QStringLiteral("messageLabel"));
    messageLabel->setWordWrap(true);
    messageLabel->setAlignment(Qt::AlignCenter);
    layout()->addWidget(messageLabel);
}

CustomerSearchViewController *CustomerSearchViewController::makeForForm(CustomerSearchViewControllerDelegate *delegate,
                                                                       const QString &code, const QString &name)
{
    // The scene in "Brochures" is preferred, and the main storyboard serves when that one does not
    // have it.
    const QString identifier = storyboardIdentifier();
    const QString storyboard = Storyboard::hasScene(QStringLiteral("Brochures"), identifier) ? QStringLiteral("Brochures")
                                                                                              : Storyboard::mainName();
    auto *search = Storyboard(storyboard).instantiate<CustomerSearchViewController>(identifier);
    if (!search)
        return nullptr;
    // These have to be set before the scene loads: configureSearchFields copies both texts into
    // the fields once, and a later change to codeCustomer or nameCustomer would not reach them.
    search->delegate = delegate;
    search->codeCustomer = code;
    search->nameCustomer = name;
    return search;
}

void CustomerSearchViewController::lookUpChosenCustomer(QObject *form, qint64 customerId,
                                                        std::function<void(const std::optional<Customer> &)> found,
                                                        NetworkManager::Failure failed)
{
    // Both answers take the veil down before they look at the owner, so a form closed in the
    // meantime does not leave the app covered.
    AppNotification::postVisibilityVeilView(true);
    QPointer<QObject> owner(form);
    NetworkManager::shared().fetchCustomers(
        QVariantMap{{QStringLiteral("id"), QString::number(customerId)}},
        [owner, found = std::move(found)](const QList<Customer> &customers) {
            AppNotification::postVisibilityVeilView(false);
            if (!owner)
                return;
            // The search is by identifier, so one customer is expected: the first is used, and an
            // empty list becomes nullopt so the form can tell "not found" from a failed request.
            found(customers.isEmpty() ? std::nullopt : std::optional<Customer>(customers.first()));
        },
        [owner, failed = std::move(failed)](const NetworkError &error, const std::optional<QStringList> &messages) {
            AppNotification::postVisibilityVeilView(false);
            if (owner)
                failed(error, messages);
        });
}

// Only builds and places the widgets. The picker and the table get their data source in
// viewDidLoad, when the provinces are known.
CustomerSearchViewController::CustomerSearchViewController(QWidget *parent)
    : ViewController(parent)
{
    setObjectName(storyboardIdentifier());
    SharedStyle::applyDarkScreen(this);

    auto *content = new QWidget(this);
    auto *page = new QVBoxLayout(content);

    auto *top = new QHBoxLayout;
    closeButton = new QPushButton(QStringLiteral("Cerrar"), content);
    SharedStyle::backButton(closeButton);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    top->addStretch(1);
    top->addWidget(closeButton);
    page->addLayout(top);

    backgroundImage = new QLabel(content);
    backgroundImage->setObjectName(QStringLiteral("backgroundImage"));
    backgroundImage->setAlignment(Qt::AlignCenter);
    backgroundImage->setPixmap(SharedImages::named(QStringLiteral("customer_search_background")));
    page->addWidget(backgroundImage);

    auto *fields = new QGridLayout;
    const auto makeField = [content](const char *name, const QString &placeholder, int tag) {
        auto *field = new RoundedUITextField(content);
        field->setObjectName(QLatin1String(name));
        field->setPlaceholderText(placeholder);
        // The placeholder goes once the person types: a screen reader keeps the field's name.
        field->setAccessibleName(placeholder);
        field->setMinimumHeight(SharedStyle::fingerSize);
        ViewTags::setTag(field, tag);
        return field;
    };
    customerCodeTextField = makeField("customerCodeTextField", QStringLiteral("Código de cliente"), 1);
    customerNameTextField = makeField("customerNameTextField", QStringLiteral("Nombre del establecimiento"), 2);
    customerZipTextField = makeField("customerZipTextField", QStringLiteral("Código postal"), 3);
    cityTextField = makeField("cityTextField", QStringLiteral("Municipio"), 4);
    fields->addWidget(customerCodeTextField, 0, 0);
    fields->addWidget(customerNameTextField, 0, 1);
    fields->addWidget(customerZipTextField, 1, 0);
    fields->addWidget(cityTextField, 1, 1);
    provincePickerView = new PickerView(content);
    provincePickerView->setObjectName(QStringLiteral("provincePickerView"));
    provincePickerView->setMinimumHeight(90);
    // Sits in the third column and spans both rows of text fields.
    fields->addWidget(provincePickerView, 0, 2, 2, 1);
    page->addLayout(fields);

    customerTable = new TableView(content);
    customerTable->setObjectName(QStringLiteral("customerTable"));
    customerTable->registerCell<CustomerViewCell>(CustomerViewCell::reuseIdentifier());
    customerTable->registerCell<CustomerEmptyViewCell>(CustomerEmptyViewCell::reuseIdentifier());
    // A customer is chosen by keyboard too: Tab reaches the results, the arrows go
    // through them, Return picks one.
    customerTable->setRowsTakeKeyboardFocus(true);
    page->addWidget(customerTable, 1);

    // Covers the content while a search is under way; searchCustomers shows it and its outcomes
    // take it down.
    veloView = VeilView::install(this, content);

    connect(closeButton, &QPushButton::clicked, this, &CustomerSearchViewController::closeModalAndGoBack);
    KeyboardScope::pressOnReturn(closeButton);
}

QAbstractButton *CustomerSearchViewController::sheetCancelButton() const
{
    return closeButton;
}

AlertPresenter &CustomerSearchViewController::alerts() const
{
    // A presenter set on the screen takes precedence; otherwise the app's shared one is used.
    return alertPresenter ? *alertPresenter : AlertPresenter::shared();
}

QList<RoundedUITextField *> CustomerSearchViewController::searchFields() const
{
    return {customerCodeTextField, customerNameTextField, customerZipTextField, cityTextField};
}

void CustomerSearchViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    backgroundImage->setVisible(!hideBackground);
    configureSearchFields();
    const AppSingleton &session = AppSingleton::shared();
    // The provinces are copied once, before the picker reloads, because its row count and titles
    // come from this list. Without application information the list is empty and the picker offers
    // only "Todas".
    addressStates = session.applicationInformation ? session.applicationInformation->addressStates
                                                   : QList<ApplicationInformation::AddressState>();
    provincePickerView->dataSource = this;
    provincePickerView->delegate = this;
    provincePickerView->reloadAllComponents();
    customerTable->dataSource = this;
    customerTable->delegate = this;
}

void CustomerSearchViewController::viewWillAppear()
{
    ViewController::viewWillAppear();
    // Searches on each appearance with whatever the fields hold. Opened with both starting texts
    // empty, the screen shows the message asking for criteria instead of a list.
    searchCustomers();
}

void CustomerSearchViewController::configureSearchFields()
{
    // The texts go in before the signals are connected, so filling them does not run the handlers.
    // Run this once per screen: a second call would connect every handler again.
    customerCodeTextField->setText(codeCustomer);
    customerNameTextField->setText(nameCustomer);
    for (RoundedUITextField *field : searchFields()) {
        field->installEventFilter(this);
        // Clearing a field with its button searches again with what is left.
        field->buttonAction = [this] { searchCustomers(); };
        connect(field, &QLineEdit::returnPressed, this, [this, field] { textFieldShouldReturn(field); });
        connect(field, &QLineEdit::textChanged, this, [this, field] { textFieldDidChangeSelection(field); });
        // Cursor moves go to the same handler as text changes, so one edit can run it more than
        // once; that is harmless because it changes nothing when the code fits.
        connect(field, &QLineEdit::cursorPositionChanged, this, [this, field] { textFieldDidChangeSelection(field); });
    }
}

bool CustomerSearchViewController::eventFilter(QObject *watched, QEvent *event)
{
    // QLineEdit has no signal for gaining focus, so it is caught here. The event is still passed
    // on to the base class, as the field needs it to start editing.
    if (event->type() == QEvent::FocusIn) {
        if (auto *field = qobject_cast<RoundedUITextField *>(watched))
            textFieldDidBeginEditing(field);
    }
    return ViewController::eventFilter(watched, event);
}

void CustomerSearchViewController::textFieldDidBeginEditing(QLineEdit *field)
{
    if (!qobject_cast<RoundedUITextField *>(field))
        return;
    // Compares the fields with the texts of the last search, so moving between fields searches
    // only after an edit. Type "123" in the code and click on the name: "123" differs from the
    // saved code and a search starts; click back and nothing differs. The province is not compared
    // because choosing one searches at once.
    if (customerCodeTextField->text() != customerCodeOld || customerNameTextField->text() != customerNameOld
        || customerZipTextField->text() != customerZipOld || cityTextField->text() != cityOld)
        searchCustomers();
}

void CustomerSearchViewController::textFieldDidChangeSelection(QLineEdit *field)
{
    if (!qobject_cast<RoundedUITextField *>(field))
        return;
    // Whichever field changed, it is the code that is checked. Pasting 12 characters leaves the
    // first 10; setText then runs this handler again, and it stops there because 10 is not over
    // the limit.
    const QString code = customerCodeTextField->text();
    if (!code.isEmpty() && code.size() > customerCodeLength)
        customerCodeTextField->setText(code.left(customerCodeLength));
}

// The result is the same for any field, and the connection in configureSearchFields does not use
// it.
bool CustomerSearchViewController::textFieldShouldReturn(QLineEdit *field)
{
    if (qobject_cast<RoundedUITextField *>(field))
        searchCustomers();
    return true;
}

void CustomerSearchViewController::closeModalAndGoBack()
{
    dismiss();
}

void CustomerSearchViewController::searchCustomers()
{
    // Row 0 is "Todas", so row n stands for state n - 1. With three states, row 3 reads index 2,
    // while row 0 or a row outside the list gives an empty province, which means no filter.
    const int provinceRow = provincePickerView->selectedRowInComponent(0);
    const QString province = provinceRow >= 1 && provinceRow <= addressStates.size()
                                 ? QString::number(addressStates.at(provinceRow - 1).id)
                                 : QString();
    veloView->show();
    // Saved before the checks below, so a search that stops early also counts as the last one:
    // after the offline alert, moving between fields does not repeat it, though Return still does.
    customerCodeOld = customerCodeTextField->text();
    customerNameOld = customerNameTextField->text();
    customerZipOld = customerZipTextField->text();
    cityOld = cityTextField->text();

    // With nothing to search by, the server is not asked. The list is emptied and the message set
    // before the reload, because the table reads both while it reloads.
    if (customerCodeOld.isEmpty() && customerNameOld.isEmpty() && customerZipOld.isEmpty() && cityOld.isEmpty()
        && province.isEmpty()) {
        veloView->hide();
        customers.clear();
        messageSearch = noCriteriaMessage;
        customerTable->reloadData();
        return;
    }
    // Offline, the previous results stay in the table and only the alert tells the person.
    if (!NetworkManager::isConnectedToNetwork()) {
        veloView->hide();
        Alerts::showOneButtonAlert(alerts(), this, QStringLiteral("Atención"),
                                   QStringLiteral("Sin conexión a internet."));
        return;
    }
    // Criteria left blank are sent as empty strings, not left out.
    const QVariantMap parameters{
        {QStringLiteral("orvo"), customerCodeOld},      {QStringLiteral("name"), customerNameOld},
        {QStringLiteral("zip"), customerZipOld},        {QStringLiteral("municipio"), cityOld},
        {QStringLiteral("address_state_id"), province},
    };
    QPointer<CustomerSearchViewController> self(this);
    // Each request remembers its own number. If request 4 answers after request 5 was sent, 4 no
    // longer matches the counter and is dropped with the veil still up, and 5 fills the table when
    // it arrives.
    const quint64 generation = ++m_searchGeneration;
    NetworkManager::shared().fetchCustomers(
        parameters,
        [self, generation](const QList<Customer> &found) {
            if (!self || generation != self->m_searchGeneration)
                return;
            self->veloView->hide();
            self->customers = found;
            // Set even when customers were found; it shows only if the list is empty.
            self->messageSearch = noMatchMessage;
            self->customerTable->reloadData();
        },
        [self, generation](const NetworkError &error, const std::optional<QStringList> &messages) {
            if (!self || generation != self->m_searchGeneration)
                return;
            // Failures split in two: a server response error is told in an alert and the list is
            // not touched, while any other replaces the list with the messages it brought, one per
            // line.
            const RequestErrorInfo info = requestErrorInfo(error);
            if (Alerts::isServerResponseError(info)) {
                Alerts::showRequestErrorAlert(self->alerts(), self, self->veloView, info, messages, false,
                                              QStringLiteral("Incidencia"));
                return;
            }
            self->messageSearch = messages ? messages->join(QLatin1Char('\n')) : QString();
            self->veloView->hide();
            self->customers.clear();
            self->customerTable->reloadData();
        });
}

int CustomerSearchViewController::numberOfComponents(PickerView *)
{
    return 1;
}

int CustomerSearchViewController::numberOfRowsInComponent(PickerView *picker, int)
{
    // One row more than there are provinces, for "Todas" at the top. This has to agree with
    // titleForRow and with the row arithmetic in searchCustomers.
    return picker == provincePickerView ? int(addressStates.size()) + 1 : 0;
}

QString CustomerSearchViewController::titleForRow(PickerView *picker, int row, int)
{
    if (picker != provincePickerView)
        return QStringLiteral("Nothing to show");
    if (row == 0)
        return allProvincesTitle;
    // The shift by one matches the extra first row; a row past the last province gets an empty
    // title.
    return row - 1 < addressStates.size() ? addressStates.at(row - 1).name : QString();
}

QWidget *CustomerSearchViewController::viewForRow(PickerView *picker, int row, int component, QWidget *reusing)
{
    // A label handed back by the picker is used again, and a new one is made only when there is
    // none or it is of another kind.
    auto *label = qobject_cast<QLabel *>(reusing);
    if (!label)
        label = SharedStyle::pickerRowLabel();
    label->setText(titleForRow(picker, row, component));
    return label;
}

void CustomerSearchViewController::didSelectRow(PickerView *picker, int, int)
{
    if (picker == provincePickerView)
        searchCustomers();
}

int CustomerSearchViewController::numberOfRowsInSection(TableView *table, int)
{
    if (table != customerTable)
        return 0;
    // An empty result still has one row, which carries messageSearch. Code that receives a row
    // must therefore check `customers` before using it as an index.
    return customers.isEmpty() ? 1 : int(customers.size());
}

TableViewCell *CustomerSearchViewController::cellForRowAt(TableView *table, const IndexPath &indexPath)
{
    // Has to mirror numberOfRowsInSection: with no customers the single row is the message cell.
    if (customers.isEmpty()) {
        auto *cell = qobject_cast<CustomerEmptyViewCell *>(
            table->dequeueReusableCell(CustomerEmptyViewCell::reuseIdentifier(), indexPath));
        if (cell)
            cell->messageLabel->setText(messageSearch);
        return cell;
    }
    auto *cell = qobject_cast<CustomerViewCell *>(
        table->dequeueReusableCell(CustomerViewCell::reuseIdentifier(), indexPath));
    if (!cell || indexPath.row >= customers.size())
        return cell;
    const Customer &customer = customers.at(indexPath.row);
    ViewTags::setTag(cell, indexPath.row);
    cell->delegate = this;
    // Cells are reused, so every label is written each time, with an empty text for a missing
    // value; otherwise the previous customer's data would remain.
    cell->customerCodeLabel->setText(customer.orvo.value_or(QString()));
    cell->customerNameButton->setText(customer.name);
    // The palette is copied, changed and set back, so only the text colour differs from the
    // label's own.
    QPalette nameColours = cell->customerNameButton->palette();
    nameColours.setColor(QPalette::WindowText, SharedStyle::highlightGreen());
    cell->customerNameButton->setPalette(nameColours);
    cell->customerZipLabel->setText(customer.placePostalCode.value_or(QString()));
    cell->cityLabel->setText(customer.placeLocality.value_or(QString()));
    cell->provinceLabel->setText(customer.placeProvinceName.value_or(QString()));
    // An absent flag reads as "No", the same as false.
    cell->managedByMeLabel->setText(customer.managedByMe.value_or(false) ? QStringLiteral("Si") : QStringLiteral("No"));
    return cell;
}

void CustomerSearchViewController::didSelectRowAt(TableView *table, const IndexPath &indexPath)
{
    // Keeps a tap on the message row from counting as a choice, since row 0 exists there without a
    // customer behind it.
    if (table != customerTable || customers.isEmpty() || indexPath.row >= customers.size())
        return;
    const Customer &customer = customers.at(indexPath.row);
    // A customer without identifier cannot be loaded by the form: it is not reported.
    if (delegate && customer.id)
        delegate->didSelectCustomer(*customer.id);
    // Runs after the delegate has been told, and also when nothing was reported, so a tap on a
    // customer always closes the search.
    dismiss();
}
