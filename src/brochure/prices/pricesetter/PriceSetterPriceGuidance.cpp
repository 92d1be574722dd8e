/*
 * Leads from a product to its recommended prices through a chain of alerts and requests, each step
 * starting the next from its callback. The chain opens with the device's location, may turn to a
 * typed address and a sheet of matches, and every branch that goes on to the service ends in
 * requestPriceRecommendation. The chosen product is kept in selectedProductIdentifier throughout,
 * while postal code and locality travel as arguments. Callbacks hold a QPointer to this object,
 * because an answer can come after the screen has gone.
 */
#include "brochure/prices/pricesetter/PriceSetterPriceGuidance.h"

#include "app/location/ReverseLocationManager.h"
#include "app/shared/RequestErrors.h"
#include "core/base/AppNotifications.h"
#include "session/NetworkManager.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"

#include <QWidget>

namespace {
void showVeil(bool show)
{
    AppNotification::postVisibilityVeilView(show);
}
}

PriceSetterPriceGuidance::PriceSetterPriceGuidance(QWidget *screen) : QObject(screen), m_screen(screen)
{
}

ReverseLocationManager *PriceSetterPriceGuidance::locationManager()
{
    // The manager is a child of this object and is deleted with it. Being held in a QPointer, it
    // would be made anew here if it were deleted earlier.
    if (!m_locationManager)
        m_locationManager = new ReverseLocationManager(this);
    return m_locationManager;
}

// On false the person has already been told, so callers just return without an alert of their own.
bool PriceSetterPriceGuidance::connectedOrSaySo()
{
    if (NetworkManager::isConnectedToNetwork())
        return true;
    Alerts::showOneButtonAlert(AlertPresenter::shared(), m_screen, QStringLiteral("Error"),
                               NetworkMessages::noConnectionText);
    return false;
}

void PriceSetterPriceGuidance::startPriceRecommendation(qint64 productIdentifier)
{
    // Kept now because the request is sent only after the alerts are answered, and none of those
    // steps passes the product along.
    selectedProductIdentifier = productIdentifier;
    showVeil(true);
    ReverseLocationManager *manager = locationManager();
    QPointer<PriceSetterPriceGuidance> self(this);
    // Set before the position is asked for, so that an answer finds its handler in place.
    manager->onReverseHandler = [self](const std::optional<Placemark> &placemark,
                                       const std::optional<LocationError> &error) {
        // The veil is raised and lowered by an app-wide notification, so it has to be taken down
        // even when this object no longer exists.
        if (self)
            self->handleLocation(placemark, error);
        else
            showVeil(false);
    };
    // On false the handler is not waited for: the veil comes down here and the alert offers the
    // ways on without a position.
    if (!manager->requestCurrentPlacemark()) {
        showVeil(false);
        // Without a position the guidance still works: the place can be typed (its
        // search needs no position) or left out, as in the confirmation of a found place.
        AlertPresenter::shared().present(
            m_screen, Alert{Alert::Style::Alert, std::nullopt,
                            QStringLiteral("No se puede utilizar la ubicación, está deshabilitada."),
                            {AlertAction{QStringLiteral("Aceptar"), AlertActionStyle::Cancel, {}},
                             AlertAction{QStringLiteral("Especificar"), AlertActionStyle::Default,
                                         [self](const AlertResponse &) {
                                             if (self)
                                                 self->askForAddress();
                                         }},
                             AlertAction{QStringLiteral("No"), AlertActionStyle::Default,
                                         [self](const AlertResponse &) {
                                             // Stands for the "No" of the place confirmation, the
                                             // second of its other buttons. handleLocationChoice
                                             // then leaves code and locality empty, so the blank
                                             // Placemark is never read.
                                             if (self)
                                                 self->handleLocationChoice(AlertPresenter::firstOtherButtonIndex + 1,
                                                                            Placemark{});
                                         }}},
                            {}});
    }
}

QString PriceSetterPriceGuidance::placemarkDescription(const Placemark &placemark)
{
    // The place the person confirms is the one that is sent: code and locality both.
    const QString code = placemark.postalCode().value_or(QString());
    const QString locality = placemark.locality().value_or(QString());
    // A code "28001" with locality "Madrid" reads "28001, Madrid"; with one of them missing the
    // other stands alone without a comma, and with both missing the text is empty.
    if (code.isEmpty())
        return locality;
    return locality.isEmpty() ? code : code + QStringLiteral(", ") + locality;
}

void PriceSetterPriceGuidance::handleLocation(const std::optional<Placemark> &placemark,
                                              const std::optional<LocationError> &error)
{
    showVeil(false);
    QPointer<PriceSetterPriceGuidance> self(this);
    // An error is looked at before the placemark, so when both are given only the error is shown.
    if (error) {
        AlertPresenter::shared().showAlert(
            m_screen, QStringLiteral("Error"),
            QStringLiteral("No se ha podido obtener la localización. Habilite los permisos de ubicación para la app."),
            QStringLiteral("Reintentar"), std::nullopt, {QStringLiteral("Cancelar")},
            [self](const AlertTap &tap) {
                // "Reintentar" sits in the alert's cancel place, which is why retryLocation takes
                // cancelButtonIndex as the wish to try again.
                if (self)
                    self->retryLocation(tap.buttonIndex);
            });
        return;
    }
    // With neither an error nor a placemark the road ends quietly, the veil already down.
    if (!placemark)
        return;
    // Copied because the alert is answered later, when the caller's placemark may no longer exist.
    const Placemark place = *placemark;
    AlertPresenter::shared().showAlert(
        m_screen, QStringLiteral("¿Desea utilizar la siguiente ubicación?"), placemarkDescription(place),
        QStringLiteral("Sí"), std::nullopt, {QStringLiteral("Especificar"), QStringLiteral("No")},
        [self, place](const AlertTap &tap) {
            if (self)
                self->handleLocationChoice(tap.buttonIndex, place);
        });
}

