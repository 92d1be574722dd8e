/*
 * Reads JSON answer bodies into small records and picks the user's text for a request that failed
 * without an answer. Apart from SimpleResponse, which ignores its input, the readers name their
 * keys to a JsonKeyReader one by one, then move the filled record into finish, whose result goes
 * to the caller.
 */
#include "session/NetworkResponses.h"

JsonResult<SimpleResponse> SimpleResponse::fromJson(const QJsonValue &)
{
    return SimpleResponse{};
}

JsonResult<MessageResponse> MessageResponse::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    MessageResponse r;
    in.required("msg", r.msg);
    return in.finish(std::move(r));
}

JsonResult<ValidationErrorsResponse> ValidationErrorsResponse::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    ValidationErrorsResponse r;
    in.required("msg", r.msg);
    in.required("errors", r.errors);
    return in.finish(std::move(r));
}

JsonResult<OutdatedVersionErrorResponse> OutdatedVersionErrorResponse::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    OutdatedVersionErrorResponse r;
    in.required("msg", r.message);
    in.required("update_link", r.updateLink);
    return in.finish(std::move(r));
}

JsonResult<DemandBrandQrErrorResponse> DemandBrandQrErrorResponse::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    DemandBrandQrErrorResponse r;
    in.required("msg", r.message);
    // These three land in std::optional fields, so an absent value stays distinct from false, 0 or
    // an empty name.
    in.optional("can_demand_qr", r.canDemandQr);
    in.optional("order_state_id", r.orderStateId);
    in.optional("order_state_name", r.orderStateName);
    return in.finish(std::move(r));
}

QString transportFailureText(const http::HttpError &error)
{
    // The kind is tested first: a non-transport error gets the incident text even with timedOut
    // set.
    if (error.kind != http::HttpError::Kind::transport)
        return NetworkMessages::incidentText;
    // Either sign is enough, so a transport error with another code but timedOut true still reads
    // as a time-out.
    if (error.code == http::ErrorCode::timedOut || error.timedOut)
        return NetworkMessages::timeOutText;
    return NetworkMessages::incidentText;
}
