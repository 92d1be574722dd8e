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

#include "platform/foundation/CompactUrl.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <concepts>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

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

#include "core/base/JsonTree.h"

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

// A record whose fromJson hands its argument to a JsonKeyReader and reads nothing else
// of it may say so with `static constexpr bool jsonKeyTableOnly = true;`: it is then
// read straight from a JsonTree when its document is decoded from bytes.
template <class T>
concept JsonTreeReadableRecord = requires {
    requires T::jsonKeyTableOnly;
};

// Decodes the node at `index` as JsonCodec<T>::decode would decode its QJsonValue: through
// the codec's decodeNode where it has one, else through the node's QJsonValue.
template <class T>
bool decodeJsonNode(const JsonTree &tree, quint32 index, T &out, JsonError &error);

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
    static bool decodeNode(const JsonTree &tree, quint32 index, QString &out, JsonError &error);
    static QJsonValue encode(const QString &value) { return value; }
};

template <>
struct JsonCodec<QUrl> {
    static bool decode(const QJsonValue &json, QUrl &out, JsonError &error);
    static bool decodeNode(const JsonTree &tree, quint32 index, QUrl &out, JsonError &error);
    // The checks of decode on a text already taken out of its JSON value.
    static bool decodeText(const QString &text, QUrl &out, JsonError &error);
    static QJsonValue encode(const QUrl &value) { return value.toString(QUrl::FullyEncoded); }
};

// Written as the QUrl it was read as; read with the same checks, kept compact.
template <>
struct JsonCodec<CompactUrl> {
    static bool decode(const QJsonValue &json, CompactUrl &out, JsonError &error);
    static bool decodeNode(const JsonTree &tree, quint32 index, CompactUrl &out, JsonError &error);
    static QJsonValue encode(const CompactUrl &value) { return QString::fromLatin1(value.encoded()); }
};

template <>
struct JsonCodec<QDateTime> {
    static bool decode(const QJsonValue &json, QDateTime &out, JsonError &error);
    static bool decodeNode(const JsonTree &tree, quint32 index, QDateTime &out, JsonError &error);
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
    static bool decodeNode(const JsonTree &tree, quint32 index, T &out, JsonError &error)
        requires JsonTreeReadableRecord<T>
    {
        const JsonTree::Reading reading(tree, index);
        return decode(JsonTree::placeholder(), out, error);
    }
    static QJsonValue encode(const T &value) { return QJsonValue(value.toJson()); }
};

QString describeJsonValue(const QJsonValue &json);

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
    // Defined here: Clang does not match an out-of-line member of a constrained
    // partial specialisation with its declaration.
    static QString describeJson(const QJsonValue &json) { return describeJsonValue(json); }
};

// The loops over a list's elements are compiled once, in JsonKeyTable.cpp, and reach
// the element type through these few functions: a list field costs a model file a
// handful of small functions, not a copy of the loop per element type.
struct JsonListOps {
    void (*reserve)(void *list, qsizetype size);
    void *(*emplaceBack)(void *list); // a value-initialised element at the end
    bool (*decode)(const QJsonValue &json, void *element, JsonError &error);
    bool (*decodeNode)(const JsonTree &tree, quint32 index, void *element, JsonError &error);
    QJsonValue (*encode)(const void *element);
};
// Decode into `list`, a fresh empty list; false with the error (under the element's
// index) at the first bad element.
bool jsonDecodeList(const QJsonValue &json, void *list, const JsonListOps &ops, JsonError &error);
bool jsonDecodeListNode(const JsonTree &tree, quint32 index, void *list, const JsonListOps &ops, JsonError &error);
QJsonValue jsonEncodeList(const void *first, qsizetype count, size_t stride, const JsonListOps &ops);

namespace json_detail {
template <class T>
bool decodeThunk(const QJsonValue &json, void *out, JsonError &error)
{
    return JsonCodec<T>::decode(json, *static_cast<T *>(out), error);
}
template <class T>
bool decodeNodeThunk(const JsonTree &tree, quint32 index, void *out, JsonError &error)
{
    return decodeJsonNode<T>(tree, index, *static_cast<T *>(out), error);
}
template <class T>
QJsonValue encodeThunk(const void *value)
{
    return JsonCodec<T>::encode(*static_cast<const T *>(value));
}
template <class T>
concept Encodable = requires(const T &value) { JsonCodec<T>::encode(value); };
template <class T>
void reserveThunk(void *list, qsizetype size)
{
    static_cast<QList<T> *>(list)->reserve(size);
}
template <class T>
void *emplaceBackThunk(void *list)
{
    return &static_cast<QList<T> *>(list)->emplaceBack();
}
template <class T>
constexpr JsonListOps listOps()
{
    JsonListOps ops{&reserveThunk<T>, &emplaceBackThunk<T>, &decodeThunk<T>, &decodeNodeThunk<T>, nullptr};
    if constexpr (Encodable<T>)
        ops.encode = &encodeThunk<T>;
    return ops;
}
template <class T>
inline constexpr JsonListOps listOpsFor = listOps<T>();
}

