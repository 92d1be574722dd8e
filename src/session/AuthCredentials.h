#pragma once

#include "core/base/JsonKeyTable.h"

#include <QString>

// What the keychain item of the remembered login holds, as JSON {"password", "token"}.
struct AuthCredentials {
    QString password;
    QString token;

    bool operator==(const AuthCredentials &) const = default;

    static JsonResult<AuthCredentials> fromJson(const QJsonValue &json);
    QJsonObject toJson() const;
};
