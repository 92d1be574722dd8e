#pragma once

// The one helper through which every record of the app is read from and written to
// JSON. A record's fromJson/toJson reads as its key table:
//
//     JsonResult<HashedResource> HashedResource::fromJson(const QJsonValue &json)
//     {
//         JsonKeyReader in(json);
//         HashedResource r;
//         in.required("hash", r.cacheKey);
//         in.required("path", r.downloadURL);
//         in.required("download_type", r.downloadType);
//         return in.finish(std::move(r));
//     }
//
// Rules: a required key must be present, not null and of its type; an optional key
// may be absent or null (both mean "no value"); types are strict (an integer is an
// integral JSON number, a Boolean only true/false); unknown keys are ignored; there
// are no defaults. Reading stops at the first bad value, and the error names its key
// path ("productos[2].formats[0].price"). Writing leaves out an optional without a
// value and never writes null.

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

struct JsonError {
    QString path;   // empty for the value itself
    QString reason; // what was wrong, in plain words

    QString toString() const;
    // The same error seen from one level up: `key` (or "[index]") goes in front.
    JsonError under(const QString &key) const;
    JsonError underIndex(qsizetype index) const;
};

template <class T>
class JsonResult {
public:
    JsonResult(T value) : m_state(std::move(value)) {}
    JsonResult(JsonError error) : m_state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<T>(m_state); }
    T &value() & { return std::get<T>(m_state); }
    T &&value() && { return std::get<T>(std::move(m_state)); }
    const T &operator*() const & { return value(); }
    T &operator*() & { return value(); }
    const T *operator->() const { return &value(); }
    T *operator->() { return &value(); }

    // An empty error when the result holds a value, so messages may be built eagerly.
    JsonError error() const
    {
        if (const auto *e = std::get_if<JsonError>(&m_state))
            return *e;
        return {};
    }
    std::optional<T> toOptional() const { return ok() ? std::optional<T>(value()) : std::nullopt; }

private:
    std::variant<T, JsonError> m_state;
};

// The app's date format in every JSON document, read and written in local time.
inline constexpr const char *jsonDateFormat = "dd-MM-yyyy HH:mm:ss";

// --- codecs --------------------------------------------------------------------
// JsonCodec<T>::decode returns false and fills `error` (path relative to the value);
// JsonCodec<T>::encode gives the JSON form. Records, enumerations, lists and maps plug in
// through the concepts below.

template <class T, class Enable = void>
struct JsonCodec;

// A record: `static JsonResult<T> fromJson(const QJsonValue &)` and `QJsonObject toJson() const`.
template <class T>
concept JsonRecord = requires(const QJsonValue &json, const T &record) {
    { T::fromJson(json) } -> std::same_as<JsonResult<T>>;
    { record.toJson() } -> std::convertible_to<QJsonValue>;
};

// An enumeration: free functions found next to it, `QJsonValue jsonEncodeEnum(E)` and either
// `bool jsonDecodeEnum(const QJsonValue &, E &, JsonError &)` (which words its own error) or
// `bool jsonDecodeEnum(const QJsonValue &, E &)` (false for a raw value that is no case).
template <class E>
concept JsonEnumerationWithError = requires(const QJsonValue &json, E &out, JsonError &error) {
    { jsonDecodeEnum(json, out, error) } -> std::same_as<bool>;
};

template <class E>
concept JsonEnumeration = std::is_enum_v<E> && requires(const QJsonValue &json, E &out, E value) {
    { jsonEncodeEnum(value) } -> std::convertible_to<QJsonValue>;
} && (JsonEnumerationWithError<E> || requires(const QJsonValue &json, E &out) {
    { jsonDecodeEnum(json, out) } -> std::same_as<bool>;
});

template <>
struct JsonCodec<bool> {
    static bool decode(const QJsonValue &json, bool &out, JsonError &error);
    static QJsonValue encode(bool value) { return value; }
};

template <>
struct JsonCodec<qint64> {
    static bool decode(const QJsonValue &json, qint64 &out, JsonError &error);
    static QJsonValue encode(qint64 value) { return value; }
};

// A count that cannot be negative. JSON numbers carry at most the signed 64-bit range,
// so that range is what travels; a negative number fails.
template <>
struct JsonCodec<quint64> {
    static bool decode(const QJsonValue &json, quint64 &out, JsonError &error);
    static QJsonValue encode(quint64 value);
};

