// The road from a row's guidance button to the recommended prices: the place (the
// device's location once confirmed, a typed address picked among the server's matches,
// or none), the request, and the price assistant with the answer. The menu's veil
// covers the screen while a request runs and goes whenever the road waits for the user.
#include "brochure/prices/pricesetter/BrochurePriceSetterViewController.h"

#include "app/location/ReverseLocationManager.h"
#include "app/shared/RequestErrors.h"
#include "core/AppNotifications.h"
#include "core/NetworkManager.h"
#include "core/SearchMapsResponse.h"
#include "model/brochure/PriceRecommendationResponse.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"

namespace {
// Leads from a chosen row to the price assistant through a chain of alerts and requests that
// answer later. startPriceRecommendation stores the product and asks for the device's place; the
// user then confirms it, types an address or goes without one, and each of these ways ends in
// requestPriceRecommendation. A postal code and a locality are what is passed on, both empty when
// no place is used. The callbacks hold the screen through a QPointer, as it may be gone when they
// run. The veil is raised before a request and lowered in its answer, even if the screen no longer
// exists.
const QString noConnection = NetworkMessages::noConnectionText;

void showVeil(bool show)
{
    AppNotification::postVisibilityVeilView(show);
}
}

// Creates the manager at first use and keeps it, so a retry finds the handler that
// startPriceRecommendation set on the same object.
ReverseLocationManager *BrochurePriceSetterViewController::locationManager()
{
    if (!m_locationManager)
        m_locationManager = new ReverseLocationManager(this);
    return m_locationManager;
}

void BrochurePriceSetterViewController::showPriceRecommendation(int row)
{
    startPriceRecommendation(row);
}

void BrochurePriceSetterViewController::startPriceRecommendation(int row)
{
    if (!productsPerBrandsSelected || row < 0 || row >= productsPerBrandsSelected->size())
        return;
    // Kept in a member because the request is sent several alerts later, when the row number is no
    // longer at hand.
    selectedProductIdentifier = productsPerBrandsSelected->at(row).productIdentifier;
    showVeil(true);
    ReverseLocationManager *manager = locationManager();
    QPointer<BrochurePriceSetterViewController> self(this);
    // Set before the placemark is requested, so the answer finds it in place. If the screen has
    // gone, the handler still lowers the veil, which is posted as an app notification and would
    // otherwise stay up.
    manager->onReverseHandler = [self](const std::optional<Placemark> &placemark,
                                       const std::optional<LocationError> &error) {
        if (self)
            self->handleLocation(placemark, error);
        else
            showVeil(false);
    };
    // A false result means the request did not start, so the veil is lowered here instead of in
    // the handler.
    if (!manager->requestCurrentPlacemark()) {
        showVeil(false);
        // Without a position the guidance still works: the place can be typed (its
        // search needs no position) or left out, as in the confirmation of a found place.
        AlertPresenter::shared().present(
            this, Alert{Alert::Style::Alert, std::nullopt,
                        QStringLiteral("No se puede utilizar la ubicación, está deshabilitada."),
                        {AlertAction{QStringLiteral("Aceptar"), AlertActionStyle::Cancel, {}},
                         AlertAction{QStringLiteral("Especificar"), AlertActionStyle::Default,
                                     [self](const AlertResponse &) {
                                         if (self)
                                             self->askForAddress();
                                     }},
                         AlertAction{QStringLiteral("No"), AlertActionStyle::Default,
                                     [self](const AlertResponse &) {
                                         // Takes the same path as "No" in the confirmation of a
                                         // found place: the index after firstOtherButtonIndex
                                         // matches neither branch of handleLocationChoice, so the
                                         // empty Placemark is not read and the request goes out
                                         // with no code or locality.
                                         if (self)
                                             self->handleLocationChoice(AlertPresenter::firstOtherButtonIndex + 1,
                                                                        Placemark{});
                                     }}},
                        {}});
    }
}

QString BrochurePriceSetterViewController::placemarkDescription(const Placemark &placemark)
{
    // The place the person confirms is the one that is sent: code and locality both.
    const QString code = placemark.postalCode().value_or(QString());
    const QString locality = placemark.locality().value_or(QString());
    if (code.isEmpty())
        return locality;
    // Code 28001 with locality Madrid reads "28001, Madrid"; if one is missing the other stands
    // alone, without the comma.
    return locality.isEmpty() ? code : code + QStringLiteral(", ") + locality;
}

void BrochurePriceSetterViewController::handleLocation(const std::optional<Placemark> &placemark,
                                                       const std::optional<LocationError> &error)
{
    showVeil(false);
    QPointer<BrochurePriceSetterViewController> self(this);
    if (error) {
        // "Reintentar" is passed in the cancel place, so here cancelButtonIndex means "try again",
        // which is what retryLocation tests for. "Cancelar" is an ordinary extra button and ends
        // the road.
        AlertPresenter::shared().showAlert(
            this, QStringLiteral("Error"),
            QStringLiteral("No se ha podido obtener la localización. Habilite los permisos de ubicación para la app."),
            QStringLiteral("Reintentar"), std::nullopt, {QStringLiteral("Cancelar")},
            [self](const AlertTap &tap) {
                if (self)
                    self->retryLocation(tap.buttonIndex);
            });
        return;
    }
    // Neither an error nor a place: the road ends without a message, with the veil already down.
    if (!placemark)
        return;
    const Placemark place = *placemark;
    // "Sí" holds the cancel place, "Especificar" is the first other button and "No" the one after
    // it. handleLocationChoice depends on this order, so the titles cannot be rearranged without
    // changing it too.
    AlertPresenter::shared().showAlert(
        this, QStringLiteral("¿Desea utilizar la siguiente ubicación?"), placemarkDescription(place),
        QStringLiteral("Sí"), std::nullopt, {QStringLiteral("Especificar"), QStringLiteral("No")},
        [self, place](const AlertTap &tap) {
            if (self)
                self->handleLocationChoice(tap.buttonIndex, place);
        });
}

