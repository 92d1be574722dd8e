#include "platform/background/BackgroundTaskRequest.h"

namespace {
const QString identifierKey = QStringLiteral("identifier");
const QString earliestBeginDateKey = QStringLiteral("earliestBeginDate");
const QString requiresNetworkKey = QStringLiteral("requiresNetworkConnectivity");

std::optional<BackgroundTaskRequest> failed(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return std::nullopt;
}
}

QJsonObject BackgroundTaskRequest::toJson() const
{
    QJsonObject out;
    out.insert(identifierKey, identifier);
    if (earliestBeginDate)
        out.insert(earliestBeginDateKey, earliestBeginDate->toUTC().toString(Qt::ISODateWithMs));
    out.insert(requiresNetworkKey, requiresNetworkConnectivity);
    return out;
}

std::optional<BackgroundTaskRequest> BackgroundTaskRequest::fromJson(const QJsonValue &json, QString *error)
{
    if (!json.isObject())
        return failed(error, QStringLiteral("a request is not an object"));
    const QJsonObject in = json.toObject();

    BackgroundTaskRequest request;
    const QJsonValue identifier = in.value(identifierKey);
    if (!identifier.isString() || identifier.toString().isEmpty())
        return failed(error, QStringLiteral("\"identifier\" is missing or not a text"));
    request.identifier = identifier.toString();

    const QJsonValue earliest = in.value(earliestBeginDateKey);
    if (!earliest.isUndefined() && !earliest.isNull()) {
        const QDateTime date = QDateTime::fromString(earliest.toString(), Qt::ISODateWithMs);
        if (!earliest.isString() || !date.isValid())
            return failed(error, QStringLiteral("\"earliestBeginDate\" is not a date"));
        request.earliestBeginDate = date;
    }

    const QJsonValue network = in.value(requiresNetworkKey);
    if (!network.isUndefined() && !network.isBool())
        return failed(error, QStringLiteral("\"requiresNetworkConnectivity\" is not a Boolean"));
    request.requiresNetworkConnectivity = network.toBool(false);
    return request;
}
