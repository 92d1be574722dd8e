#pragma once

// A poster promotion placed on a brochure menu, with the values given to its attributes.

#include "core/base/JsonKeyTable.h"

#include <QList>
#include <QString>

#include <optional>

struct MenuPromotion {
    struct PromotionAttribute {
        qint64 id = 0;
        QString value;
        std::optional<qint64> valueListId;

        static constexpr bool jsonKeyTableOnly = true;
        static JsonResult<PromotionAttribute> fromJson(const QJsonValue &json);
        QJsonObject toJson() const;
    };

    qint64 id = 0; // negative for entries added on the device
    qint64 promotionId = 0;
    QString promotionName;
    QString brandName;
    QList<PromotionAttribute> attributes;

    static constexpr bool jsonKeyTableOnly = true;
    static JsonResult<MenuPromotion> fromJson(const QJsonValue &json);
    QJsonObject toJson() const;
};