void BrochurePriceSetterViewController::retryLocation(int buttonIndex)
{
    // Asking again keeps the handler in place and runs without the veil.
    if (buttonIndex == AlertPresenter::cancelButtonIndex)
        locationManager()->requestCurrentPlacemark();
}

// Turns the answer into the place to send: "Sí" takes it from the placemark, "Especificar" leaves
// for the address form, and another index keeps both texts empty. The connection is tested after
// the address branch because searchAddress makes its own test.
void BrochurePriceSetterViewController::handleLocationChoice(int buttonIndex, const Placemark &placemark)
{
    QString postalCode;
    QString locality;
    if (buttonIndex == AlertPresenter::cancelButtonIndex) {
        postalCode = placemark.postalCode().value_or(QString());
        locality = placemark.locality().value_or(QString());
    } else if (buttonIndex == AlertPresenter::firstOtherButtonIndex) {
        askForAddress();
        return;
    }
    if (!NetworkManager::isConnectedToNetwork()) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Error"), noConnection);
        return;
    }
    requestPriceRecommendation(postalCode, locality);
}

void BrochurePriceSetterViewController::askForAddress()
{
    QPointer<BrochurePriceSetterViewController> self(this);
    Alerts::showTextInputAlert(AlertPresenter::shared(), this, std::nullopt,
                               QStringLiteral("Indique la dirección completa (incluyendo número)"),
                               QStringLiteral("Usar"),
                               [self](const QString &address) {
                                   if (self)
                                       self->searchAddress(address);
                               },
                               QStringLiteral("Cancelar"));
}

void BrochurePriceSetterViewController::searchAddress(const QString &address)
{
    if (!NetworkManager::isConnectedToNetwork()) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Error"), noConnection);
        return;
    }
    // Raised only after the connection test, as the early return above has no callback that would
    // lower it again.
    showVeil(true);
    QPointer<BrochurePriceSetterViewController> self(this);
    NetworkManager::shared().searchAddress(
        address,
        [self](const SearchMapsResponse &answer) {
            // Lowered before the options appear, since the sheet waits for the user.
            showVeil(false);
            if (self)
                self->showAddressOptions(answer.addresses);
        },
        [self](const NetworkError &error, const std::optional<QStringList> &messages) {
            showVeil(false);
            if (!self)
                return;
            Alerts::showRequestErrorAlert(
                AlertPresenter::shared(), self, nullptr, requestErrorInfo(error), messages, true,
                QStringLiteral("No se puede obtener una lista de  ubicaciones a partir de la dirección."));
        });
}

void BrochurePriceSetterViewController::showAddressOptions(const QList<SearchMapsResponse::Address> &addresses)
{
    Alert sheet;
    sheet.style = Alert::Style::ActionSheet;
    sheet.title = QStringLiteral("Seleccione la opción más aproximada");
    QPointer<BrochurePriceSetterViewController> self(this);
    // One button for each match, each holding its own copy of the address, because the list
    // belongs to an answer that may be gone when the user taps. With no matches the sheet has only
    // "Cancelar".
    for (const SearchMapsResponse::Address &address : addresses) {
        sheet.actions.append(AlertAction{address.fullAddress, AlertActionStyle::Default,
                                         [self, address](const AlertResponse &) {
                                             if (self)
                                                 self->useAddressOption(address);
                                         }});
    }
    sheet.actions.append(AlertAction{QStringLiteral("Cancelar"), AlertActionStyle::Cancel, {}});
    AlertPresenter::shared().present(this, sheet);
}

void BrochurePriceSetterViewController::useAddressOption(const SearchMapsResponse::Address &address)
{
    // Tested again although the search has just succeeded: the connection can be lost while the
    // sheet is open.
    if (!NetworkManager::isConnectedToNetwork()) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Error"), noConnection);
        return;
    }
    // A match without a zip or city is still used, with an empty text in its place.
    requestPriceRecommendation(address.zip.value_or(QString()), address.city.value_or(QString()));
}

void BrochurePriceSetterViewController::requestPriceRecommendation(const QString &postalCode, const QString &locality)
{
    // The product comes from startPriceRecommendation; without it there is nothing to ask for, and
    // returning here comes before the veil is raised.
    if (!selectedProductIdentifier)
        return;
    showVeil(true);
    QPointer<BrochurePriceSetterViewController> self(this);
    NetworkManager::shared().fetchPriceRecommendation(
        *selectedProductIdentifier, postalCode, locality,
        [self](const PriceRecommendationResponse &answer) {
            showVeil(false);
            if (!self)
                return;
            // Stored before the segue, so the answer is already in the screen when the move to the
            // assistant begins.
            self->priceRecommendations = answer;
            self->performSegue(rawValue(SegueIdentifier::showPriceAssistant), self);
        },
        [self](const NetworkError &error, const std::optional<QStringList> &messages) {
            if (self)
                Alerts::showRequestErrorAlert(AlertPresenter::shared(), self, nullptr, requestErrorInfo(error),
                                              messages, true,
                                              QStringLiteral("No se han podido obtener respuesta del servicio tarifaguia."));
            showVeil(false);
        });
}
