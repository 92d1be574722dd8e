/*
 * Maps a promotion on a menu, with its list of attribute values, to and from JSON.
 */
#include "model/orders/MenuPromotion.h"

JsonResult<MenuPromotion::PromotionAttribute> MenuPromotion::PromotionAttribute::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    PromotionAttribute r;
    in.required("id", r.id);
    in.required("value", r.value);
    // The text value is required even when a value_list_id comes with it; the id adds to the text
    // and does not replace it.
    in.optional("value_list_id", r.valueListId);
    return in.finish(std::move(r));
}

QJsonObject MenuPromotion::PromotionAttribute::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("value", value);
    out.optional("value_list_id", valueListId);
    return out.object();
}

JsonResult<MenuPromotion> MenuPromotion::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    MenuPromotion r;
    // Two different numbers: "id" is this entry on the menu, "promotion_id" the promotion it
    // places, so the two must not be swapped.
    in.required("id", r.id);
    in.required("promotion_id", r.promotionId);
    in.required("promotion_name", r.promotionName);
    in.required("brand_name", r.brandName);
    in.required("attributes", r.attributes);
    return in.finish(std::move(r));
}

QJsonObject MenuPromotion::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("promotion_id", promotionId);
    out.required("promotion_name", promotionName);
    out.required("brand_name", brandName);
    out.required("attributes", attributes);
    return out.object();
}