template <>
struct JsonCodec<int> {
    static bool decode(const QJsonValue &json, int &out, JsonError &error);
    static QJsonValue encode(int value) { return value; }
};

template <>
struct JsonCodec<double> {
    static bool decode(const QJsonValue &json, double &out, JsonError &error);
    static QJsonValue encode(double value) { return value; }
};

template <>
struct JsonCodec<QString> {
    static bool decode(const QJsonValue &json, QString &out, JsonError &error);
    static QJsonValue encode(const QString &value) { return value; }
};

template <>
struct JsonCodec<QUrl> {
    static bool decode(const QJsonValue &json, QUrl &out, JsonError &error);
    static QJsonValue encode(const QUrl &value) { return value.toString(QUrl::FullyEncoded); }
};

template <>
struct JsonCodec<QDateTime> {
    static bool decode(const QJsonValue &json, QDateTime &out, JsonError &error);
    static QJsonValue encode(const QDateTime &value);
};

// Passes any JSON through untouched, for the few fields whose shape the server varies.
template <>
struct JsonCodec<QJsonValue> {
    static bool decode(const QJsonValue &json, QJsonValue &out, JsonError &)
    {
        out = json;
        return true;
    }
    static QJsonValue encode(const QJsonValue &value) { return value; }
};

template <JsonRecord T>
struct JsonCodec<T> {
    static bool decode(const QJsonValue &json, T &out, JsonError &error)
    {
        auto result = T::fromJson(json);
        if (!result.ok()) {
            error = result.error();
            return false;
        }
        out = std::move(result).value();
        return true;
    }
    static QJsonValue encode(const T &value) { return QJsonValue(value.toJson()); }
};

template <JsonEnumeration E>
struct JsonCodec<E> {
    static bool decode(const QJsonValue &json, E &out, JsonError &error)
    {
        if constexpr (JsonEnumerationWithError<E>) {
            return jsonDecodeEnum(json, out, error);
        } else {
            if (jsonDecodeEnum(json, out))
                return true;
            error = JsonError{QString(), QStringLiteral("value %1 is no case of the enumeration").arg(describeJson(json))};
            return false;
        }
    }
    static QJsonValue encode(E value) { return jsonEncodeEnum(value); }
    static QString describeJson(const QJsonValue &json);
};

template <class T>
struct JsonCodec<QList<T>> {
    static bool decode(const QJsonValue &json, QList<T> &out, JsonError &error)
    {
        if (!json.isArray()) {
            error = JsonError{QString(), QStringLiteral("expected an array")};
            return false;
        }
        const QJsonArray array = json.toArray();
        QList<T> items;
        items.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QJsonValue element = array.at(i);
            if (element.isNull() || element.isUndefined()) {
                error = JsonError{QString(), QStringLiteral("null element")}.underIndex(i);
                return false;
            }
            T item{};
            JsonError inner;
            if (!JsonCodec<T>::decode(element, item, inner)) {
                error = inner.underIndex(i);
                return false;
            }
            items.append(std::move(item));
        }
        out = std::move(items);
        return true;
    }
    static QJsonValue encode(const QList<T> &values)
    {
        QJsonArray array;
        for (const T &value : values)
            array.append(JsonCodec<T>::encode(value));
        return array;
    }
};

// A JSON object whose keys are data (e.g. "errors": {"field": ["message", ...]}); each
// value must be of T, and a null value fails like a null list element.
template <class T>
struct JsonCodec<QMap<QString, T>> {
    static bool decode(const QJsonValue &json, QMap<QString, T> &out, JsonError &error)
    {
        if (!json.isObject()) {
            error = JsonError{QString(), QStringLiteral("expected an object")};
            return false;
        }
        const QJsonObject object = json.toObject();
        QMap<QString, T> items;
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QJsonValue element = it.value();
            if (element.isNull() || element.isUndefined()) {
                error = JsonError{QString(), QStringLiteral("null value")}.under(it.key());
                return false;
            }
            T item{};
            JsonError inner;
            if (!JsonCodec<T>::decode(element, item, inner)) {
                error = inner.under(it.key());
                return false;
            }
            items.insert(it.key(), std::move(item));
        }
        out = std::move(items);
        return true;
    }
    static QJsonValue encode(const QMap<QString, T> &values)
    {
        QJsonObject object;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            object.insert(it.key(), JsonCodec<T>::encode(it.value()));
        return object;
    }
};

