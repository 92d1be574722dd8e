#pragma once

// Turning records into JSON bytes and back. Dates go through the key-table helper
// ("dd-MM-yyyy HH:mm:ss", local time); these functions add the document level:
// the compact form used for files and comparisons, the pretty sorted form used for
// request bodies and the keychain value, and parsing with a clear error.

#include "core/base/JsonKeyTable.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

// False when the value holds something JSON cannot carry (NaN or an infinity):
// QJsonDocument would silently write those as null.
bool isEncodableJson(const QJsonValue &value);

// Compact bytes, or nothing when the value is not encodable.
std::optional<QByteArray> encodeJSON(const QJsonValue &value);

// Pretty-printed with sorted keys (QJsonObject keeps keys sorted, so two encodings
// of one record are identical bytes), or nothing when the value is not encodable.
std::optional<QByteArray> encodeToJSONData(const QJsonValue &value);

template <JsonRecord T>
std::optional<QByteArray> encodeToJSONData(const T &record)
{
    return encodeToJSONData(QJsonValue(record.toJson()));
}

template <JsonRecord T>
std::optional<QByteArray> encodeJSON(const T &record)
{
    return encodeJSON(QJsonValue(record.toJson()));
}

// The record's JSON object, for a caller that builds a document around it; nothing when
// it is not an object or holds what the encoders above refuse.
template <JsonRecord T>
std::optional<QJsonObject> encodeToJSONObject(const T &record)
{
    const QJsonValue value(record.toJson());
    if (!value.isObject() || !isEncodableJson(value))
        return std::nullopt;
    return value.toObject();
}

// Parses a JSON document (object or array); the error says why it is not JSON.
JsonResult<QJsonValue> parseJSON(const QByteArray &data);

template <class T>
JsonResult<T> decodeJSON(const QByteArray &data)
{
    if constexpr (JsonTreeDecodable<T>::value) {
        // Straight from the bytes where the scan takes the document on; the values and
        // errors are those of the tree below.
        JsonTree tree;
        if (tree.parse(data)) {
            T out{};
            JsonError error;
            if (!decodeJsonNode<T>(tree, tree.root(), out, error))
                return error;
            return out;
        }
    }
    auto parsed = parseJSON(data);
    if (!parsed.ok())
        return parsed.error();
    return decodeJsonValue<T>(*parsed);
}
