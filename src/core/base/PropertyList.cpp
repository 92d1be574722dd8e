/*
 * Converts property lists to JSON values and JSON values to XML property lists, with libplist
 * handling the file formats. Reading parses the bytes into a node tree, checks it for NUL
 * characters and only then walks it with toJson(); writing builds a tree with fromJson() and
 * prints it. In both directions PlistPtr owns the root, which frees its children. The two walks
 * are not mirror images: dates, data and UIDs become small JSON objects, which are written back as
 * plain dictionaries.
 */
#include "core/base/PropertyList.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace {

struct PlistDeleter {
    void operator()(void *node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// libplist hands out malloc'ed strings.
QString takeString(char *text)
{
    const QString result = text ? QString::fromUtf8(text) : QString();
    std::free(text);
    return result;
}

// Undefined is the failure value, and containers pass it up, so one unreadable node makes
// parsePropertyList() fail as a whole. The root has depth 0, and nodes down to depth 64 are read.
QJsonValue toJson(plist_t node, int depth)
{
    // A damaged file must not recurse without end.
    if (!node || depth > 64)
        return QJsonValue(QJsonValue::Undefined);
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return value != 0;
    }
    case PLIST_UINT: {
        // libplist keeps signed integers in the same node, two's complement.
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return qint64(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_STRING: {
        // By length: libplist's copying getter aborts on a string with a NUL inside.
        uint64_t length = 0;
        // This pointer still belongs to the node and must not be freed, unlike the copies taken
        // for keys and data.
        const char *text = plist_get_string_ptr(node, &length);
        if (!text || length > uint64_t(std::numeric_limits<qsizetype>::max()))
            return QJsonValue(QJsonValue::Undefined);
        return QString::fromUtf8(text, qsizetype(length));
    }
    case PLIST_KEY: {
        char *text = nullptr;
        plist_get_key_val(node, &text);
        return takeString(text);
    }
    case PLIST_ARRAY: {
        QJsonArray array;
        const uint32_t size = plist_array_get_size(node);
        for (uint32_t i = 0; i < size; ++i) {
            const QJsonValue item = toJson(plist_array_get_item(node, i), depth + 1);
            if (item.isUndefined())
                return item;
            array.append(item);
        }
        return array;
    }
    case PLIST_DICT: {
        QJsonObject object;
        plist_dict_iter iter = nullptr;
        // The iterator is allocated here and has no owner, so each way out of the loop has to free
        // it.
        plist_dict_new_iter(node, &iter);
        for (;;) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iter, &key, &value);
            if (!value) {
                std::free(key);
                break;
            }
            const QString name = takeString(key);
            const QJsonValue item = toJson(value, depth + 1);
            if (item.isUndefined()) {
                std::free(iter);
                return item;
            }
            object.insert(name, item);
        }
        std::free(iter);
        return object;
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // Property-list dates count from 2001-01-01 UTC.
        const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
        // A sec of 86400 gives the date "2001-01-02T00:00:00Z"; ISODate leaves out the
        // milliseconds.
        return QJsonObject{{QStringLiteral("date"), epoch.addSecs(sec).addMSecs(usec / 1000).toString(Qt::ISODate)}};
    }
    case PLIST_DATA: {
        char *bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        // The bytes are copied before they are freed, then written as Base64 because JSON has no
        // binary type.
        const QByteArray data(bytes, qsizetype(length));
        std::free(bytes);
        return QJsonObject{{QStringLiteral("data"), QString::fromLatin1(data.toBase64())}};
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return QJsonObject{{QStringLiteral("uid"), qint64(value)}};
    }
    case PLIST_NONE:
        break;
    }
    return QJsonValue(QJsonValue::Undefined);
}

plist_t fromJson(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // JSON has one number type, so whole values become integers: 3.0 is written as 3, but 2.5
        // as a real. The bound lies below 2^53, up to which a double holds every whole number
        // exactly, and it keeps infinity out of the integer cast.
        if (std::trunc(number) == number && std::fabs(number) < 9.0e15)
            return plist_new_uint(uint64_t(qint64(number)));
        return plist_new_real(number);
    }
    case QJsonValue::String:
        return plist_new_string(value.toString().toUtf8().constData());
    case QJsonValue::Array: {
        plist_t array = plist_new_array();
        for (const QJsonValue &item : value.toArray()) {
            // Property lists have no null, so such items are left out: [1, null, 2] is written
            // with two items. An appended node belongs to the array from then on.
            if (plist_t node = fromJson(item))
                plist_array_append_item(array, node);
        }
        return array;
    }
    case QJsonValue::Object: {
        plist_t dict = plist_new_dict();
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (plist_t node = fromJson(it.value()))
                plist_dict_set_item(dict, it.key().toUtf8().constData(), node);
        }
        return dict;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return nullptr;
}

// Whether a string or key of the tree holds a NUL character. libplist's getters of
// keys copy them as C strings and abort when the stored length says otherwise, and
// there is no getter of a key by length; its XML writer does write every text by its
// length, so a NUL anywhere shows there. Configuration files are small.
bool holdsNulInText(plist_t root)
{
    char *xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    // The search goes by length, since strlen() would stop at the very character sought. Binary
    // data appears in the XML as Base64, so its zero bytes do not count.
    const bool found = xml && std::memchr(xml, 0, length) != nullptr;
    plist_to_xml_free(xml);
    return found;
}

} // namespace

JsonResult<QJsonValue> parsePropertyList(const QByteArray &data)
{
    if (data.isEmpty())
        return JsonError{QString(), QStringLiteral("the property list is empty")};
    // libplist takes a 32-bit length; without this check the cast below would cut the size, and
    // 4294967297 bytes would be parsed as 1.
    if (data.size() > qsizetype(std::numeric_limits<uint32_t>::max()))
        return JsonError{QString(), QStringLiteral("the property list is too large")};
    plist_t raw = nullptr;
    plist_from_memory(data.constData(), uint32_t(data.size()), &raw);
    PlistPtr root(raw);
    if (!root)
        return JsonError{QString(), QStringLiteral("not a property list in XML or binary form")};
    // This has to come before toJson(), whose key getter would abort the program on such a key.
    if (holdsNulInText(root.get()))
        return JsonError{QString(), QStringLiteral("the property list holds a string or key with a NUL character")};
    const QJsonValue json = toJson(root.get(), 0);
    if (json.isUndefined())
        return JsonError{QString(), QStringLiteral("the property list holds a value of no known kind")};
    return json;
}

QByteArray xmlPropertyList(const QJsonValue &value)
{
    PlistPtr root(fromJson(value));
    // A null or undefined top value makes no node and gives an empty result.
    if (!root)
        return QByteArray();
    char *xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    const QByteArray result(xml, qsizetype(length));
    plist_to_xml_free(xml);
    return result;
}
