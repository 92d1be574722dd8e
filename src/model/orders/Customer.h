#pragma once

// The point of sale of a brochure order: the customer lookup's answer element, the
// customer inside an order's menu, and the customer of an order fetched back.

#include "core/base/JsonKeyTable.h"

#include <QList>
#include <QString>

#include <optional>

struct Customer {
    std::optional<qint64> id;
    QString name;
    std::optional<QString> email;
    std::optional<QString> telephone;
    std::optional<QString> contact;
    std::optional<QString> orvo;
    std::optional<QString> typeName;
    std::optional<QString> canalName;
    std::optional<QString> medalName;
    std::optional<QString> employeeName;
    std::optional<bool> managedByMe;
    std::optional<QString> localPhone;
    std::optional<QString> url; // as typed; nothing checks that it is an address
    std::optional<QString> facebook;
    std::optional<QString> twitter;
    std::optional<QString> instagram;
    std::optional<QString> freeText1;
    std::optional<QString> freeText2;
    std::optional<QString> freeText3;
    std::optional<QString> placePostalCode;
    std::optional<QString> placeLocality;
    std::optional<qint64> placeLocalityId;
    std::optional<qint64> placeProvinceId;
    std::optional<QString> placeProvinceName;
    // "data:image/png;base64,…" as the configuration form made it; kept unchanged here,
    // CustomerLogo.h turns it into an image and back.
    std::optional<QString> imageLogo;
    std::optional<QString> commentImageLogo;
    std::optional<QList<qint64>> priorityBrandIdentifiers;
    std::optional<QList<qint64>> priorityProductIdentifiers;

    static constexpr bool jsonKeyTableOnly = true;
    static JsonResult<Customer> fromJson(const QJsonValue &json);
    QJsonObject toJson() const;
};