// A record that is only ever read (a server answer): `static JsonResult<T> fromJson(const QJsonValue &)`
// without a toJson. Such a record can be decoded, alone or in lists, but not written.
template <class T>
concept JsonDecodableRecord = requires(const QJsonValue &json) {
    { T::fromJson(json) } -> std::same_as<JsonResult<T>>;
};

template <class T>
    requires(JsonDecodableRecord<T> && !JsonRecord<T>)
struct JsonCodec<T> {
    static bool decode(const QJsonValue &json, T &out, JsonError &error)
    {
        auto result = T::fromJson(json);
        if (!result.ok()) {
            error = result.error();
            return false;
        }
        out = std::move(result).value();
        return true;
    }
};

QString describeJsonValue(const QJsonValue &json);

template <JsonEnumeration E>
QString JsonCodec<E>::describeJson(const QJsonValue &json)
{
    return describeJsonValue(json);
}

// Decodes a bare value of type T (no key around it).
template <class T>
JsonResult<T> decodeJsonValue(const QJsonValue &json)
{
    T out{};
    JsonError error;
    if (!JsonCodec<T>::decode(json, out, error))
        return error;
    return out;
}

template <class T>
QJsonValue encodeJsonValue(const T &value)
{
    return JsonCodec<T>::encode(value);
}

// --- reading one record ------------------------------------------------------------

inline bool jsonKeyIsAscii(const char *key)
{
    for (; *key; ++key) {
        if (static_cast<unsigned char>(*key) >= 0x80)
            return false;
    }
    return true;
}

class JsonKeyReader {
public:
    explicit JsonKeyReader(const QJsonValue &json);

    template <class T>
    void required(const char *key, T &field)
    {
        if (!m_ok)
            return;
        const QJsonValue value = lookup(key);
        if (value.isUndefined())
            return fail(key, QStringLiteral("required key absent"));
        if (value.isNull())
            return fail(key, QStringLiteral("required value is null"));
        JsonError inner;
        if (!JsonCodec<T>::decode(value, field, inner))
            return failWith(key, inner);
    }

    template <class T>
    void optional(const char *key, std::optional<T> &field)
    {
        if (!m_ok)
            return;
        const QJsonValue value = lookup(key);
        if (value.isUndefined() || value.isNull()) {
            field.reset();
            return;
        }
        T decoded{};
        JsonError inner;
        if (!JsonCodec<T>::decode(value, decoded, inner))
            return failWith(key, inner);
        field = std::move(decoded);
    }

    bool ok() const { return m_ok; }
    const JsonError &error() const { return m_error; }
    const QJsonObject &object() const { return m_object; }
    bool contains(const char *key) const;
    QJsonValue raw(const char *key) const;

    // For the few records whose reading departs from the key-table rules: stop the
    // record with an error at `key`.
    void fail(const char *key, const QString &reason);
    void failWith(const char *key, const JsonError &inner);

    template <class T>
    JsonResult<T> finish(T &&record) const
    {
        if (!m_ok)
            return m_error;
        return JsonResult<T>(std::forward<T>(record));
    }

private:
    QJsonValue lookup(const char *key) const
    {
        // Key-table keys are ASCII literals: finding them as Latin-1 spares building a
        // QString for every field of every record.
        if (jsonKeyIsAscii(key))
            return m_object.value(QLatin1StringView(key));
        return m_object.value(QString::fromUtf8(key));
    }

    QJsonObject m_object;
    bool m_ok = true;
    JsonError m_error;
};

// --- writing one record ------------------------------------------------------------

class JsonKeyWriter {
public:
    template <class T>
    void required(const char *key, const T &field)
    {
        insert(key, JsonCodec<T>::encode(field));
    }

    template <class T>
    void optional(const char *key, const std::optional<T> &field)
    {
        if (field)
            insert(key, JsonCodec<T>::encode(*field));
    }

    void raw(const char *key, const QJsonValue &value) { insert(key, value); }

    QJsonObject object() const { return m_object; }

private:
    void insert(const char *key, const QJsonValue &value)
    {
        if (jsonKeyIsAscii(key))
            m_object.insert(QLatin1StringView(key), value);
        else
            m_object.insert(QString::fromUtf8(key), value);
    }

    QJsonObject m_object;
};
