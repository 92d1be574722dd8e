/*
 * Turns the remembered login into JSON and back under two required keys, so a missing password or
 * token makes the reading fail.
 */
#include "session/AuthCredentials.h"

JsonResult<AuthCredentials> AuthCredentials::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    AuthCredentials r;
    in.required("password", r.password);
    in.required("token", r.token);
    return in.finish(std::move(r));
}

QJsonObject AuthCredentials::toJson() const
{
    JsonKeyWriter out;
    out.required("password", password);
    out.required("token", token);
    return out.object();
}
