/*
 * Builds the point-of-sale part of an order form and fills its address from the device's location.
 * The constructor creates the widgets in order of entry and places them through one of two
 * layouts, so the rest of the class works the same for the three arrangements. The customer code's
 * caption and notice stay blank until applyCustomerCodeRules gives them their text. The location
 * path runs from locateDevice through the manager's handler to handlePlacemark, which asks the
 * person before it writes to the fields. Answers arrive later, so the callbacks hold a QPointer to
 * the block and do nothing once it is gone.
 */
#include "app/shared/CustomerBlock.h"

#include "app/location/ReverseLocationManager.h"
#include "app/kit/RoundedUITextField.h"
#include "app/kit/SharedStyle.h"
#include "core/base/LoginResult.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/ViewController.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Tags follow the order in which fields are created, not where they are laid out. With firstTag 10
// the code takes 10 and the name 11, and nextTag() gives 12; with contact and address the postal
// code takes 17 and nextTag() gives 18. Moving a field() call therefore renumbers the fields after
// it.
CustomerBlock::CustomerBlock(Fields fields, Arrangement arrangement, int firstTag, QWidget *parent)
    : QWidget(parent), m_nextTag(firstTag)
{
    setObjectName(QStringLiteral("customerBlock"));
    // Exactly one of column and grid is set, and the code below tests which one to know the
    // arrangement.
    QVBoxLayout *column = nullptr;
    QGridLayout *grid = nullptr;
    int gridRow = 0;
    if (arrangement == Arrangement::grid) {
        grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setColumnStretch(1, 1);
    } else {
        column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
    }
    // Captures grid by value, so it has to be defined after the grid is chosen. Outside the grid
    // each line is a layout of its own, and the shared minimum width is what makes the captions
    // line up; a grid column does that by itself.
    const auto caption = [this, grid](const QString &text, const QString &name) {
        auto *label = new QLabel(text, this);
        label->setObjectName(name);
        if (!grid)
            label->setMinimumWidth(SharedStyle::formCaptionWidth);
        return label;
    };
    const auto field = [this](const QString &name) { return makeFormField(this, name, m_nextTag++); };
    // A field beside its caption.
    const auto captioned = [&](QLabel *label, QWidget *input) {
        // Caption and field share a row: gridRow moves on only after the field is placed, and the
        // field spans columns 1 and 2 so that it also runs under the search button.
        if (grid) {
            grid->addWidget(label, gridRow, 0);
            grid->addWidget(input, gridRow++, 1, 1, 2);
            return;
        }
        auto *line = new QHBoxLayout;
        line->addWidget(label);
        line->addWidget(input, 1);
        column->addLayout(line);
    };

    orvoLabel = new QLabel(this);
    orvoLabel->setObjectName(QStringLiteral("orvoLabel"));
    orvoTextField = field(QStringLiteral("orvoTextField"));
    searchCustomersButton = new QPushButton(QStringLiteral("Buscar cliente"), this);
    searchCustomersButton->setObjectName(QStringLiteral("searchCustomersButton"));
    orvoAviseLabel = new QLabel(this);
    orvoAviseLabel->setObjectName(QStringLiteral("orvoAviseLabel"));
    orvoAviseLabel->setWordWrap(true);
    switch (arrangement) {
    case Arrangement::stacked:
        for (QWidget *widget : std::initializer_list<QWidget *>{orvoLabel, orvoTextField, searchCustomersButton, orvoAviseLabel})
            column->addWidget(widget);
        break;
    case Arrangement::lined: {
        // This caption is not made by caption(), so it needs the column width set here to line up
        // with the ones below.
        orvoLabel->setMinimumWidth(SharedStyle::formCaptionWidth);
        auto *line = new QHBoxLayout;
        line->addWidget(orvoLabel);
        line->addWidget(orvoTextField, 1);
        line->addWidget(searchCustomersButton);
        column->addLayout(line);
        column->addWidget(orvoAviseLabel);
        break;
    }
    case Arrangement::grid:
        // The code's line fills row 0 and the notice row 1, starting under the field, so the
        // establishment's name lands on row 2.
        grid->addWidget(orvoLabel, gridRow, 0);
        grid->addWidget(orvoTextField, gridRow, 1);
        grid->addWidget(searchCustomersButton, gridRow++, 2);
        grid->addWidget(orvoAviseLabel, gridRow++, 1, 1, 2);
        break;
    }

    establishmentNameLabel = caption(QStringLiteral("Nombre del establecimiento"), QStringLiteral("establishmentNameLabel"));
    establishmentNameTextField = field(QStringLiteral("establishmentNameTextField"));
    captioned(establishmentNameLabel, establishmentNameTextField);
    // The short form ends here: the contact, address and button pointers keep their null from the
    // header, which textFields() relies on.
    if (fields == Fields::codeAndName)
        return;

    contactNameTextField = field(QStringLiteral("contactNameTextField"));
    captioned(caption(QStringLiteral("Persona de contacto"), QStringLiteral("contactNameLabel")), contactNameTextField);
    contactEmailTextField = field(QStringLiteral("contactEmailTextField"));
    captioned(caption(QStringLiteral("Email"), QStringLiteral("contactEmailLabel")), contactEmailTextField);
    contactTelephoneTextField = field(QStringLiteral("contactTelephoneTextField"));
    captioned(caption(QStringLiteral("Teléfono"), QStringLiteral("contactTelephoneLabel")), contactTelephoneTextField);

    locateDeviceButton = new QPushButton(QStringLiteral("Usar mi ubicación"), this);
    locateDeviceButton->setObjectName(QStringLiteral("locateDeviceButton"));
    // The arrangement is told apart in two steps: past the stacked case, a column can only mean
    // the lined one, and what remains is the grid, where the button spans the three columns.
    if (arrangement == Arrangement::stacked)
        column->addWidget(locateDeviceButton);
    else if (column)
        column->addWidget(locateDeviceButton, 0, Qt::AlignLeft);
    else
        grid->addWidget(locateDeviceButton, gridRow++, 0, 1, 3, Qt::AlignLeft);
    provinceTextField = field(QStringLiteral("provinceTextField"));
    captioned(caption(QStringLiteral("Provincia"), QStringLiteral("provinceLabel")), provinceTextField);
    municipalityTextField = field(QStringLiteral("municipalityTextField"));
    captioned(caption(QStringLiteral("Municipio"), QStringLiteral("municipalityLabel")), municipalityTextField);
    postalCodeTextField = field(QStringLiteral("postalCodeTextField"));
    captioned(caption(QStringLiteral("Código postal"), QStringLiteral("postalCodeLabel")), postalCodeTextField);
    connect(locateDeviceButton, &QPushButton::clicked, this, [this] { locateDevice(); });
}

