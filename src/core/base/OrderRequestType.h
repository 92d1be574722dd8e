#pragma once

// What an order request asks of the server. The order itself carries it (its "save"), so
// it sits below the order model; the REST client names it as its own
// (NetworkManager::OrderRequestType is meant to be this type).

#include <QJsonValue>

#include <optional>

#include "core/base/EnumJson.h"

enum class OrderRequestType : qint64 {
    sendToPrint = 1,
    sendPreview = 2,
    saveCloud = 3,
};

constexpr std::optional<OrderRequestType> orderRequestTypeFromRawValue(qint64 rawValue)
{
    switch (rawValue) {
    case 1:
        return OrderRequestType::sendToPrint;
    case 2:
        return OrderRequestType::sendPreview;
    case 3:
        return OrderRequestType::saveCloud;
    default:
        return std::nullopt;
    }
}

constexpr qint64 rawValue(OrderRequestType type)
{
    return qint64(type);
}

// One bare integer; a text (even of digits), a Boolean or a number without a case fails.
inline bool jsonDecodeEnum(const QJsonValue &json, OrderRequestType &out, JsonError &error)
{
    return enumjson::decodeInteger(json, out, error, "OrderRequestType", &orderRequestTypeFromRawValue);
}

inline QJsonValue jsonEncodeEnum(OrderRequestType type)
{
    return rawValue(type);
}
