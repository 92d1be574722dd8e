#pragma once

// The price columns of a brochure menu. The catalogue names the columns a menu may show
// and the orders price their drinks by them, so the type sits below both models.

#include <QHashFunctions>
#include <QJsonValue>

#include <optional>

#include "core/base/EnumJson.h"

enum class PriceType : qint64 {
    main = 1,
    terrace = 2,
    table = 3,
    night = 5, // there is no column 4
};

// The column of a raw value, or none for a number that names no column.
constexpr std::optional<PriceType> priceTypeFromRawValue(qint64 rawValue)
{
    switch (rawValue) {
    case 1:
        return PriceType::main;
    case 2:
        return PriceType::terrace;
    case 3:
        return PriceType::table;
    case 5:
        return PriceType::night;
    default:
        return std::nullopt;
    }
}

constexpr qint64 rawValue(PriceType type)
{
    return qint64(type);
}

inline size_t qHash(PriceType type, size_t seed = 0) noexcept
{
    return ::qHash(rawValue(type), seed);
}

// One bare integer; a text (even of digits), a Boolean or a number without a case fails.
inline bool jsonDecodeEnum(const QJsonValue &json, PriceType &out, JsonError &error)
{
    return enumjson::decodeInteger(json, out, error, "PriceType", &priceTypeFromRawValue);
}

inline QJsonValue jsonEncodeEnum(PriceType type)
{
    return rawValue(type);
}
