/*
 * Maps an address search answer between JSON and its structs, key by key. Each fromJson() fills a
 * fresh value through a reader, whose finish() gives the result, and each toJson() writes the same
 * keys back. A key changed on one side must change on the other, or a round trip loses the field.
 */
#include "session/SearchMapsResponse.h"

JsonResult<SearchMapsResponse::Address> SearchMapsResponse::Address::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Address r;
    in.required("full_address", r.fullAddress);
    in.optional("number", r.number);
    in.optional("address", r.address);
    in.optional("city", r.city);
    in.optional("province", r.province);
    // The key and the field differ in name here: `comunidad_autonoma` fills `region`, and toJson()
    // has to use the same pair.
    in.optional("comunidad_autonoma", r.region);
    in.optional("country_code", r.countryCode);
    in.optional("country", r.country);
    in.optional("zip", r.zip);
    in.required("latitude", r.latitude);
    in.required("longitude", r.longitude);
    return in.finish(std::move(r));
}

QJsonObject SearchMapsResponse::Address::toJson() const
{
    JsonKeyWriter out;
    out.required("full_address", fullAddress);
    out.optional("number", number);
    out.optional("address", address);
    out.optional("city", city);
    out.optional("province", province);
    out.optional("comunidad_autonoma", region);
    out.optional("country_code", countryCode);
    out.optional("country", country);
    out.optional("zip", zip);
    out.required("latitude", latitude);
    out.required("longitude", longitude);
    return out.object();
}

JsonResult<SearchMapsResponse> SearchMapsResponse::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    SearchMapsResponse r;
    in.required("addresses", r.addresses);
    return in.finish(std::move(r));
}

QJsonObject SearchMapsResponse::toJson() const
{
    JsonKeyWriter out;
    out.required("addresses", addresses);
    return out.object();
}
