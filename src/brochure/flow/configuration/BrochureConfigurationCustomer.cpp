// The configuration form's two fill-ins: the customer found by the search, and the
// address where the device stands.
#include "app/shared/RequestErrors.h"
#include "brochure/flow/configuration/BrochureConfigurationViewController.h"

#include "app/location/ReverseLocationManager.h"
#include "core/AppNotifications.h"
#include "core/NetworkManager.h"
#include "model/brochure/CustomerLogo.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

std::pair<QString, QString> BrochureConfigurationViewController::customerSearchPrefill() const
{
    return {orvoTextField->text(), establishmentNameTextField->text()};
}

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

void BrochureConfigurationViewController::fillFromCustomer(const Customer &customer)
{
    const auto text = [](const std::optional<QString> &value) { return value.value_or(QString()); };
    orvoTextField->setText(text(customer.orvo));
    establishmentNameTextField->setText(customer.name);
    contactNameTextField->setText(text(customer.contact));
    contactEmailTextField->setText(text(customer.email));
    contactTelephoneTextField->setText(text(customer.telephone));
    provinceTextField->setText(text(customer.placeProvinceName));
    municipalityTextField->setText(text(customer.placeLocality));
    postalCodeTextField->setText(text(customer.placePostalCode));
    localPhoneTextField->setText(text(customer.localPhone));
    webSiteTextField->setText(text(customer.url));
    facebookTextField->setText(text(customer.facebook));
    twitterTextField->setText(text(customer.twitter));
    instagramTextField->setText(text(customer.instagram));
    firstFreeTextField->setText(text(customer.freeText1));
    secondFreeTextField->setText(text(customer.freeText2));
    thirdFreeTextField->setText(text(customer.freeText3));

    std::optional<QImage> logo;
    if (customer.imageLogo && !customer.imageLogo->isEmpty())
        logo = customerLogoImage(*customer.imageLogo);
    setLogoPicture(logo);
    if (logo)
        showLogoControls(false, true, false);
    else
        showLogoControls(true, false, true);

    priorityBrandIdentifiers = customer.priorityBrandIdentifiers;
    priorityProductIdentifiers = customer.priorityProductIdentifiers;
}

ReverseLocationManager *BrochureConfigurationViewController::locationManager()
{
    if (!m_locationManager)
        m_locationManager = new ReverseLocationManager(this);
    return m_locationManager;
}

void BrochureConfigurationViewController::locateDeviceAndFillFields()
{
    AppNotification::postVisibilityVeilView(true);
    ReverseLocationManager *manager = locationManager();
    QPointer<BrochureConfigurationViewController> self(this);
    manager->onReverseHandler = [self](const std::optional<Placemark> &placemark,
                                       const std::optional<LocationError> &error) {
        if (self)
            self->handlePlacemark(placemark, error);
        else
            AppNotification::postVisibilityVeilView(false);
    };
    if (!manager->requestCurrentPlacemark()) {
        AppNotification::postVisibilityVeilView(false);
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, std::nullopt,
                                   QStringLiteral("No se puede utilizar la ubicación, está deshabilitada."));
    }
}

void BrochureConfigurationViewController::handlePlacemark(const std::optional<Placemark> &placemark,
                                                          const std::optional<LocationError> &error)
{
    AppNotification::postVisibilityVeilView(false);
    if (error) {
        QPointer<BrochureConfigurationViewController> self(this);
        AlertPresenter::shared().showAlert(
            this, QStringLiteral("Error"),
            QStringLiteral("No se ha podido obtener la localización. Habilite los permisos de ubicación para la app."),
            QStringLiteral("Reintentar"), std::nullopt, {QStringLiteral("Cancelar")}, [self](const AlertTap &tap) {
                // Asking again keeps the handler in place and shows no veil.
                if (self && tap.buttonIndex == AlertPresenter::cancelButtonIndex)
                    self->locationManager()->requestCurrentPlacemark();
            });
        return;
    }
    if (!placemark)
        return;
    // A missing part is proposed as empty: the user sees the proposal and decides.
    const auto part = [&](const QString &key) { return placemark->addressDictionary.value(key).toString(); };
    const QString zip = part(Placemark::zipKey);
    const QString state = part(Placemark::stateKey);
    const QString city = part(Placemark::cityKey);
    QPointer<BrochureConfigurationViewController> self(this);
    AlertPresenter::shared().showAlert(this, QStringLiteral("¿Desea utilizar la siguiente ubicación?"),
                                       QStringList{zip, state, city}.join(QStringLiteral(", ")), QStringLiteral("Sí"),
                                       std::nullopt, {QStringLiteral("No")}, [self, zip, state, city](const AlertTap &tap) {
                                           if (!self || tap.buttonIndex != AlertPresenter::cancelButtonIndex)
                                               return;
                                           self->postalCodeTextField->setText(zip);
                                           self->provinceTextField->setText(state);
                                           self->municipalityTextField->setText(city);
                                       });
}
