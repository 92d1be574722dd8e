#pragma once

// The small answer and error-body records of the REST client, and the one error it
// makes itself. Read from answer bodies only; none is ever written.

#include "core/base/JsonKeyTable.h"

#include "platform/http/HttpTypes.h"

#include <QMap>
#include <QStringList>
#include <QUrl>

#include <variant>

// An answer whose success carries no data: any JSON document reads as one.
struct SimpleResponse {
    bool operator==(const SimpleResponse &) const = default;
    static JsonResult<SimpleResponse> fromJson(const QJsonValue &json);
};

// A single server message: the answer of some operations and the error body of a
// rejected status without a rule of its own.
struct MessageResponse {
    QString msg;
    bool operator==(const MessageResponse &) const = default;
    static JsonResult<MessageResponse> fromJson(const QJsonValue &json);
};

// The error body of 422 and 429: messages listed under the fields they concern.
struct ValidationErrorsResponse {
    QString msg;
    QMap<QString, QStringList> errors;
    bool operator==(const ValidationErrorsResponse &) const = default;
    static JsonResult<ValidationErrorsResponse> fromJson(const QJsonValue &json);
};

// The error body of 505, sent when the installed version is too old.
struct OutdatedVersionErrorResponse {
    QString message;
    QUrl updateLink;
    bool operator==(const OutdatedVersionErrorResponse &) const = default;
    static JsonResult<OutdatedVersionErrorResponse> fromJson(const QJsonValue &json);
};

// The success answer of the QR re-print demand, despite its name.
struct DemandBrandQrErrorResponse {
    QString message;
    std::optional<bool> canDemandQr;
    std::optional<qint64> orderStateId;
    std::optional<QString> orderStateName;
    bool operator==(const DemandBrandQrErrorResponse &) const = default;
    static JsonResult<DemandBrandQrErrorResponse> fromJson(const QJsonValue &json);
};

// The error the response handler makes for a 505 answer: screens offer the update.
struct ServerResponseError {
    enum class Case { updateNeededWithLink };
    Case kind = Case::updateNeededWithLink;
    QString errorMessage;
    QUrl updateLink;

    static ServerResponseError updateNeededWithLink(QString errorMessage, QUrl updateLink)
    {
        return ServerResponseError{Case::updateNeededWithLink, std::move(errorMessage), std::move(updateLink)};
    }
    bool operator==(const ServerResponseError &) const = default;
};

// What a failure callback receives: the HTTP client's error, or the handler's own.
using NetworkError = std::variant<http::HttpError, ServerResponseError>;

// The fixed texts of requests that fail or cannot go out.
namespace NetworkMessages {
inline const QString noConnectionText = QStringLiteral("No hay conexión a internet.");
inline const QString timeOutText = QStringLiteral(
    "No podemos procesar su petición por exceso de tiempo. Inténtelo más tarde.");
inline const QString incidentText = QStringLiteral(
    "Se ha producido una incidencia. Por favor, póngase en contacto con el equipo de soporte.");
}

// The text for a request that failed without an answer to read: the time-out text for a
// time-out (also one before anything went out), the incident text for anything else, a
// refused certificate among it (nothing of the request went out then).
QString transportFailureText(const http::HttpError &error);
