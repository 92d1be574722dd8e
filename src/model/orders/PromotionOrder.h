#pragma once

// The body of a poster-promotion order (or of its preview). Built by the order form
// and sent at once; never stored on the device.

#include "core/base/JsonKeyTable.h"

#include <QList>
#include <QString>

#include <optional>

struct PromotionOrder {
    struct Email {
        QString email;

        bool operator==(const Email &) const = default;
        static JsonResult<Email> fromJson(const QJsonValue &json);
        QJsonObject toJson() const;
    };
    // One chosen format (its support type) in one language.
    struct Support {
        qint64 id = 0;
        qint64 languageId = 0;

        bool operator==(const Support &) const = default;
        static JsonResult<Support> fromJson(const QJsonValue &json);
        QJsonObject toJson() const;
    };
    struct Attribute {
        qint64 id = 0;
        QString value;

        bool operator==(const Attribute &) const = default;
        static JsonResult<Attribute> fromJson(const QJsonValue &json);
        QJsonObject toJson() const;
    };
    struct Customer {
        std::optional<qint64> id;
        std::optional<QString> codOrvo;
        std::optional<QString> name;

        bool operator==(const Customer &) const = default;
        static JsonResult<Customer> fromJson(const QJsonValue &json);
        QJsonObject toJson() const;
    };

    bool save = false; // true places the order, false only asks for a preview
    qint64 promotionId = 0;
    std::optional<QString> imageLogo; // a PNG data URL
    QList<Email> emails;
    QList<Support> supports;
    QList<Attribute> attributes;
    Customer customer;
    // Already formatted by the form: the encoder's date format never applies.
    std::optional<QString> dateFrom;
    std::optional<QString> dateTo;
    bool showMenu = false;
    bool showPromotionDay1 = false;
    bool showPromotionDay2 = false;
    bool showPromotionDay3 = false;
    bool showPromotionDay4 = false;
    bool showPromotionDay5 = false;
    bool showPromotionDay6 = false;
    bool showPromotionDay7 = false;
    std::optional<QString> comment;
    // The key of the placing the form holds (see OrderKey): every send of it carries it,
    // in the header only.
    std::optional<QString> idempotencyKey;

    bool operator==(const PromotionOrder &) const = default;
    // The app only sends this record; reading it back serves tests and logs.
    static JsonResult<PromotionOrder> fromJson(const QJsonValue &json);
    QJsonObject toJson() const;
};
