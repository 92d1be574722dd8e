#pragma once

// The body of an activation order (a brand event at a point of sale), filled field by
// field by the event form and sent at once; and the user's activation quotas. The
// order is only written, the quota only read.

#include "core/base/JsonKeyTable.h"

#include <QList>
#include <QString>

#include <optional>

struct ActivationOrder {
    struct CustomerActivation {
        QString name;
        std::optional<qint64> trosvikCode; // the customer code, a JSON number
        std::optional<QString> email;
        std::optional<QString> telephone;
        std::optional<QString> contact;
        QString fullAddress;
        std::optional<QString> postalCode;
        std::optional<QString> city;

        bool operator==(const CustomerActivation &) const = default;
        static JsonResult<CustomerActivation> fromJson(const QJsonValue &json);
        QJsonObject toJson() const;
    };

    struct ActivationInfo {
        struct Item {
            qint64 id = 0;

            bool operator==(const Item &) const = default;
            static JsonResult<Item> fromJson(const QJsonValue &json);
            QJsonObject toJson() const;
        };
        struct Attributes {
            qint64 id = 0;
            QString value;

            bool operator==(const Attributes &) const = default;
            static JsonResult<Attributes> fromJson(const QJsonValue &json);
            QJsonObject toJson() const;
        };

        qint64 activationId = 0;
        QString dateEvent; // "dd-MM-yyyy"
        QString hourFrom;  // "HH:mm"
        QString hourTo;    // "HH:mm"
        std::optional<QString> comment;
        std::optional<QString> favoriteSteward;
        std::optional<QString> localInformation;
        // The order made just before, when the user associates this one with it.
        std::optional<qint64> otherActivationRelationIdentifier;
        std::optional<QList<Item>> itemList;
        std::optional<QList<Attributes>> attributesList;

        bool operator==(const ActivationInfo &) const = default;
        static JsonResult<ActivationInfo> fromJson(const QJsonValue &json);
        QJsonObject toJson() const;
    };

    CustomerActivation customer;
    ActivationInfo activationInfo;
    // The key of the activation the rep is making (see OrderKey): every send of it
    // carries it, in the header only.
    std::optional<QString> idempotencyKey;

    bool operator==(const ActivationOrder &) const = default;
    // The app only sends this record; reading it back serves tests and logs.
    static JsonResult<ActivationOrder> fromJson(const QJsonValue &json);
    QJsonObject toJson() const;
};

// The server's answer to the quota request: per activation type, how many the user may
// make and how many are made.
struct ActivationsUserQuota {
    struct ActivationUserQuota {
        qint64 id = 0;
        qint64 quota = 0;
        qint64 numberMade = 0;

        bool operator==(const ActivationUserQuota &) const = default;
        static JsonResult<ActivationUserQuota> fromJson(const QJsonValue &json);
        QJsonObject toJson() const;
    };

    QList<ActivationUserQuota> activationList;

    bool operator==(const ActivationsUserQuota &) const = default;
    static JsonResult<ActivationsUserQuota> fromJson(const QJsonValue &json);
    // The app only reads this answer; writing it serves tests and logs.
    QJsonObject toJson() const;
};
