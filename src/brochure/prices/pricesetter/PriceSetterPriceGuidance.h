#pragma once

#include "session/SearchMapsResponse.h"
#include "model/orders/PriceRecommendationResponse.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QWidget;
class ReverseLocationManager;
struct LocationError;
struct Placemark;

// The road from a price row's guidance button to the recommended prices: the place (the
// device's location once confirmed, a typed address picked among the server's matches,
// or none), the request, and the answer for the price assistant. The menu's veil covers
// the screen while a request runs and goes whenever the road waits for the person.
class PriceSetterPriceGuidance : public QObject {
    Q_OBJECT
public:
    // Alerts show over `screen`, which owns this.
    explicit PriceSetterPriceGuidance(QWidget *screen);

    std::optional<qint64> selectedProductIdentifier;
    std::optional<PriceRecommendationResponse> priceRecommendations;

    // Made on first need; it lives as long as the screen.
    ReverseLocationManager *locationManager();
    void startPriceRecommendation(qint64 productIdentifier);
    void handleLocation(const std::optional<Placemark> &placemark, const std::optional<LocationError> &error);
    void retryLocation(int buttonIndex);
    void handleLocationChoice(int buttonIndex, const Placemark &placemark);
    void askForAddress();
    void searchAddress(const QString &address);
    void showAddressOptions(const QList<SearchMapsResponse::Address> &addresses);
    void useAddressOption(const SearchMapsResponse::Address &address);
    void requestPriceRecommendation(const QString &postalCode, const QString &locality);
    // What the place confirmation shows of a placemark.
    static QString placemarkDescription(const Placemark &placemark);

signals:
    // `priceRecommendations` holds the service's new answer.
    void recommendationsArrived();

private:
    bool connectedOrSaySo();

    QPointer<QWidget> m_screen;
    QPointer<ReverseLocationManager> m_locationManager;
};
