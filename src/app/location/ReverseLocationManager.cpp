/*
 * Chains two services into one answer: a position source supplies coordinates and a geocoder turns
 * them into a placemark. requestCurrentPlacemark starts a request, the source's signals bring a
 * position or an error, and deliver passes the outcome to onReverseHandler. m_pendingRequests ties
 * the steps together: the request raises it, and the first position or failure to arrive lowers it
 * before anything is delivered.
 */
#include "app/location/ReverseLocationManager.h"

#include <QPointer>

namespace {
// A static local is built on first use, so the factory does not depend on the order in which
// static objects are initialised.
ReverseLocationManager::ServicesFactory &servicesFactory()
{
    static ReverseLocationManager::ServicesFactory factory;
    return factory;
}
}

ReverseLocationManager::ReverseLocationManager(QObject *parent)
    : ReverseLocationManager(servicesFactory() ? servicesFactory()() : makeDefaultServices(), parent)
{
}

ReverseLocationManager::ReverseLocationManager(Services services, QObject *parent)
    : QObject(parent), m_locationManager(std::move(services.locationManager)), m_geocoder(std::move(services.geocoder))
{
    // A caller may leave either service null and supply just the other.
    if (!m_locationManager)
        m_locationManager = std::make_unique<SystemPositionSource>();
    if (!m_geocoder)
        m_geocoder = ReverseGeocoder::configured();
    // The system asks the user for access itself when the first request reaches the
    // positioning service; there is no separate permission step to take here.
    connect(m_locationManager.get(), &PositionSource::locationsUpdated, this,
            &ReverseLocationManager::locationManagerDidUpdateLocations);
    connect(m_locationManager.get(), &PositionSource::failed, this,
            &ReverseLocationManager::locationManagerDidFailWithError);
}

ReverseLocationManager::~ReverseLocationManager() = default;

void ReverseLocationManager::setServicesFactory(ServicesFactory factory)
{
    servicesFactory() = std::move(factory);
}

ReverseLocationManager::Services ReverseLocationManager::makeDefaultServices()
{
    return Services{std::make_unique<SystemPositionSource>(), ReverseGeocoder::configured()};
}

bool ReverseLocationManager::requestCurrentPlacemark()
{
    if (!m_locationManager->locationServicesEnabled() || !m_geocoder->isAvailable())
        return false;
    // Counted before the call, since a source that answers at once would otherwise find zero
    // pending and have its answer dropped.
    ++m_pendingRequests;
    m_locationManager->requestLocation();
    return true;
}

void ReverseLocationManager::locationManagerDidUpdateLocations(const QList<QGeoPositionInfo> &locations)
{
    if (locations.isEmpty() || m_pendingRequests == 0)
        return;
    // For one request answered by a position and then a time-out, the position takes the count
    // from 1 to 0 and the time-out is ignored.
    --m_pendingRequests;
    // The geocoder is shared and may answer after this manager is gone; the QPointer is null by
    // then.
    QPointer<ReverseLocationManager> self(this);
    m_geocoder->reverseGeocodeLocation(locations.first().coordinate(),
                                       [self](const QList<Placemark> &placemarks, const std::optional<LocationError> &error) {
                                           if (!self)
                                               return;
                                           if (!error && !placemarks.isEmpty())
                                               self->deliver(placemarks.first(), std::nullopt);
                                           else
                                               self->deliver(std::nullopt, error);
                                       });
}

void ReverseLocationManager::locationManagerDidFailWithError(const LocationError &error)
{
    if (m_pendingRequests == 0)
        return;
    --m_pendingRequests;
    deliver(std::nullopt, error);
}

void ReverseLocationManager::deliver(const std::optional<Placemark> &placemark, const std::optional<LocationError> &error)
{
    // Without a handler the outcome is dropped. A copy: the handler may replace itself.
    if (ReverseHandler handler = onReverseHandler)
        handler(placemark, error);
}
