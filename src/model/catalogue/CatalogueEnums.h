#pragma once

// The enumerations that catalogue records hold: the app-wide kinds of the core, and
// the price columns of a menu.

#include "core/ApplicationKinds.h"
#include "core/EnumJson.h"

#if __has_include("core/PriceType.h")
#include "core/PriceType.h"
#else
// --- temporary stand-in for the price columns -------------------------------------
// The price columns belong with the brochure order records, but the catalogue needs
// them too and cannot depend on that library; until they live in the core base, this
// minimal definition (cases, raw values, JSON coding) keeps the catalogue building.
enum class PriceType : qint64 {
    main = 1,
    terrace = 2,
    table = 3,
    night = 5,
};

inline std::optional<PriceType> priceTypeFromRawValue(qint64 raw)
{
    switch (raw) {
    case 1:
    case 2:
    case 3:
    case 5:
        return PriceType(raw);
    default:
        return std::nullopt;
    }
}
inline bool jsonDecodeEnum(const QJsonValue &json, PriceType &out, JsonError &error)
{
    return enumjson::decodeInteger(json, out, error, "PriceType", &priceTypeFromRawValue);
}
inline bool jsonDecodeEnum(const QJsonValue &json, PriceType &out)
{
    JsonError ignored;
    return jsonDecodeEnum(json, out, ignored);
}
inline QJsonValue jsonEncodeEnum(PriceType value) { return qint64(value); }
#endif
