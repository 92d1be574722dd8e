/*
 * Reads and writes the two tokens under the same keys in both directions, each optional, so either
 * may be absent.
 */
#include "session/SessionTokens.h"

JsonResult<SessionTokens> SessionTokens::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    SessionTokens r;
    in.optional("token", r.token);
    in.optional("user_token", r.userToken);
    return in.finish(std::move(r));
}

QJsonObject SessionTokens::toJson() const
{
    JsonKeyWriter out;
    out.optional("token", token);
    out.optional("user_token", userToken);
    return out.object();
}
