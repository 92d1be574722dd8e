/*
 * Maps a poster-promotion order to and from JSON, with one fromJson and toJson pair for each
 * record. The outer pair handles the scalar keys itself and relies on the nested records' pairs
 * for the emails, supports, attributes and customer. Both directions use the same keys, and a key
 * is required or optional alike in both, so a change on one side needs the same change on the
 * other.
 */
#include "model/orders/PromotionOrder.h"

JsonResult<PromotionOrder::Email> PromotionOrder::Email::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Email r;
    in.required("email", r.email);
    // The reads above are not checked one by one: the reader carries a failure along to finish().
    // The record is moved out here, so r must not be used afterwards.
    return in.finish(std::move(r));
}

QJsonObject PromotionOrder::Email::toJson() const
{
    JsonKeyWriter out;
    out.required("email", email);
    return out.object();
}

JsonResult<PromotionOrder::Support> PromotionOrder::Support::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Support r;
    // A format wanted in two languages takes two entries: id 4 with language_id 1, and id 4 again
    // with language_id 2.
    in.required("id", r.id);
    in.required("language_id", r.languageId);
    return in.finish(std::move(r));
}

QJsonObject PromotionOrder::Support::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("language_id", languageId);
    return out.object();
}

JsonResult<PromotionOrder::Attribute> PromotionOrder::Attribute::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Attribute r;
    in.required("id", r.id);
    // The value is text whatever the attribute means, so a number has to be turned into a string
    // such as "7" before it is stored here.
    in.required("value", r.value);
    return in.finish(std::move(r));
}

QJsonObject PromotionOrder::Attribute::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("value", value);
    return out.object();
}

JsonResult<PromotionOrder::Customer> PromotionOrder::Customer::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Customer r;
    // Each of the three keys may be missing, so code that uses a customer has to test each member
    // by itself.
    in.optional("id", r.id);
    in.optional("cod_orvo", r.codOrvo);
    in.optional("name", r.name);
    return in.finish(std::move(r));
}

QJsonObject PromotionOrder::Customer::toJson() const
{
    JsonKeyWriter out;
    out.optional("id", id);
    out.optional("cod_orvo", codOrvo);
    out.optional("name", name);
    return out.object();
}

JsonResult<PromotionOrder> PromotionOrder::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    PromotionOrder r;
    in.required("save", r.save);
    in.required("promotion_id", r.promotionId);
    in.optional("image_logo", r.imageLogo);
    in.required("emails", r.emails);
    in.required("supports", r.supports);
    in.required("attributes", r.attributes);
    in.required("customer", r.customer);
    // The dates are read as text and not parsed, so equality between two orders compares their
    // characters and not the days they name.
    in.optional("date_from", r.dateFrom);
    in.optional("date_to", r.dateTo);
    in.required("show_menu", r.showMenu);
    // The days are seven separate keys and not a list or a mask, and each of them is required.
    in.required("show_promotion_day_1", r.showPromotionDay1);
    in.required("show_promotion_day_2", r.showPromotionDay2);
    in.required("show_promotion_day_3", r.showPromotionDay3);
    in.required("show_promotion_day_4", r.showPromotionDay4);
    in.required("show_promotion_day_5", r.showPromotionDay5);
    in.required("show_promotion_day_6", r.showPromotionDay6);
    in.required("show_promotion_day_7", r.showPromotionDay7);
    in.optional("comment", r.comment);
    in.optional("idempotency_key", r.idempotencyKey);
    return in.finish(std::move(r));
}

// QJsonObject orders its members by key, so the order of these calls does not affect the result.
QJsonObject PromotionOrder::toJson() const
{
    JsonKeyWriter out;
    out.required("save", save);
    out.required("promotion_id", promotionId);
    out.optional("image_logo", imageLogo);
    out.required("emails", emails);
    out.required("supports", supports);
    out.required("attributes", attributes);
    out.required("customer", customer);
    out.optional("date_from", dateFrom);
    out.optional("date_to", dateTo);
    out.required("show_menu", showMenu);
    // False is written as well as true: a promotion on days 1 and 3 still carries seven keys, two
    // true and five false.
    out.required("show_promotion_day_1", showPromotionDay1);
    out.required("show_promotion_day_2", showPromotionDay2);
    out.required("show_promotion_day_3", showPromotionDay3);
    out.required("show_promotion_day_4", showPromotionDay4);
    out.required("show_promotion_day_5", showPromotionDay5);
    out.required("show_promotion_day_6", showPromotionDay6);
    out.required("show_promotion_day_7", showPromotionDay7);
    out.optional("comment", comment);
    out.optional("idempotency_key", idempotencyKey);
    return out.object();
}
