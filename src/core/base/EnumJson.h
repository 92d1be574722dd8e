#pragma once

// The JSON form shared by the app's enumerations: the bare raw value, and a decoding
// failure that says whether the value was of the wrong type or a raw value that no
// case has (naming the type and the value). A raw value is never mapped to a default.

#include "core/base/JsonKeyTable.h"

#include <optional>

namespace enumjson {

template <class E>
bool decodeInteger(const QJsonValue &json, E &out, JsonError &error, const char *typeName,
                   std::optional<E> (*fromRawValue)(qint64))
{
    qint64 raw = 0;
    if (!JsonCodec<qint64>::decode(json, raw, error))
        return false;
    const std::optional<E> value = fromRawValue(raw);
    if (!value) {
        error = JsonError{QString(), QStringLiteral("%1 is no case of %2").arg(raw).arg(QLatin1String(typeName))};
        return false;
    }
    out = *value;
    return true;
}

template <class E>
bool decodeText(const QJsonValue &json, E &out, JsonError &error, const char *typeName,
                std::optional<E> (*fromRawValue)(const QString &))
{
    QString raw;
    if (!JsonCodec<QString>::decode(json, raw, error))
        return false;
    const std::optional<E> value = fromRawValue(raw);
    if (!value) {
        error = JsonError{QString(), QStringLiteral("%1 is no case of %2").arg(describeJsonValue(json), QLatin1String(typeName))};
        return false;
    }
    out = *value;
    return true;
}

} // namespace enumjson
