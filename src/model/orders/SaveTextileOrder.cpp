/*
 * Moves textile orders between JSON and C++ values: the request, the answer to it, and a sent
 * order fetched back for editing. The readers fill a fresh record and let finish return it or the
 * failure; the writers mirror them key by key. Reading the request has one special step, since its
 * save value comes in two forms. A fetched order is decoded by its own types but shares the order
 * lines and the customer with the request, which lets asSaveTextileOrder copy those parts across
 * unchanged.
 */
#include "model/orders/SaveTextileOrder.h"

using OrderLine = SaveTextileOrder::Order::OrderLine;

// The key is spelled textil_id, without the e of the member. This reader serves the lines of the
// request and those of a fetched order, so a change here affects both.
JsonResult<OrderLine> OrderLine::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    OrderLine r;
    in.required("textil_id", r.textileId);
    in.required("quantity", r.quantity);
    return in.finish(std::move(r));
}

QJsonObject OrderLine::toJson() const
{
    JsonKeyWriter out;
    out.required("textil_id", textileId);
    out.required("quantity", quantity);
    return out.object();
}

// message is required although its text may be empty: an order without printed text still has to
// carry the key. The comment's key is orderComment in camel case, unlike its neighbours.
JsonResult<SaveTextileOrder::Order> SaveTextileOrder::Order::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Order r;
    in.required("message", r.message);
    in.required("application_type_id", r.applicationType);
    in.optional("typography_id", r.typographyId);
    in.optional("orderComment", r.orderComment);
    in.required("lines", r.orderLines);
    return in.finish(std::move(r));
}

QJsonObject SaveTextileOrder::Order::toJson() const
{
    JsonKeyWriter out;
    out.required("message", message);
    out.required("application_type_id", applicationType);
    out.optional("typography_id", typographyId);
    out.optional("orderComment", orderComment);
    out.required("lines", orderLines);
    return out.object();
}

// An empty customer object decodes to a customer with no fields set. That is not the same as a
// missing customer, which leaves the optional in SaveTextileOrder empty, and the two compare as
// different.
JsonResult<SaveTextileOrder::Customer> SaveTextileOrder::Customer::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Customer r;
    in.optional("id", r.id);
    in.optional("name", r.name);
    in.optional("contact", r.contactName);
    in.optional("email", r.email);
    in.optional("telephone", r.telephone);
    in.optional("orvo", r.orvo);
    in.optional("placePostalCode", r.placePostalCode);
    in.optional("placeLocality", r.placeLocality);
    in.optional("placeLocalityId", r.placeLocalityId);
    in.optional("placeProvinceId", r.placeProvinceId);
    in.optional("placeProvinceName", r.placeProvinceName);
    return in.finish(std::move(r));
}

QJsonObject SaveTextileOrder::Customer::toJson() const
{
    JsonKeyWriter out;
    out.optional("id", id);
    out.optional("name", name);
    out.optional("contact", contactName);
    out.optional("email", email);
    out.optional("telephone", telephone);
    out.optional("orvo", orvo);
    out.optional("placePostalCode", placePostalCode);
    out.optional("placeLocality", placeLocality);
    out.optional("placeLocalityId", placeLocalityId);
    out.optional("placeProvinceId", placeProvinceId);
    out.optional("placeProvinceName", placeProvinceName);
    return out.object();
}

namespace {
// "save" as a request-type number, or as the Boolean older files hold.
void readTextileSave(JsonKeyReader &in, OrderRequestType &save)
{
    // Does nothing once an earlier key has failed; save then keeps its default, which does not
    // matter because the decode fails anyway.
    if (!in.ok())
        return;
    // Fetched raw because two JSON types are accepted, which a plain required call for the enum
    // would not allow.
    const QJsonValue value = in.raw("save");
    OrderRequestType requestType{};
    JsonError ignored;
    // Decodes into a local, so a failed try leaves save untouched. The error is dropped because a
    // value that is no request type may still be a Boolean.
    if (jsonDecodeEnum(value, requestType, ignored)) {
        save = requestType;
        return;
    }
    // With "save": false the enum try fails and this branch gives sendPreview; with true it gives
    // sendToPrint.
    if (value.isBool()) {
        save = value.toBool() ? OrderRequestType::sendToPrint : OrderRequestType::sendPreview;
        return;
    }
    // An absent key and a wrong value get different messages. A text such as "print", for
    // instance, is neither form and is reported with a description of what was found.
    in.fail("save", value.isUndefined()
                        ? QStringLiteral("required key absent")
                        : QStringLiteral("expected a request type (1, 2 or 3) or a Boolean, found %1")
                              .arg(describeJsonValue(value)));
}
}

