/*
 * Reads and writes the server's answer to an order, and builds the text shown when that answer is
 * a refusal.
 */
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

std::optional<QString> GenericOrderResponse::refusalText() const
{
    if (!errors)
        return std::nullopt;
    // The headline stands alone when the map is empty. Messages follow in the order of their keys,
    // which are not shown: {"b": ["x"], "a": ["y"]} gives the headline, y, x.
    QStringList lines{QStringLiteral("No se ha podido completar la operación.")};
    for (auto entry = errors->cbegin(); entry != errors->cend(); ++entry)
        lines += entry.value();
    return lines.join(QLatin1Char('\n'));
}

QJsonObject GenericOrderResponse::toJson() const
{
    JsonKeyWriter out;
    out.optional("errors", errors);
    out.optional("url", PDFURL);
    out.optional("order_id", orderIdentifier);
    return out.object();
}
