/*
 * Converts task requests to and from the JSON of the requests file. text() builds the list from
 * toJson(), while read() passes the entries to fromJson() and gives up at the first one refused.
 * Reading is strict about types but lets the date and the network flag be absent. Dates are
 * limited to the file's range in both directions, so a date that was read is written back as the
 * same instant.
 */
#include "platform/background/BackgroundTaskRequest.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
// Writing and reading share these keys. Renaming one affects files already stored: without
// "identifier" or "requests" they are refused, while the two optional keys would silently count as
// absent.
const QString identifierKey = QStringLiteral("identifier");
const QString earliestBeginDateKey = QStringLiteral("earliestBeginDate");
const QString requiresNetworkKey = QStringLiteral("requiresNetworkConnectivity");
const QString requestsKey = QStringLiteral("requests");

// The file holds dates as UTC texts with a four-digit year. A date written
// with an offset can lie outside that once turned to UTC (late on the last
// day of year 9999 west of Greenwich, early on the first day of year 1 east
// of it); such a date is kept at the nearest instant the file can hold, so
// that what is written reads back.
QDateTime withinFileRange(const QDateTime &date)
{
    static const QDateTime first(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    static const QDateTime last(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
    // QDateTime compares instants, so a date with an offset is judged by its UTC moment.
    if (date < first)
        return first;
    if (date > last)
        return last;
    return date;
}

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
    // For example, 9999-12-31T23:30 at -05:00 is 04:30 UTC on the first day of year 10000, so it
    // is stored as 9999-12-31T23:59:59.999Z.
    if (earliestBeginDate)
        out.insert(earliestBeginDateKey, withinFileRange(*earliestBeginDate).toUTC().toString(Qt::ISODateWithMs));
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
    // Null counts as absent here, unlike for the network flag below, where it is an error.
    if (!earliest.isUndefined() && !earliest.isNull()) {
        const QDateTime date = QDateTime::fromString(earliest.toString(), Qt::ISODateWithMs);
        if (!earliest.isString() || !date.isValid())
            return failed(error, QStringLiteral("\"earliestBeginDate\" is not a date"));
        request.earliestBeginDate = withinFileRange(date);
    }

    const QJsonValue network = in.value(requiresNetworkKey);
    if (!network.isUndefined() && !network.isBool())
        return failed(error, QStringLiteral("\"requiresNetworkConnectivity\" is not a Boolean"));
    // An absent flag reads as false: no network needed.
    request.requiresNetworkConnectivity = network.toBool(false);
    return request;
}

std::optional<QList<BackgroundTaskRequest>> BackgroundTaskRequests::read(const QByteArray &bytes, QString *problem)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (problem)
            *problem = parseError.errorString();
        return std::nullopt;
    }
    if (!document.isObject() || !document.object().value(requestsKey).isArray()) {
        if (problem)
            *problem = QStringLiteral("no \"requests\" list");
        return std::nullopt;
    }
    QList<BackgroundTaskRequest> requests;
    for (const QJsonValue &entry : document.object().value(requestsKey).toArray()) {
        // One bad entry refuses the whole list, with the reason put in problem by fromJson().
        // Skipping it would give the scheduler a shorter list, which its next change would write
        // back over the file.
        std::optional<BackgroundTaskRequest> request = BackgroundTaskRequest::fromJson(entry, problem);
        if (!request)
            return std::nullopt;
        requests.append(std::move(*request));
    }
    return requests;
}

QByteArray BackgroundTaskRequests::text(const QList<BackgroundTaskRequest> &requests)
{
    QJsonArray list;
    for (const BackgroundTaskRequest &request : requests)
        list.append(request.toJson());
    return QJsonDocument(QJsonObject{{requestsKey, list}}).toJson(QJsonDocument::Indented);
}
