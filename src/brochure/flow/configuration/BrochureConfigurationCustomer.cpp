// The configuration form's fill-in from the customer found by the search.
#include "brochure/flow/configuration/BrochureConfigurationViewController.h"

#include "app/shared/RequestErrors.h"
#include "session/NetworkManager.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

// The form changes only when a customer is found. No connection, an unknown customer and a failed
// request each end in an alert and leave the fields as they were.
void BrochureConfigurationViewController::didSelectCustomer(qint64 identifier)
{
    if (!NetworkManager::isConnectedToNetwork()) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Error"),
                                   NetworkMessages::noConnectionText);
        return;
    }
    QPointer<BrochureConfigurationViewController> self(this);
    CustomerSearchViewController::lookUpChosenCustomer(
        this, identifier,
        [self](const std::optional<Customer> &found) {
            if (!found) {
                Alerts::showOneButtonAlert(AlertPresenter::shared(), self, QStringLiteral("Información"),
                                           CustomerSearchViewController::customerNotFoundMessage, QStringLiteral("Ok"));
                return;
            }
            self->fillFromCustomer(*found);
        },
        [self](const NetworkError &error, const std::optional<QStringList> &messages) {
            Alerts::showRequestErrorAlert(AlertPresenter::shared(), self, nullptr, requestErrorInfo(error), messages,
                                          true, QStringLiteral("Incidencia"));
        });
}

// Overwrites every field listed here, and an absent value empties its field, so no text of the
// customer shown before stays beside the new one. The order itself is not touched: it gets these
// values when saveSelectionsToOrder reads the form back.
void BrochureConfigurationViewController::fillFromCustomer(const Customer &customer)
{
    const auto text = [](const std::optional<QString> &value) { return value.value_or(QString()); };
    customerBlock->orvoTextField->setText(text(customer.orvo));
    customerBlock->establishmentNameTextField->setText(customer.name);
    customerBlock->contactNameTextField->setText(text(customer.contact));
    customerBlock->contactEmailTextField->setText(text(customer.email));
    customerBlock->contactTelephoneTextField->setText(text(customer.telephone));
    customerBlock->provinceTextField->setText(text(customer.placeProvinceName));
    customerBlock->municipalityTextField->setText(text(customer.placeLocality));
    customerBlock->postalCodeTextField->setText(text(customer.placePostalCode));
    localPhoneTextField->setText(text(customer.localPhone));
    webSiteTextField->setText(text(customer.url));
    facebookTextField->setText(text(customer.facebook));
    twitterTextField->setText(text(customer.twitter));
    instagramTextField->setText(text(customer.instagram));
    firstFreeTextField->setText(text(customer.freeText1));
    secondFreeTextField->setText(text(customer.freeText2));
    thirdFreeTextField->setText(text(customer.freeText3));

    showLogoOf(customer.imageLogo);
    // Asked after showLogoOf, because the controls follow the picture the form now holds and not
    // the mere presence of a logo text in the record.
    if (!logoPicture().isNull())
        showLogoControls(false, true, false);
    else
        showLogoControls(true, false, true);

    // The priorities have no field in the form, so these members carry them to the next
    // saveSelectionsToOrder. Left out, that save would store the former customer's priorities
    // under the new customer's name.
    priorityBrandIdentifiers = customer.priorityBrandIdentifiers;
    priorityProductIdentifiers = customer.priorityProductIdentifiers;
}
