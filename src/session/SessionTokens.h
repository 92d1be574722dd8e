#pragma once

#include "core/base/JsonKeyTable.h"

#include <QString>

#include <optional>

// What the keychain item of the stored login answer holds: the answer's two tokens,
// which never go into the documents file of that answer.
struct SessionTokens {
    std::optional<QString> token;
    std::optional<QString> userToken;

    bool operator==(const SessionTokens &) const = default;

    static JsonResult<SessionTokens> fromJson(const QJsonValue &json);
    QJsonObject toJson() const;
};