JsonResult<SaveTextileOrder> SaveTextileOrder::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    SaveTextileOrder r;
    in.required("order", r.orderInformation);
    in.optional("customer", r.customer);
    readTextileSave(in, r.save);
    in.optional("name_archive_tablet", r.filename);
    in.optional("id", r.orderIdentifier);
    in.optional("idempotency_key", r.idempotencyKey);
    // A new order starts without a sync state and no key sets one; the reset states that rule in
    // the code.
    r.syncState.reset();
    return in.finish(std::move(r));
}

// syncState is left out on purpose. Since operator== compares it too, an order with a state set
// does not equal its own copy after writing and reading back.
QJsonObject SaveTextileOrder::toJson() const
{
    JsonKeyWriter out;
    out.required("save", save);
    out.required("order", orderInformation);
    out.optional("customer", customer);
    out.optional("name_archive_tablet", filename);
    out.optional("id", orderIdentifier);
    out.optional("idempotency_key", idempotencyKey);
    return out.object();
}

// No key is required, so a successful decode does not prove that an order id or a URL came back.
JsonResult<SaveTextileOrderResponse> SaveTextileOrderResponse::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    SaveTextileOrderResponse r;
    in.optional("url_pdf", r.urlPDF);
    in.optional("url_order", r.urlOrder);
    in.optional("order_id", r.orderId);
    return in.finish(std::move(r));
}

QJsonObject SaveTextileOrderResponse::toJson() const
{
    JsonKeyWriter out;
    out.optional("url_pdf", urlPDF);
    out.optional("url_order", urlOrder);
    out.optional("order_id", orderId);
    return out.object();
}

// Uses the server's names, partly Spanish: fecha, estado, estadoId, pendiente and nota. Here
// message is optional, while the request requires it; asSaveTextileOrder bridges that difference.
JsonResult<RetrieveTextileOrderResponse::Order> RetrieveTextileOrderResponse::Order::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Order r;
    in.required("id", r.id);
    in.required("application_type_id", r.applicationType);
    in.required("token", r.token);
    in.optional("order_copy_id", r.sourceIdentifier);
    in.required("fecha", r.date);
    in.optional("pdv", r.pdv);
    in.required("estadoId", r.stateIdentifier);
    in.required("estado", r.state);
    in.optional("nota", r.orderComment);
    in.optional("url", r.url);
    in.required("pendiente", r.pending);
    in.optional("name_archive_tablet", r.filename);
    in.optional("typography_id", r.typographyId);
    in.optional("message", r.message);
    in.required("lines", r.orderLineList);
    return in.finish(std::move(r));
}

// code and msg are required beside the order itself, so an answer that carries only a code and a
// message fails to decode. The value of code is stored and not judged here.
JsonResult<RetrieveTextileOrderResponse> RetrieveTextileOrderResponse::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    RetrieveTextileOrderResponse r;
    in.required("code", r.code);
    in.required("msg", r.errorMessage);
    in.optional("customer", r.customerInformation);
    in.required("order", r.orderInformation);
    return in.finish(std::move(r));
}

// Builds a new request and leaves the answer unchanged. What a request has no place for, such as
// token, date and state, is dropped; idempotencyKey and syncState stay empty for the caller to
// deal with.
SaveTextileOrder RetrieveTextileOrderResponse::asSaveTextileOrder() const
{
    const Order &order = orderInformation;
    SaveTextileOrder result;
    result.save = OrderRequestType::sendToPrint;
    // The request's message is a plain QString, so a missing one becomes an empty text.
    result.orderInformation.message = order.message.value_or(QString());
    result.orderInformation.applicationType = order.applicationType;
    result.orderInformation.typographyId = order.typographyId;
    result.orderInformation.orderComment = order.orderComment;
    result.orderInformation.orderLines = order.orderLineList;
    result.customer = customerInformation;
    result.filename = order.filename;
    // Keeps the server's id, so the request still refers to the order it was fetched from.
    result.orderIdentifier = order.id;
    return result;
}
