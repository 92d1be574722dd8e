/*
 * Holds a decoded profile as plain values, an outer record around one customer, each built from
 * JSON by its own static fromJson and comparable member by member. Nothing here refers to the
 * network or to a screen.
 */
#pragma once

#include "core/base/JsonKeyTable.h"

#include <QString>

#include <optional>

// The answer of the profile request. Budgets and counts are texts, shown as received.
// Only decoded: the app never writes a profile.
struct UserProfile {
    struct Customer {
        // None means the answer gave no value, which is not the same as an empty text.
        std::optional<QString> name;
        std::optional<QString> delegation;
        std::optional<QString> profile;
        std::optional<QString> type;
        std::optional<QString> zone;
        std::optional<QString> email;
        std::optional<QString> phoneNumber;
        std::optional<QString> firstDirection;
        std::optional<QString> secondDirection;
        std::optional<QString> postalCode;
        std::optional<QString> municipality;
        std::optional<QString> province;
        // Being texts, these need converting before any sum or numeric comparison: as strings,
        // "90" sorts after "100".
        QString brochuresInitialBudget;
        QString brochuresAvailableBudget;
        QString brochureOrdersDone;
        QString textileInitialBudget;
        QString textileAvailableBudget;
        QString textileOrdersDone;
        std::optional<QString> editUrl;

        // Compares each field, so a customer without an email differs from one whose email is the
        // empty text.
        bool operator==(const Customer &) const = default;
        static JsonResult<Customer> fromJson(const QJsonValue &json);
    };

    Customer user;

    bool operator==(const UserProfile &) const = default;
    static JsonResult<UserProfile> fromJson(const QJsonValue &json);
};
