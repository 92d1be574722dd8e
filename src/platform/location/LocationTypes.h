#pragma once

#include <QGeoCoordinate>
#include <QString>
#include <QVariantMap>

#include <optional>

// Why a position or an address could not be had.
struct LocationError {
    enum class Code {
        locationUnknown, // no position could be fixed (also a request that ran out of time)
        denied,          // the user or the system refused access to the position
        network,         // the geocoding service could not be reached or refused the request
        geocodeFailed,   // the service answered something that is no address
    };
    Code code = Code::locationUnknown;
    QString description;

    bool operator==(const LocationError &) const = default;
};

// An address found for a position. The address dictionary carries the entries the
// forms read under the names the app has always used: "ZIP", "State", "City",
// "Street", "SubThoroughfare", "Country", "CountryCode", "Name"; an entry the service
// did not give is absent.
struct Placemark {
    QGeoCoordinate location;
    QVariantMap addressDictionary;

    static inline const QString zipKey = QStringLiteral("ZIP");
    static inline const QString stateKey = QStringLiteral("State");
    static inline const QString cityKey = QStringLiteral("City");
    static inline const QString streetKey = QStringLiteral("Street");
    static inline const QString subThoroughfareKey = QStringLiteral("SubThoroughfare");
    static inline const QString countryKey = QStringLiteral("Country");
    static inline const QString countryCodeKey = QStringLiteral("CountryCode");
    static inline const QString nameKey = QStringLiteral("Name");

    // The entry as text, or nothing when it is absent or not a text.
    std::optional<QString> text(const QString &key) const;
    std::optional<QString> postalCode() const { return text(zipKey); }
    std::optional<QString> administrativeArea() const { return text(stateKey); }
    std::optional<QString> locality() const { return text(cityKey); }

    bool operator==(const Placemark &) const = default;
};
