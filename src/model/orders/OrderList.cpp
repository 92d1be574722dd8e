/*
 * Turns the server's list of orders into typed records and back. The outer object holds the
 * counters under "resumen" and two lists, "pedidos" and "pedidos_textil", whose elements are read
 * by Order and OrderTextile. These two records share many keys but are mapped separately, so a
 * change to a shared key has to be made in both, and in both directions. The outcome of all the
 * reads comes out of finish, and one bad order fails the whole list.
 */
#include "model/orders/OrderList.h"

JsonResult<OrderList::Summary> OrderList::Summary::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Summary r;
    // The counters are taken from the answer as texts and are not worked out from the lists, so
    // they need not match the number of orders that came with them.
    in.optional("total", r.total);
    in.optional("sin_confirmar", r.noConfirm);
    in.optional("sin_completar", r.noComplete);
    return in.finish(std::move(r));
}

QJsonObject OrderList::Summary::toJson() const
{
    JsonKeyWriter out;
    out.optional("total", total);
    out.optional("sin_confirmar", noConfirm);
    out.optional("sin_completar", noComplete);
    return out.object();
}

// There is no key for syncState, so a freshly decoded order has it unset. The comparison does
// include it: an order whose syncState has been set is not equal to the copy read back from its
// own JSON.
JsonResult<OrderList::Order> OrderList::Order::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Order r;
    in.required("id", r.id);
    in.required("fecha", r.date);
    in.required("can_demand_qr", r.canDemandQr);
    in.optional("brand_qr_id", r.brandQrId);
    in.optional("brand_qr_type", r.brandQrTypeId);
    // The text and the id come as separate keys, and neither is derived from the other; the same
    // goes for "estado" and "estadoId".
    in.required("tipo", r.type);
    in.required("tipoId", r.typeId);
    in.optional("pdv", r.pdv);
    // The same key fills clientCode here and orvo in OrderTextile.
    in.optional("orvo", r.clientCode);
    in.required("estado", r.state);
    in.required("estadoId", r.stateId);
    in.optional("nota", r.note);
    in.optional("url", r.url);
    in.optional("pendiente", r.pending);
    in.optional("name_archive_tablet", r.filename);
    in.required("token", r.token);
    return in.finish(std::move(r));
}

QJsonObject OrderList::Order::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("fecha", date);
    out.required("can_demand_qr", canDemandQr);
    out.optional("brand_qr_id", brandQrId);
    out.optional("brand_qr_type", brandQrTypeId);
    out.required("tipo", type);
    out.required("tipoId", typeId);
    out.optional("pdv", pdv);
    out.optional("orvo", clientCode);
    out.required("estado", state);
    out.required("estadoId", stateId);
    out.optional("nota", note);
    out.optional("url", url);
    out.optional("pendiente", pending);
    out.optional("name_archive_tablet", filename);
    out.required("token", token);
    return out.object();
}

JsonResult<OrderList::OrderTextile> OrderList::OrderTextile::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    OrderTextile r;
    in.required("id", r.id);
    // Stands where a brochure order has "tipo" and "tipoId": a textile order carries the id alone,
    // with no text beside it.
    in.required("application_type_id", r.applicationType);
    in.required("fecha", r.date);
    in.required("token", r.token);
    in.optional("order_copy_id", r.sourceIdentifier);
    in.optional("pdv", r.pdv);
    in.optional("orvo", r.orvo);
    in.required("estado", r.state);
    in.required("estadoId", r.stateId);
    in.optional("nota", r.note);
    in.optional("url", r.url);
    in.optional("pendiente", r.pending);
    in.optional("name_archive_tablet", r.filename);
    in.required("typography_id", r.typographyIdentifier);
    return in.finish(std::move(r));
}

QJsonObject OrderList::OrderTextile::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("application_type_id", applicationType);
    out.required("fecha", date);
    out.required("token", token);
    out.optional("order_copy_id", sourceIdentifier);
    out.optional("pdv", pdv);
    out.optional("orvo", orvo);
    out.required("estado", state);
    out.required("estadoId", stateId);
    out.optional("nota", note);
    out.optional("url", url);
    out.optional("pendiente", pending);
    out.optional("name_archive_tablet", filename);
    out.required("typography_id", typographyIdentifier);
    return out.object();
}

JsonResult<OrderList> OrderList::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    OrderList r;
    in.required("resumen", r.summary);
    // Either list may be missing while the counters may not, so a caller has to check that a list
    // is set before going through it.
    in.optional("pedidos", r.orders);
    in.optional("pedidos_textil", r.textileOrders);
    return in.finish(std::move(r));
}

QJsonObject OrderList::toJson() const
{
    JsonKeyWriter out;
    out.required("resumen", summary);
    out.optional("pedidos", orders);
    out.optional("pedidos_textil", textileOrders);
    return out.object();
}
