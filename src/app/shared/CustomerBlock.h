#pragma once

#include "platform/location/LocationTypes.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

struct LoginResult;
class QLabel;
class QPushButton;
class ReverseLocationManager;
class RoundedUITextField;

// The point of sale on an order form: its customer code, with the button that opens the
// customer search and the notice under it, the establishment's name and, where the form
// asks for them, the contact and the address, with the button that fills the address
// from where the device stands. Every form lays these out alike and fills the address the
// same way; what a customer found in the search fills is the form's own.
class CustomerBlock : public QWidget {
    Q_OBJECT
public:
    enum class Fields { codeAndName, withContactAndAddress };
    // How the form has always laid the block out.
    enum class Arrangement {
        // The code's caption, field, search button and notice one under another; every other
        // field beside its caption in the form's caption column; the location button across.
        stacked,
        // The code's caption, field and search button on one line, the notice under them;
        // every other field beside its caption in the caption column; the location button
        // at its own width.
        lined,
        // One grid: the captions take the width they need, the search button ends the code's
        // line and the notice and the other fields span the field and button columns.
        grid,
    };

    // The text fields take consecutive tags from `firstTag` in the order of entry.
    CustomerBlock(Fields fields, Arrangement arrangement, int firstTag, QWidget *parent = nullptr);
    ~CustomerBlock() override;

    QLabel *orvoLabel = nullptr;
    RoundedUITextField *orvoTextField = nullptr;
    QPushButton *searchCustomersButton = nullptr;
    QLabel *orvoAviseLabel = nullptr;
    QLabel *establishmentNameLabel = nullptr;
    RoundedUITextField *establishmentNameTextField = nullptr;
    // With the contact and the address only (null otherwise).
    RoundedUITextField *contactNameTextField = nullptr;
    RoundedUITextField *contactEmailTextField = nullptr;
    RoundedUITextField *contactTelephoneTextField = nullptr;
    QPushButton *locateDeviceButton = nullptr;
    RoundedUITextField *provinceTextField = nullptr;
    RoundedUITextField *municipalityTextField = nullptr;
    RoundedUITextField *postalCodeTextField = nullptr;

    // The text fields in their order of entry, and the tag the form's next field takes.
    QList<RoundedUITextField *> textFields() const;
    int nextTag() const { return m_nextTag; }

    // The login answer's rules for the customer code (an absent answer or flag counts as
    // off): a blocked code cannot be typed and its field turns grey; a required one gets
    // "Código cliente*" and the notice that a wrong code spoils the customer's `records`
    // ("cartas", "pedidos").
    void applyCustomerCodeRules(const LoginResult *login, const QString &records);

    // The address from the device's location: the form shows it waits (its own veil, or
    // the menu's) while the device is located; a location that fails is offered again or
    // only told.
    enum class LocationFailure { tell, offerRetry };
    std::function<void(bool waiting)> showWaiting;
    LocationFailure locationFailure = LocationFailure::tell;

    // Made on first use and kept while the block lives.
    ReverseLocationManager *locationManager();
    // Locates the device and, once the person accepts the address found, fills the postal
    // code, province and municipality (the location button's action).
    void locateDevice();

private:
    void handlePlacemark(const std::optional<Placemark> &placemark, const std::optional<LocationError> &error);
    void setWaiting(bool waiting);
    // The screen the block's alerts stand over.
    QWidget *alertScreen();

    int m_nextTag = 0;
    QPointer<ReverseLocationManager> m_locationManager;
};