CustomerBlock::~CustomerBlock() = default;

// Lists the fields in the same order as their tags and leaves out the null ones, so a block with
// code and name only gives two fields and a full one eight.
QList<RoundedUITextField *> CustomerBlock::textFields() const
{
    QList<RoundedUITextField *> fields;
    for (RoundedUITextField *field : {orvoTextField, establishmentNameTextField, contactNameTextField,
                                      contactEmailTextField, contactTelephoneTextField, provinceTextField,
                                      municipalityTextField, postalCodeTextField}) {
        if (field)
            fields.append(field);
    }
    return fields;
}

// The two flags are read separately, so a code can be blocked and required at once: the field is
// then grey and disabled while the caption still carries its asterisk. The value of `records`
// shows only in the required notice, where it replaces %1.
void CustomerBlock::applyCustomerCodeRules(const LoginResult *login, const QString &records)
{
    const bool blocked = login && login->customerCodeBlocked.value_or(false);
    const bool required = login && login->customerCodeRequired.value_or(false);
    if (blocked) {
        orvoTextField->setEnabled(false);
        orvoTextField->setBackgroundColor(QColor(142, 142, 147));
    }
    orvoLabel->setText(required ? QStringLiteral("Código cliente*") : QStringLiteral("Código cliente"));
    orvoAviseLabel->setText(required ? QStringLiteral("Si no introduces el código cliente REAL del PdV, los datos del "
                                                      "cliente y de sus %1 no se volcarán correctamente provocando "
                                                      "errores. Por favor, asegúrate antes de cursar el pedido.")
                                           .arg(records)
                                     : QStringLiteral("Si no conoces el código cliente, no lo informes."));
}

// --- the address from the device's location ------------------------------------------------

ReverseLocationManager *CustomerBlock::locationManager()
{
    // The block is the manager's parent, so Qt deletes it along with the block. If it is deleted
    // earlier the QPointer turns null and the next call makes another.
    if (!m_locationManager)
        m_locationManager = new ReverseLocationManager(this);
    return m_locationManager;
}

