/*
 * Decodes the server's answers to the two kinds of posted order. There is no toJson counterpart,
 * so these values only travel inwards.
 */
#include "model/orders/SaveBrochuresOrderResponse.h"

JsonResult<SaveBrochuresOrderResponse> SaveBrochuresOrderResponse::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    SaveBrochuresOrderResponse r;
    in.optional("url_pdf", r.urlPDF);
    in.optional("url_order", r.urlOrder);
    in.optional("order_id", r.orderId);
    in.optional("customer_id", r.customerId);
    in.optional("message", r.message);
    return in.finish(std::move(r));
}

// Fills urlOrder from url, where the reader above uses url_order, so the two readers cannot stand
// in for each other.
JsonResult<SaveBrochuresOrderActivationResponse> SaveBrochuresOrderActivationResponse::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    SaveBrochuresOrderActivationResponse r;
    in.optional("url", r.urlOrder);
    in.optional("order_id", r.orderId);
    in.optional("quota", r.quota);
    in.optional("number_made", r.numberMade);
    return in.finish(std::move(r));
}
