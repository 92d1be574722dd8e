#include "model/orders/GenericOrderResponse.h"

JsonResult<GenericOrderResponse> GenericOrderResponse::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    GenericOrderResponse r;
    in.optional("errors", r.errors);
    in.optional("url", r.PDFURL);
    in.optional("order_id", r.orderIdentifier);
    return in.finish(std::move(r));
}

QJsonObject GenericOrderResponse::toJson() const
{
    JsonKeyWriter out;
    out.optional("errors", errors);
    out.optional("url", PDFURL);
    out.optional("order_id", orderIdentifier);
    return out.object();
}
