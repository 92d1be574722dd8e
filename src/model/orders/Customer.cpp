/*
 * Maps a point of sale to and from one flat JSON object. Only the name is required, so a Customer
 * can stand for a full lookup answer as well as for a record with little more than a name, and
 * code that uses any other member must first check that it is set. The keys mix snake_case with
 * camelCase ones such as "placePostalCode"; they have to stay exactly so, and alike in both
 * methods.
 */
#include "model/orders/Customer.h"

JsonResult<Customer> Customer::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Customer r;
    in.optional("id", r.id);
    in.required("name", r.name);
    in.optional("email", r.email);
    in.optional("telephone", r.telephone);
    in.optional("contact", r.contact);
    // Text here, unlike the numeric "cod_orvo" of an activation order, so leading zeros are kept.
    in.optional("cod_orvo", r.orvo);
    in.optional("type_name", r.typeName);
    in.optional("canal_name", r.canalName);
    in.optional("medal_name", r.medalName);
    in.optional("employee_name", r.employeeName);
    // Three states are possible: true, false and not told. Testing only whether the optional is
    // set would take a false for a yes.
    in.optional("managed_by_me", r.managedByMe);
    in.optional("local_phone", r.localPhone);
    in.optional("url", r.url);
    in.optional("facebook", r.facebook);
    in.optional("twitter", r.twitter);
    in.optional("instagram", r.instagram);
    in.optional("free_text_1", r.freeText1);
    in.optional("free_text_2", r.freeText2);
    in.optional("free_text_3", r.freeText3);
    in.optional("placePostalCode", r.placePostalCode);
    in.optional("placeLocality", r.placeLocality);
    in.optional("placeLocalityId", r.placeLocalityId);
    in.optional("placeProvinceId", r.placeProvinceId);
    in.optional("placeProvinceName", r.placeProvinceName);
    // The logo stays undecoded text, so a damaged picture does not make the customer unreadable;
    // it shows up only when customerLogoImage is asked for the image.
    in.optional("image_logo", r.imageLogo);
    in.optional("comment_image_logo", r.commentImageLogo);
    in.optional("brands", r.priorityBrandIdentifiers);
    in.optional("products", r.priorityProductIdentifiers);
    return in.finish(std::move(r));
}

QJsonObject Customer::toJson() const
{
    JsonKeyWriter out;
    out.optional("id", id);
    out.required("name", name);
    out.optional("email", email);
    out.optional("telephone", telephone);
    out.optional("contact", contact);
    out.optional("cod_orvo", orvo);
    out.optional("type_name", typeName);
    out.optional("canal_name", canalName);
    out.optional("medal_name", medalName);
    out.optional("employee_name", employeeName);
    out.optional("managed_by_me", managedByMe);
    out.optional("local_phone", localPhone);
    out.optional("url", url);
    out.optional("facebook", facebook);
    out.optional("twitter", twitter);
    out.optional("instagram", instagram);
    out.optional("free_text_1", freeText1);
    out.optional("free_text_2", freeText2);
    out.optional("free_text_3", freeText3);
    out.optional("placePostalCode", placePostalCode);
    out.optional("placeLocality", placeLocality);
    out.optional("placeLocalityId", placeLocalityId);
    out.optional("placeProvinceId", placeProvinceId);
    out.optional("placeProvinceName", placeProvinceName);
    out.optional("image_logo", imageLogo);
    out.optional("comment_image_logo", commentImageLogo);
    out.optional("brands", priorityBrandIdentifiers);
    out.optional("products", priorityProductIdentifiers);
    return out.object();
}
