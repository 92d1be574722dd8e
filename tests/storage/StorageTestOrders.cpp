/*
 * Maps the two test records to and from JSON under the same keys in both directions, so that what
 * toJson writes can be read back by fromJson.
 */
#include "StorageTestOrders.h"

JsonResult<TestBrochureOrder> TestBrochureOrder::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    TestBrochureOrder r;
    in.required("customer", r.customer);
    in.required("units", r.units);
    in.optional("delivery_date", r.deliveryDate);
    in.optional("price", r.price);
    // No outcome is looked at key by key; the result comes from finish alone, so name each key
    // before it.
    return in.finish(std::move(r));
}

QJsonObject TestBrochureOrder::toJson() const
{
    JsonKeyWriter out;
    out.required("customer", customer);
    out.required("units", units);
    out.optional("delivery_date", deliveryDate);
    out.optional("price", price);
    return out.object();
}

JsonResult<TestTextileOrder> TestTextileOrder::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    TestTextileOrder r;
    in.required("garment", r.garment);
    return in.finish(std::move(r));
}

QJsonObject TestTextileOrder::toJson() const
{
    JsonKeyWriter out;
    out.required("garment", garment);
    return out.object();
}
