#pragma once

#include "platform/location/PositionSource.h"
#include "platform/location/ReverseGeocoder.h"

#include <QGeoPositionInfo>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

// Locates the device once and turns the position into a postal address, for the forms
// that fill a point of sale's address from where the user stands. A form makes one on
// first need and keeps it; it lives as long as the form.
class ReverseLocationManager : public QObject {
    Q_OBJECT
public:
    using ReverseHandler = std::function<void(const std::optional<Placemark> &placemark,
                                              const std::optional<LocationError> &error)>;

    // What the manager locates and geocodes with.
    struct Services {
        std::unique_ptr<PositionSource> locationManager;
        std::shared_ptr<ReverseGeocoder> geocoder;
    };
    using ServicesFactory = std::function<Services()>;

    // With the services of the app (the system's position, the configured geocoder),
    // or with whatever a test installed through setServicesFactory.
    explicit ReverseLocationManager(QObject *parent = nullptr);
    explicit ReverseLocationManager(Services services, QObject *parent = nullptr);
    ~ReverseLocationManager() override;

    // The services every later plain-made manager gets (empty: the app's own). Screen
    // tests install fakes here, since forms make their managers themselves.
    static void setServicesFactory(ServicesFactory factory);
    static Services makeDefaultServices();

    PositionSource *locationManager() const { return m_locationManager.get(); }
    ReverseGeocoder *geocoder() const { return m_geocoder.get(); }

    // Receives the outcome of each request: a placemark and no error, or no placemark
    // and the error, or neither when the address service found nothing there.
    ReverseHandler onReverseHandler;

    // Asks for one position. False, and nothing else happens, when the device cannot
    // locate (no position service or it is off) or there is no address service to
    // turn a position into an address; the caller then tells the user.
    bool requestCurrentPlacemark();

private:
    void locationManagerDidUpdateLocations(const QList<QGeoPositionInfo> &locations);
    void locationManagerDidFailWithError(const LocationError &error);
    void deliver(const std::optional<Placemark> &placemark, const std::optional<LocationError> &error);

    std::unique_ptr<PositionSource> m_locationManager;
    std::shared_ptr<ReverseGeocoder> m_geocoder;
    // Requests made and not yet answered: a source that reports a position and then a
    // time-out for the same request must not reach the handler twice.
    int m_pendingRequests = 0;
};
