#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// What the app asks of the scheduler for one task identifier: not before a moment,
// and only with a network when it needs one. At most one request per identifier is
// pending; a new one replaces it.
struct BackgroundTaskRequest {
    QString identifier;
    // Absent: as soon as the scheduler next looks.
    std::optional<QDateTime> earliestBeginDate;
    bool requiresNetworkConnectivity = false;

    bool operator==(const BackgroundTaskRequest &) const = default;

    // Stored form: {"identifier", "earliestBeginDate" (UTC, ISO 8601 with ms), "requiresNetworkConnectivity"}.
    QJsonObject toJson() const;
    // Nothing, with `error` saying what is wrong, when the object is not a request.
    static std::optional<BackgroundTaskRequest> fromJson(const QJsonValue &json, QString *error = nullptr);
};

// The requests file: {"requests": [request, …]}. Another program of the user can write
// it too, so reading takes any bytes.
namespace BackgroundTaskRequests {
// The requests, or nothing with `problem` saying why the bytes are no requests file.
std::optional<QList<BackgroundTaskRequest>> read(const QByteArray &bytes, QString *problem = nullptr);
QByteArray text(const QList<BackgroundTaskRequest> &requests);
}
