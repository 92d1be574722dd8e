/*
 * Maps an activation order and the user's activation quotas to and from JSON, key by key. An order
 * nests the customer and the activation, and the activation may hold lists of items and
 * attributes; each level reads and writes its own object, and the level above reaches it through a
 * single key. No reading call is checked on its own, so a bad key can come to light only in the
 * result of finish. Every key is spelled twice, in fromJson and in toJson, and the two must change
 * together or a written record no longer reads back.
 */
#include "model/orders/ActivationOrder.h"

JsonResult<ActivationOrder::CustomerActivation> ActivationOrder::CustomerActivation::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    CustomerActivation r;
    in.required("name", r.name);
    // The code is a number here, while Customer keeps its "cod_orvo" as text. A code taken from a
    // Customer has to be converted first, and leading zeros do not survive that: "00123" becomes
    // 123.
    in.optional("cod_orvo", r.trosvikCode);
    in.optional("email", r.email);
    in.optional("telephone", r.telephone);
    in.optional("contact", r.contact);
    in.required("full_address", r.fullAddress);
    in.optional("placePostalCode", r.postalCode);
    in.optional("placeLocality", r.city);
    return in.finish(std::move(r));
}

QJsonObject ActivationOrder::CustomerActivation::toJson() const
{
    JsonKeyWriter out;
    out.required("name", name);
    out.optional("cod_orvo", trosvikCode);
    out.optional("email", email);
    out.optional("telephone", telephone);
    out.optional("contact", contact);
    out.required("full_address", fullAddress);
    out.optional("placePostalCode", postalCode);
    out.optional("placeLocality", city);
    return out.object();
}

JsonResult<ActivationOrder::ActivationInfo::Item> ActivationOrder::ActivationInfo::Item::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Item r;
    in.required("id", r.id);
    return in.finish(std::move(r));
}

QJsonObject ActivationOrder::ActivationInfo::Item::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    return out.object();
}

JsonResult<ActivationOrder::ActivationInfo::Attributes>
ActivationOrder::ActivationInfo::Attributes::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Attributes r;
    in.required("id", r.id);
    in.required("value", r.value);
    return in.finish(std::move(r));
}

QJsonObject ActivationOrder::ActivationInfo::Attributes::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    // The value is text for every attribute, so a quantity of 3 is held and written as "3".
    out.required("value", value);
    return out.object();
}

JsonResult<ActivationOrder::ActivationInfo> ActivationOrder::ActivationInfo::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    ActivationInfo r;
    in.required("activation_id", r.activationId);
    // The date and the two times are carried as plain text and are not parsed here, so their
    // format and their order are up to whoever fills the record.
    in.required("date_event", r.dateEvent);
    in.required("time_from", r.hourFrom);
    in.required("time_to", r.hourTo);
    in.optional("comment", r.comment);
    in.optional("favorite_steward", r.favoriteSteward);
    in.optional("local_information", r.localInformation);
    in.optional("activation_relation_id", r.otherActivationRelationIdentifier);
    // A missing list and an empty one are different values: without the key the member stays
    // unset, while [] gives a list that is present and has no elements.
    in.optional("items", r.itemList);
    in.optional("attributes", r.attributesList);
    return in.finish(std::move(r));
}

QJsonObject ActivationOrder::ActivationInfo::toJson() const
{
    JsonKeyWriter out;
    out.required("activation_id", activationId);
    out.required("date_event", dateEvent);
    out.required("time_from", hourFrom);
    out.required("time_to", hourTo);
    out.optional("comment", comment);
    out.optional("favorite_steward", favoriteSteward);
    out.optional("local_information", localInformation);
    out.optional("activation_relation_id", otherActivationRelationIdentifier);
    out.optional("items", itemList);
    out.optional("attributes", attributesList);
    return out.object();
}

JsonResult<ActivationOrder> ActivationOrder::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    ActivationOrder r;
    in.required("customer", r.customer);
    in.required("activation", r.activationInfo);
    in.optional("idempotency_key", r.idempotencyKey);
    return in.finish(std::move(r));
}

QJsonObject ActivationOrder::toJson() const
{
    JsonKeyWriter out;
    out.required("customer", customer);
    out.required("activation", activationInfo);
    out.optional("idempotency_key", idempotencyKey);
    return out.object();
}

JsonResult<ActivationsUserQuota::ActivationUserQuota>
ActivationsUserQuota::ActivationUserQuota::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    ActivationUserQuota r;
    in.required("id", r.id);
    // Both numbers are kept as sent and no remainder is stored: a quota of 5 with number_made 3
    // leaves 2, which the caller has to work out.
    in.required("quota", r.quota);
    in.required("number_made", r.numberMade);
    return in.finish(std::move(r));
}

QJsonObject ActivationsUserQuota::ActivationUserQuota::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("quota", quota);
    out.required("number_made", numberMade);
    return out.object();
}

JsonResult<ActivationsUserQuota> ActivationsUserQuota::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    ActivationsUserQuota r;
    // The key is required, so a user without activations is described by an empty list and not by
    // leaving the key out.
    in.required("activations", r.activationList);
    return in.finish(std::move(r));
}

QJsonObject ActivationsUserQuota::toJson() const
{
    JsonKeyWriter out;
    out.required("activations", activationList);
    return out.object();
}