void PriceSetterPriceGuidance::retryLocation(int buttonIndex)
{
    // Asking again keeps the handler in place and runs without the veil.
    if (buttonIndex == AlertPresenter::cancelButtonIndex)
        locationManager()->requestCurrentPlacemark();
}

void PriceSetterPriceGuidance::handleLocationChoice(int buttonIndex, const Placemark &placemark)
{
    QString postalCode;
    QString locality;
    // "Sí" holds the cancel place and sends the confirmed location; "Especificar" is the first
    // other button and leaves for the typed address. Whatever else is tapped falls through with
    // both strings empty, which asks for a recommendation without a place.
    if (buttonIndex == AlertPresenter::cancelButtonIndex) {
        postalCode = placemark.postalCode().value_or(QString());
        locality = placemark.locality().value_or(QString());
    } else if (buttonIndex == AlertPresenter::firstOtherButtonIndex) {
        askForAddress();
        return;
    }
    if (connectedOrSaySo())
        requestPriceRecommendation(postalCode, locality);
}

void PriceSetterPriceGuidance::askForAddress()
{
    QPointer<PriceSetterPriceGuidance> self(this);
    Alerts::showTextInputAlert(AlertPresenter::shared(), m_screen, std::nullopt,
                               QStringLiteral("Indique la dirección completa (incluyendo número)"),
                               QStringLiteral("Usar"),
                               [self](const QString &address) {
                                   if (self)
                                       self->searchAddress(address);
                               },
                               QStringLiteral("Cancelar"));
}

void PriceSetterPriceGuidance::searchAddress(const QString &address)
{
    // Checked before the veil goes up, since this early return has nothing that would lower it
    // again.
    if (!connectedOrSaySo())
        return;
    showVeil(true);
    QPointer<PriceSetterPriceGuidance> self(this);
    NetworkManager::shared().searchAddress(
        address,
        [self](const SearchMapsResponse &answer) {
            // Comes before the check of self, so that the veil also goes when the screen was
            // closed during the search.
            showVeil(false);
            if (self)
                self->showAddressOptions(answer.addresses);
        },
        [self](const NetworkError &error, const std::optional<QStringList> &messages) {
            showVeil(false);
            if (!self)
                return;
            Alerts::showRequestErrorAlert(
                AlertPresenter::shared(), self->m_screen, nullptr, requestErrorInfo(error), messages, true,
                QStringLiteral("No se puede obtener una lista de  ubicaciones a partir de la dirección."));
        });
}

void PriceSetterPriceGuidance::showAddressOptions(const QList<SearchMapsResponse::Address> &addresses)
{
    Alert sheet;
    sheet.style = Alert::Style::ActionSheet;
    sheet.title = QStringLiteral("Seleccione la opción más aproximada");
    QPointer<PriceSetterPriceGuidance> self(this);
    for (const SearchMapsResponse::Address &address : addresses) {
        // Each action holds its own copy of the address, as the list is gone by the time one is
        // tapped. The person sees fullAddress, but it is the zip and city that useAddressOption
        // sends.
        sheet.actions.append(AlertAction{address.fullAddress, AlertActionStyle::Default,
                                         [self, address](const AlertResponse &) {
                                             if (self)
                                                 self->useAddressOption(address);
                                         }});
    }
    // With no matches the sheet still appears, with this as its only action.
    sheet.actions.append(AlertAction{QStringLiteral("Cancelar"), AlertActionStyle::Cancel, {}});
    AlertPresenter::shared().present(m_screen, sheet);
}

void PriceSetterPriceGuidance::useAddressOption(const SearchMapsResponse::Address &address)
{
    // A match without zip or city sends an empty string in its place. The connection is checked
    // again because time has passed since the search.
    if (connectedOrSaySo())
        requestPriceRecommendation(address.zip.value_or(QString()), address.city.value_or(QString()));
}

void PriceSetterPriceGuidance::requestPriceRecommendation(const QString &postalCode, const QString &locality)
{
    // Without a product there is nothing to ask about; returning before the veil is raised leaves
    // the screen free.
    if (!selectedProductIdentifier)
        return;
    showVeil(true);
    QPointer<PriceSetterPriceGuidance> self(this);
    NetworkManager::shared().fetchPriceRecommendation(
        *selectedProductIdentifier, postalCode, locality,
        [self](const PriceRecommendationResponse &answer) {
            showVeil(false);
            if (!self)
                return;
            // Stored before the signal, whose listeners read it from here. A failed request does
            // not touch the field, so an earlier answer stays in it.
            self->priceRecommendations = answer;
            emit self->recommendationsArrived();
        },
        [self](const NetworkError &error, const std::optional<QStringList> &messages) {
            if (self)
                Alerts::showRequestErrorAlert(AlertPresenter::shared(), self->m_screen, nullptr,
                                              requestErrorInfo(error), messages, true,
                                              QStringLiteral("No se han podido obtener respuesta del servicio tarifaguia."));
            showVeil(false);
        });
}
