// The address search of the REST client: the server's list of addresses for a typed one.

#include "session/NetworkManager.h"
#include "session/SearchMapsResponse.h"

namespace {

// The answer body as it came, so that a key path can be followed before the record is
// decoded from what lies there.
struct AnswerValue {
    QJsonValue value;
    static JsonResult<AnswerValue> fromJson(const QJsonValue &json) { return AnswerValue{json}; }
    QJsonObject toJson() const { return value.toObject(); }
};

JsonResult<SearchMapsResponse> decodeAtKeyPath(const QJsonValue &body, const QString &keyPath)
{
    QJsonValue value = body;
    QString walked;
    for (const QString &key : keyPath.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        walked += walked.isEmpty() ? key : QLatin1Char('.') + key;
        if (!value.isObject() || !value.toObject().contains(key))
            return JsonError{walked, QStringLiteral("key path absent")};
        value = value.toObject().value(key);
    }
    auto decoded = SearchMapsResponse::fromJson(value);
    if (!decoded.ok() && !keyPath.isEmpty())
        return decoded.error().under(keyPath);
    return decoded;
}

}

void NetworkManager::requestSearchMaps(const QString &url, http::Method method, http::ParameterEncoding encoding,
                                       const std::optional<QVariantMap> &parameters,
                                       const std::optional<QString> &keyPath, Success<SearchMapsResponse> success,
                                       Failure failure)
{
    if (!keyPath || keyPath->isEmpty()) {
        request<SearchMapsResponse>(url, method, encoding, parameters, std::move(success), std::move(failure));
        return;
    }
    // Transport, status and body failures go through the shared handler as for any
    // request; only an answer that does not hold the record at the key path fails here,
    // as any other undecodable answer does.
    request<AnswerValue>(
        url, method, encoding, parameters,
        [success, failure, path = *keyPath](const AnswerValue &answer) {
            auto decoded = decodeAtKeyPath(answer.value, path);
            if (decoded.ok())
                success(*decoded);
            else
                failure(http::HttpError::decodingFailure(decoded.error().toString()),
                        QStringList{NetworkMessages::incidentText});
        },
        failure);
}

void NetworkManager::searchAddress(const QString &direction, Success<SearchMapsResponse> success, Failure failure)
{
    requestSearchMaps(m_endpoints.address(QStringLiteral("searchMapsURL")), http::Method::post,
                      http::ParameterEncoding::urlQuery, QVariantMap{{QStringLiteral("direction"), direction}},
                      std::nullopt, std::move(success), std::move(failure));
}
