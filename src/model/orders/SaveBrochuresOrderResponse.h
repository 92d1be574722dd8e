#pragma once

// What the server answers to a posted brochure order and to a posted activation order.
// Both are only read: every field is optional and an empty object is a valid answer.

#include "core/base/JsonKeyTable.h"

#include <QString>
#include <QUrl>

#include <optional>

struct SaveBrochuresOrderResponse {
    std::optional<QUrl> urlPDF;
    std::optional<QUrl> urlOrder;
    std::optional<qint64> orderId;
    std::optional<qint64> customerId;
    std::optional<QString> message;

    static JsonResult<SaveBrochuresOrderResponse> fromJson(const QJsonValue &json);
};

struct SaveBrochuresOrderActivationResponse {
    std::optional<QUrl> urlOrder; // key "url" here, unlike the brochure answer
    std::optional<qint64> orderId;
    std::optional<qint64> quota;
    std::optional<qint64> numberMade;

    static JsonResult<SaveBrochuresOrderActivationResponse> fromJson(const QJsonValue &json);
};
