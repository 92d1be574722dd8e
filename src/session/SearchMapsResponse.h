#pragma once

// The server's answer to an address search: the addresses that match a typed address,
// each with its parts and coordinates. The coordinates travel as texts.

#include "core/base/JsonKeyTable.h"

#include <QList>
#include <QString>

#include <optional>

struct SearchMapsResponse {
    struct Address {
        QString fullAddress;
        std::optional<QString> number;  // the street number
        std::optional<QString> address; // the street
        std::optional<QString> city;
        std::optional<QString> province;
        std::optional<QString> region;  // the autonomous community
        std::optional<QString> countryCode;
        std::optional<QString> country;
        std::optional<QString> zip;
        QString latitude;
        QString longitude;

        bool operator==(const Address &) const = default;

        static JsonResult<Address> fromJson(const QJsonValue &json);
        // The app only reads this answer; writing it serves tests and logs.
        QJsonObject toJson() const;
    };

    QList<Address> addresses;

    bool operator==(const SearchMapsResponse &) const = default;

    static JsonResult<SearchMapsResponse> fromJson(const QJsonValue &json);
    QJsonObject toJson() const;
};
