#pragma once

#include "platform/location/LocationTypes.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace http {
class Session;
}

// Turns a position into postal addresses. The completion runs once, on the thread that
// owns the geocoder, on a later turn of its event loop: with the addresses found (the
// best first, possibly none) and no error, or with no address and the error.
class ReverseGeocoder : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(const QList<Placemark> &placemarks, const std::optional<LocationError> &error)>;

    using QObject::QObject;

    // False when there is no service to ask (none configured).
    virtual bool isAvailable() const = 0;
    virtual void reverseGeocodeLocation(const QGeoCoordinate &location, Completion completion) = 0;

    // The stored setting that holds the address of the geocoding service, for example
    // "https://nominatim.example.org". Absent: the public service below. Set but empty
    // (or not an http/https address): the app has no geocoder, and the forms say that
    // the location cannot be used.
    static constexpr const char *serviceSettingKey = "reverseGeocodingServiceURL";
    // The public Nominatim service of OpenStreetMap, used when nothing else is set. Its
    // usage policy asks for a User-Agent naming the program (sent by the geocoder) and
    // at most one request a second (the app asks once per tap of the user).
    static constexpr const char *defaultServiceAddress = "https://nominatim.openstreetmap.org";
    // The geocoder of the app, made from that setting.
    static std::shared_ptr<ReverseGeocoder> configured();
};

// A geocoding service that speaks Nominatim's protocol: GET <service>/reverse with
// "format=jsonv2", "lat", "lon", "addressdetails=1"; the answer is one place with an
// "address" object, or {"error": …} when nothing is there. Positions go to that service
// only, never with the app's token or headers.
class NominatimReverseGeocoder : public ReverseGeocoder {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultTimeout{std::chrono::seconds(30)};

    explicit NominatimReverseGeocoder(QUrl serviceAddress, std::chrono::milliseconds timeout = defaultTimeout,
                                      QObject *parent = nullptr);
    ~NominatimReverseGeocoder() override;

    QUrl serviceAddress() const { return m_serviceAddress; }
    // Only an http or https address with a host: a setting holding anything else is
    // treated as no service rather than sending positions somewhere unexpected.
    bool isAvailable() const override;
    void reverseGeocodeLocation(const QGeoCoordinate &location, Completion completion) override;

    // The request for `location` (for tests and logs).
    QUrl requestURL(const QGeoCoordinate &location) const;
    // Reads one answer body; an answer that is not a place fails with geocodeFailed.
    static std::variant<QList<Placemark>, LocationError> placemarksFromAnswer(const QByteArray &body,
                                                                             const QGeoCoordinate &asked);

private:
    QUrl m_serviceAddress;
    http::Session *m_session;
};

// A geocoder that answers what a test tells it to, on a later turn of the event loop.
// Each call takes the next scripted answer; without one the call stays unanswered.
class FakeReverseGeocoder : public ReverseGeocoder {
    Q_OBJECT
public:
    struct Answer {
        QList<Placemark> placemarks;
        std::optional<LocationError> error;
    };

    using ReverseGeocoder::ReverseGeocoder;

    bool isAvailable() const override { return available; }
    void reverseGeocodeLocation(const QGeoCoordinate &location, Completion completion) override;

    bool available = true;
    QList<Answer> answers;
    QList<QGeoCoordinate> askedLocations;
};
