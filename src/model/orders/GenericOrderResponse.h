#pragma once

// The server's answer to a selling-sheet order and to a poster promotion order. Every
// key may be absent or null; a key of the wrong type fails the whole answer.

#include "core/base/JsonKeyTable.h"

#include <QMap>
#include <QStringList>
#include <QUrl>

#include <optional>

struct GenericOrderResponse {
    // Problems the server found: lists of messages, each under a text key. An empty
    // map is present, unlike a missing "errors".
    std::optional<QMap<QString, QStringList>> errors;
    // The document the server rendered for the order (its preview).
    std::optional<QUrl> PDFURL;
    // The number of the order the server created.
    std::optional<qint64> orderIdentifier;

    bool operator==(const GenericOrderResponse &) const = default;

    // An answer carrying "errors" (even none) is the server refusing the order. What the
    // user is told then: "No se ha podido completar la operación." and every message,
    // one a line; nothing for an answer that refuses nothing.
    std::optional<QString> refusalText() const;

    static JsonResult<GenericOrderResponse> fromJson(const QJsonValue &json);
    // The app only reads this answer; writing it serves tests and logs.
    QJsonObject toJson() const;
};
