/*
 * Checks a JSON value for content that JSON cannot hold, writes it as bytes, and parses bytes back
 * into a value. Both encoders go through one writer and differ only in layout; the check runs
 * first, so a refused value yields no bytes at all. Parsing reports the reason and the byte offset
 * in an error whose path is empty.
 */
#include "core/base/JSONCoders.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

bool isEncodableJson(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return std::isfinite(value.toDouble());
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        for (const QJsonValue &element : array) {
            // One bad element anywhere below refuses the whole value, and the walk stops there.
            if (!isEncodableJson(element))
                return false;
        }
        return true;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!isEncodableJson(it.value()))
                return false;
        }
        return true;
    }
    case QJsonValue::Undefined:
        return false;
    default:
        return true;
    }
}

namespace {
std::optional<QByteArray> write(const QJsonValue &value, QJsonDocument::JsonFormat format)
{
    if (!isEncodableJson(value))
        return std::nullopt;
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(format);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(format);
    // A bare scalar: wrap it in an array and cut the brackets off again.
    QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // The number 5 is written as [5]; dropping the first and last byte leaves 5. The compact
    // layout matters here, since it adds no line breaks around the brackets.
    return wrapped.mid(1, wrapped.size() - 2);
}
}

std::optional<QByteArray> encodeJSON(const QJsonValue &value)
{
    return write(value, QJsonDocument::Compact);
}

std::optional<QByteArray> encodeToJSONData(const QJsonValue &value)
{
    return write(value, QJsonDocument::Indented);
}

JsonResult<QJsonValue> parseJSON(const QByteArray &data)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return JsonError{QString(), QStringLiteral("not JSON (%1 at offset %2)")
                                        .arg(parseError.errorString()).arg(parseError.offset)};
    if (document.isObject())
        return QJsonValue(document.object());
    return QJsonValue(document.array());
}