// Climbs from the parent and stops at the nearest ViewController, so a form inside another screen
// gets the alert over itself. Without such an ancestor the top-level window is used.
QWidget *CustomerBlock::alertScreen()
{
    for (QWidget *widget = parentWidget(); widget; widget = widget->parentWidget()) {
        if (qobject_cast<ViewController *>(widget))
            return widget;
    }
    return window();
}

void CustomerBlock::setWaiting(bool waiting)
{
    // The hook is optional, and calling an empty std::function would throw.
    if (showWaiting)
        showWaiting(waiting);
}

// Needs a block built with contact and address, because an accepted location is written straight
// into those fields.
void CustomerBlock::locateDevice()
{
    setWaiting(true);
    ReverseLocationManager *manager = locationManager();
    QPointer<CustomerBlock> self(this);
    // Each request installs the handler anew.
    manager->onReverseHandler = [self](const std::optional<Placemark> &placemark,
                                       const std::optional<LocationError> &error) {
        if (self)
            self->handlePlacemark(placemark, error);
    };
    // The handler is in place before the request starts, so an early answer finds it. A false
    // result is treated as an answer that will not come, so the waiting sign is taken down here
    // instead of in handlePlacemark.
    if (!manager->requestCurrentPlacemark()) {
        setWaiting(false);
        Alerts::showOneButtonAlert(AlertPresenter::shared(), alertScreen(), std::nullopt,
                                   QStringLiteral("No se puede utilizar la ubicación, está deshabilitada."));
    }
}

void CustomerBlock::handlePlacemark(const std::optional<Placemark> &placemark, const std::optional<LocationError> &error)
{
    // Comes before every exit, so the form stops waiting whatever the answer. After a retry no
    // setWaiting(true) went before it, so showWaiting has to accept a second false in a row.
    setWaiting(false);
    if (error) {
        const QString title = QStringLiteral("Error");
        const QString message =
            QStringLiteral("No se ha podido obtener la localización. Habilite los permisos de ubicación para la app.");
        if (locationFailure == LocationFailure::tell) {
            Alerts::showOneButtonAlert(AlertPresenter::shared(), alertScreen(), title, message);
            return;
        }
        QPointer<CustomerBlock> self(this);
        // "Reintentar" is the button that answers with cancelButtonIndex, so that index means
        // going on, not giving up.
        AlertPresenter::shared().showAlert(alertScreen(), title, message, QStringLiteral("Reintentar"), std::nullopt,
                                           {QStringLiteral("Cancelar")}, [self](const AlertTap &tap) {
                                               // Asking again keeps the handler in place and shows no veil.
                                               if (self && tap.buttonIndex == AlertPresenter::cancelButtonIndex)
                                                   self->locationManager()->requestCurrentPlacemark();
                                           });
        return;
    }
    // With neither an error nor a place there is nothing to propose, and the request ends without
    // an alert.
    if (!placemark)
        return;
    // A missing part is proposed (and filled) as empty: the person sees it and decides.
    const auto part = [&](const QString &key) { return placemark->addressDictionary.value(key).toString(); };
    // The three parts are copied into strings because the alert is answered after this method has
    // returned, when the placemark reference may no longer be valid.
    const QString zip = part(Placemark::zipKey);
    const QString state = part(Placemark::stateKey);
    const QString city = part(Placemark::cityKey);
    QPointer<CustomerBlock> self(this);
    // The text reads postal code, province, town, such as "28013, Madrid, Madrid"; without a
    // postal code it becomes ", Madrid, Madrid".
    AlertPresenter::shared().showAlert(alertScreen(), QStringLiteral("¿Desea utilizar la siguiente ubicación?"),
                                       QStringList{zip, state, city}.join(QStringLiteral(", ")), QStringLiteral("Sí"),
                                       std::nullopt, {QStringLiteral("No")},
                                       [self, zip, state, city](const AlertTap &tap) {
                                           // As in the retry alert, cancelButtonIndex is the
                                           // affirmative button, here "Sí". Other answers leave
                                           // the fields as the person had them.
                                           if (!self || tap.buttonIndex != AlertPresenter::cancelButtonIndex)
                                               return;
                                           self->postalCodeTextField->setText(zip);
                                           self->provinceTextField->setText(state);
                                           self->municipalityTextField->setText(city);
                                       });
}