template <class T>
struct JsonCodec<QList<T>> {
    static bool decode(const QJsonValue &json, QList<T> &out, JsonError &error)
    {
        QList<T> items;
        if (!jsonDecodeList(json, &items, json_detail::listOpsFor<T>, error))
            return false;
        out = std::move(items);
        return true;
    }
    static bool decodeNode(const JsonTree &tree, quint32 index, QList<T> &out, JsonError &error)
    {
        QList<T> items;
        if (!jsonDecodeListNode(tree, index, &items, json_detail::listOpsFor<T>, error))
            return false;
        out = std::move(items);
        return true;
    }
    static QJsonValue encode(const QList<T> &values)
        requires json_detail::Encodable<T>
    {
        return jsonEncodeList(values.constData(), values.size(), sizeof(T), json_detail::listOpsFor<T>);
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
    static bool decodeNode(const JsonTree &tree, quint32 index, T &out, JsonError &error)
        requires JsonTreeReadableRecord<T>
    {
        const JsonTree::Reading reading(tree, index);
        return decode(JsonTree::placeholder(), out, error);
    }
};


template <class T>
concept JsonCodecReadsTrees = requires(const JsonTree &tree, quint32 index, T &out, JsonError &error) {
    { JsonCodec<T>::decodeNode(tree, index, out, error) } -> std::same_as<bool>;
};

template <class T>
bool decodeJsonNode(const JsonTree &tree, quint32 index, T &out, JsonError &error)
{
    if constexpr (JsonCodecReadsTrees<T>)
        return JsonCodec<T>::decodeNode(tree, index, out, error);
    else
        return JsonCodec<T>::decode(tree.toJsonValue(index), out, error);
}

// The types whose documents gain from being read as a JsonTree: records that allow it
// and lists of them.
template <class T>
struct JsonTreeDecodable : std::bool_constant<JsonTreeReadableRecord<T>> {};
template <class T>
struct JsonTreeDecodable<QList<T>> : JsonTreeDecodable<T> {};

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

    // Each field is one call: the lookup, the null and absence rules and the error's
    // key path are out of line, the type's decoding is reached through a table.
    template <class T>
    void required(const char *key, T &field)
    {
        readRequired(key, &field, fieldOps<T>);
    }

    template <class T>
    void optional(const char *key, std::optional<T> &field)
    {
        readOptional(key, &field, optionalOps<T>);
    }

    bool ok() const { return m_ok; }
    const JsonError &error() const { return m_error; }
    // Read from a tree, the object is built on first asking.
    const QJsonObject &object() const;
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
    struct FieldOps {
        bool (*decode)(const QJsonValue &json, void *field, JsonError &error);
        bool (*decodeNode)(const JsonTree &tree, quint32 index, void *field, JsonError &error);
        void (*reset)(void *field); // optional fields only
    };
    template <class T>
    static bool decodeOptionalThunk(const QJsonValue &json, void *field, JsonError &error)
    {
        T decoded{};
        if (!JsonCodec<T>::decode(json, decoded, error))
            return false;
        *static_cast<std::optional<T> *>(field) = std::move(decoded);
        return true;
    }
    template <class T>
    static bool decodeNodeOptionalThunk(const JsonTree &tree, quint32 index, void *field, JsonError &error)
    {
        // Not emplace(): Clang checks that a nested record is default constructible
        // while its enclosing record is still incomplete.
        T decoded{};
        if (!decodeJsonNode<T>(tree, index, decoded, error))
            return false;
        *static_cast<std::optional<T> *>(field) = std::move(decoded);
        return true;
    }
    template <class T>
    static void resetThunk(void *field)
    {
        static_cast<std::optional<T> *>(field)->reset();
    }
    template <class T>
    static constexpr FieldOps fieldOps{&json_detail::decodeThunk<T>, &json_detail::decodeNodeThunk<T>, nullptr};
    template <class T>
    static constexpr FieldOps optionalOps{&decodeOptionalThunk<T>, &decodeNodeOptionalThunk<T>, &resetThunk<T>};

    void readRequired(const char *key, void *field, const FieldOps &ops);
    void readOptional(const char *key, void *field, const FieldOps &ops);

    // The member named `key` of the tree's object, or -1. Records read their keys in
    // about the order the server writes them, so the search starts after the last find.
    qint64 findMember(const char *key) const
    {
        const quint32 length = quint32(std::strlen(key));
        quint32 member = m_cursor;
        for (quint32 n = 0; n < m_memberCount; ++n) {
            if (member == m_membersEnd)
                member = m_firstMember;
            const JsonTree::Node &node = m_tree->node(member);
            if (m_tree->keyEquals(node, key, length)) {
                m_cursor = node.next;
                return member;
            }
            member = node.next;
        }
        return -1;
    }

    QJsonValue lookup(const char *key) const
    {
        // Key-table keys are ASCII literals: finding them as Latin-1 spares building a
        // QString for every field of every record.
        if (jsonKeyIsAscii(key))
            return m_object.value(QLatin1StringView(key));
        return m_object.value(QString::fromUtf8(key));
    }

    mutable QJsonObject m_object;
    bool m_ok = true;
    JsonError m_error;
    // Set when reading a JsonTree's object node; m_object is then empty until asked for.
    const JsonTree *m_tree = nullptr;
    quint32 m_objectIndex = 0;
    quint32 m_firstMember = 0;
    quint32 m_membersEnd = 0;
    quint32 m_memberCount = 0;
    mutable quint32 m_cursor = 0;
    mutable bool m_objectBuilt = false;
};

// --- writing one record ------------------------------------------------------------

class JsonKeyWriter {
public:
    template <class T>
    void required(const char *key, const T &field)
    {
        write(key, &field, &json_detail::encodeThunk<T>);
    }

    template <class T>
    void optional(const char *key, const std::optional<T> &field)
    {
        if (field)
            write(key, &*field, &json_detail::encodeThunk<T>);
    }

    void raw(const char *key, const QJsonValue &value) { insert(key, value); }

    QJsonObject object() const { return m_object; }

private:
    void write(const char *key, const void *field, QJsonValue (*encode)(const void *));
    void insert(const char *key, const QJsonValue &value);

    QJsonObject m_object;
};
