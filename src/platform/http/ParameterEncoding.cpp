/*
 * Turns a parameter map into a request, either as one JSON body or as escaped key=value text in
 * the URL's query or a form body. encodeRequest picks the way. For the URL styles the map is
 * flattened recursively into pairs, each half is escaped and the pairs are joined, and the text
 * then goes into the address or the body.
 */
#include "platform/http/ParameterEncoding.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMetaType>

#include <cmath>

namespace http {

namespace {

QString scalarText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest text that reads back as the same double: 0.1 gives "0.1", not a long run of
        // digits.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        // A null becomes an empty value, so its key is still sent, as "k=".
        return QString();
    default:
        return value.toString();
    }
}

bool isMap(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QJsonObject;
}

bool isList(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList
        || value.typeId() == QMetaType::QJsonArray;
}

QVariant plain(const QVariant &value)
{
    // A parsed JSON object hands its members over as QJsonValue; walk them as variants.
    if (value.typeId() == QMetaType::QJsonValue)
        return value.toJsonValue().toVariant();
    if (value.typeId() == QMetaType::QJsonObject)
        return value.toJsonObject().toVariantMap();
    if (value.typeId() == QMetaType::QJsonArray)
        return value.toJsonArray().toVariantList();
    return value;
}

// Walks nested values depth first, growing the key on the way: {"a": {"b": [1, 2]}} gives a[b][]=1
// and a[b][]=2. An empty map or list adds no pair, so its key disappears from the request.
void appendPairs(const QString &key, const QVariant &raw, QList<QPair<QString, QString>> &out)
{
    const QVariant value = plain(raw);
    if (isMap(value)) {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            appendPairs(key + u'[' + it.key() + u']', it.value(), out);
    } else if (isList(value)) {
        const QVariantList list = value.toList();
        for (const QVariant &element : list)
            appendPairs(key + QStringLiteral("[]"), element, out);
    } else {
        out.append({key, scalarText(value)});
    }
}

// Qt would write a NaN or an infinity as null without a word.
bool holdsNonFinite(const QVariant &raw)
{
    const QVariant value = plain(raw);
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return !std::isfinite(value.toDouble());
    if (isList(value)) {
        const QVariantList list = value.toList();
        for (const QVariant &element : list)
            if (holdsNonFinite(element))
                return true;
    }
    if (isMap(value)) {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            if (holdsNonFinite(it.value()))
                return true;
    }
    return false;
}

// Works on the encoded bytes so that the new query lands before the fragment: "/p?x=1#top" with
// "k=v" becomes "/p?x=1&k=v#top".
QUrl withQuery(const QUrl &url, const QByteArray &query)
{
    if (query.isEmpty())
        return url;
    QByteArray encoded = url.toEncoded();
    const qsizetype fragment = encoded.indexOf('#');
    QByteArray tail;
    if (fragment >= 0) {
        tail = encoded.mid(fragment);
        encoded.truncate(fragment);
    }
    encoded += (url.hasQuery() ? "&" : "?") + query + tail;
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

}

QByteArray percentEscape(const QString &text)
{
    // The text is escaped as UTF-8 bytes, so "é" becomes "%C3%A9".
    return QUrl::toPercentEncoding(text);
}

QList<QPair<QString, QString>> urlParameterPairs(const QVariantMap &parameters)
{
    QList<QPair<QString, QString>> pairs;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        appendPairs(it.key(), it.value(), pairs);
    return pairs;
}

QByteArray urlEncodedParameters(const QVariantMap &parameters)
{
    QByteArray out;
    for (const auto &[key, value] : urlParameterPairs(parameters)) {
        // Even a pair with empty key and value leaves "=" in the output, so an empty output means
        // the first pair.
        if (!out.isEmpty())
            out += '&';
        out += percentEscape(key) + '=' + percentEscape(value);
    }
    return out;
}

std::variant<HttpRequest, HttpError> encodeRequest(const QUrl &url, Method method,
                                                   const QVariantMap &parameters,
                                                   ParameterEncoding encoding)
{
    // Only the address, method, body and content type are filled in here; the other fields keep
    // their defaults for the caller to set.
    HttpRequest request;
    request.url = url;
    request.method = method;
    // Without parameters no encoding adds a body or a content type; JSON does not send "{}"
    // either.
    if (parameters.isEmpty())
        return request;

    bool inQuery = false;
    switch (encoding) {
    case ParameterEncoding::urlMethodDependent:
        // As a GET, a DELETE carries its parameters in the query.
        inQuery = method == Method::get || method == Method::delete_;
        break;
    case ParameterEncoding::urlQuery:
        inQuery = true;
        break;
    case ParameterEncoding::urlFormBody:
        inQuery = false;
        break;
    case ParameterEncoding::json: {
        // Must come before the conversion, after which a NaN could not be told from a real null.
        if (holdsNonFinite(QVariant(parameters)))
            return HttpError::encodingFailure(QStringLiteral("a number is not finite"));
        const QJsonObject object = QJsonObject::fromVariantMap(parameters);
        request.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
        request.contentType = "application/json";
        return request;
    }
    }

    const QByteArray encoded = urlEncodedParameters(parameters);
    if (inQuery) {
        request.url = withQuery(url, encoded);
    } else {
        // Parameters made only of empty lists or maps encode to nothing, which leaves the body
        // empty with the content type still set.
        request.body = encoded;
        request.contentType = "application/x-www-form-urlencoded; charset=utf-8";
    }
    return request;
}

}
