/*
 * Reads and writes the languages, drinks and QR products of the brochure catalogue, and finds the
 * QR subtype behind a quantity row. The lookup joins fixed tables with the server's data:
 * `supportTypeId` and `subtypeId` give the two ids of a row, and `subtypeForRow` searches the
 * offered types for that pair. The tables must agree with the ids the server uses, because a
 * mismatch is not reported as an error but shows as an empty result.
 */
#include "model/catalogue/BrochureLanguages.h"

JsonResult<BrochuresLanguage::OrderType> BrochuresLanguage::OrderType::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    OrderType r;
    // The id is wrapped in an object, so a language lists its order types as [{"id": 3}] and not
    // as [3].
    in.required("id", r.id);
    return in.finish(std::move(r));
}

QJsonObject BrochuresLanguage::OrderType::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    return out.object();
}

JsonResult<BrochuresLanguage> BrochuresLanguage::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    BrochuresLanguage r;
    in.required("id", r.id);
    in.required("name", r.name);
    in.required("code", r.code);
    in.required("reference", r.reference);
    in.required("position", r.position);
    // The key is one lower-case word, unlike the member `orderTypes`; a different spelling would
    // miss it, since JSON keys are case-sensitive.
    in.required("ordertypes", r.orderTypes);
    return in.finish(std::move(r));
}

QJsonObject BrochuresLanguage::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("name", name);
    out.required("code", code);
    out.required("reference", reference);
    out.required("position", position);
    out.required("ordertypes", orderTypes);
    return out.object();
}

JsonResult<BrochuresDrink::Product> BrochuresDrink::Product::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Product r;
    in.required("id", r.id);
    in.required("name", r.name);
    in.required("position", r.position);
    // The prices are independent optionals, so a drink may carry both, one or neither. An absent
    // price stays distinct from a price of 0.
    in.optional("price1", r.price1);
    in.optional("price2", r.price2);
    in.optional("description", r.description);
    // This key is in camel case, unlike `brand_id` and its like elsewhere in the catalogue, and
    // has to stay so in both directions.
    in.optional("formatName", r.formatName);
    return in.finish(std::move(r));
}

QJsonObject BrochuresDrink::Product::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("name", name);
    out.required("position", position);
    out.optional("price1", price1);
    out.optional("price2", price2);
    out.optional("description", description);
    out.optional("formatName", formatName);
    return out.object();
}

JsonResult<BrochuresDrink> BrochuresDrink::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    BrochuresDrink r;
    in.required("id", r.id);
    in.required("name", r.name);
    in.required("position", r.position);
    in.optional("description", r.description);
    in.required("products", r.products);
    return in.finish(std::move(r));
}

QJsonObject BrochuresDrink::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("name", name);
    out.required("position", position);
    out.optional("description", description);
    out.required("products", products);
    return out.object();
}

JsonResult<BrochuresBrandQr> BrochuresBrandQr::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    BrochuresBrandQr r;
    in.required("id", r.id);
    in.required("position", r.position);
    in.required("name", r.name);
    in.required("brand_id", r.brandId);
    in.required("application_father_id", r.applicationFather);
    // These are the pictures of the brand for each support type. Their ids are those of
    // `BrochuresBrandQrType`, not ids of the brand.
    in.required("types", r.types);
    return in.finish(std::move(r));
}

QJsonObject BrochuresBrandQr::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("position", position);
    out.required("name", name);
    out.required("brand_id", brandId);
    out.required("application_father_id", applicationFather);
    out.required("types", types);
    return out.object();
}

JsonResult<BrochuresBrandQrSubtype> BrochuresBrandQrSubtype::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    BrochuresBrandQrSubtype r;
    in.required("id", r.id);
    in.required("position", r.position);
    in.required("name", r.name);
    in.required("description", r.description);
    in.required("values", r.values);
    return in.finish(std::move(r));
}

QJsonObject BrochuresBrandQrSubtype::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("position", position);
    out.required("name", name);
    out.required("description", description);
    out.required("values", values);
    return out.object();
}

// Table and door rows share one support type, so this id alone does not identify a row;
// `subtypeId` tells the two apart.
qint64 BrochuresBrandQrType::supportTypeId(QuantityRow row)
{
    switch (row) {
    case QuantityRow::mesa:
    case QuantityRow::puerta:
        return tableAndDoorTypeId;
    case QuantityRow::taco:
        return tacoTypeId;
    case QuantityRow::meta:
        return methacrylateTypeId;
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new row is added without a case.
    return 0;
}

// These ids are separate from the support type ids: `taco` is subtype 3 of support type 2, and
// `puerta` is subtype 2 of support type 1.
qint64 BrochuresBrandQrType::subtypeId(QuantityRow row)
{
    switch (row) {
    case QuantityRow::mesa:
        return 1;
    case QuantityRow::puerta:
        return 2;
    case QuantityRow::taco:
        return 3;
    case QuantityRow::meta:
        return 4;
    }
    return 0;
}

// Returns a copy, so the result stays valid after the offered list is gone. If type 1 is offered
// twice, first with subtype 1 and then with subtype 2, `puerta` gets nothing, because the search
// stops after the first type 1.
std::optional<BrochuresBrandQrSubtype> BrochuresBrandQrType::subtypeForRow(const QList<BrochuresBrandQrType> &offered,
                                                                           QuantityRow row)
{
    for (const BrochuresBrandQrType &type : offered) {
        if (type.id != supportTypeId(row))
            continue;
        for (const BrochuresBrandQrSubtype &subtype : type.subtypes) {
            if (subtype.id == subtypeId(row))
                return subtype;
        }
        return std::nullopt; // only the first type with the id counts
    }
    return std::nullopt;
}

JsonResult<BrochuresBrandQrType> BrochuresBrandQrType::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    BrochuresBrandQrType r;
    in.required("id", r.id);
    in.required("position", r.position);
    in.required("name", r.name);
    in.required("subtypes", r.subtypes);
    return in.finish(std::move(r));
}

QJsonObject BrochuresBrandQrType::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("position", position);
    out.required("name", name);
    out.required("subtypes", subtypes);
    return out.object();
}
