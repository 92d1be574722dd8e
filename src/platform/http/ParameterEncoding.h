#pragma once

#include "platform/http/HttpTypes.h"

#include <QVariantMap>

namespace http {

// Where a parameter map goes. The URL-style encodings flatten nested maps to
// "outer[inner]" and lists to "outer[]", and write Booleans as 1 or 0.
enum class ParameterEncoding {
    urlMethodDependent, // GET: URL query; POST: form body
    urlQuery,           // URL query whatever the method
    urlFormBody,        // form body whatever the method
    json,               // the map as one compact JSON object in the body
};

// Percent-escapes everything but the unreserved characters (letters, digits, "-._~"),
// so "+", "&", "=", "[" and "]" never reach the server raw. QUrlQuery leaves some of
// them as they are, which the server reads as separators or spaces.
QByteArray percentEscape(const QString &text);

// The key/value pairs of the URL-style encodings, unescaped, keys in sorted order.
QList<QPair<QString, QString>> urlParameterPairs(const QVariantMap &parameters);

// "k=v&k2=v2" with keys and values escaped.
QByteArray urlEncodedParameters(const QVariantMap &parameters);

// Builds the request for `url` with `parameters` encoded as `encoding`. Fails only
// when a JSON body holds a value JSON cannot carry (a NaN or an infinity).
std::variant<HttpRequest, HttpError> encodeRequest(const QUrl &url, Method method,
                                                   const QVariantMap &parameters,
                                                   ParameterEncoding encoding);

}
