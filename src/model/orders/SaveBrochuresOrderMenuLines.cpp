// The lists of a brochure menu: beer brands with their formats and prices, other drinks
// by category, pennant products and blackboard lines.

#include "model/orders/SaveBrochuresOrder.h"

using Menu = SaveBrochuresOrder::Menu;
using BeerBrand = Menu::BeerBrand;
using Beer = BeerBrand::Beer;
using OtherDrinkCategory = Menu::OtherDrinkCategory;
using OtherDrink = OtherDrinkCategory::OtherDrink;

// A beer price needs both its type and its amount. This is stricter than the price of another
// drink further down, which may come without an amount.
JsonResult<Beer::SubItemPrice> Beer::SubItemPrice::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    SubItemPrice r;
    in.required("price_type", r.id);
    in.required("price", r.price);
    return in.finish(std::move(r));
}

QJsonObject Beer::SubItemPrice::toJson() const
{
    JsonKeyWriter out;
    out.required("price_type", id);
    out.required("price", price);
    return out.object();
}

// A beer may lack its product, product type and quantity, but is_new and sub_item_prices must be
// there. Leaving out is_new is thus a failure and does not count as false.
JsonResult<Beer> Beer::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Beer r;
    in.optional("product", r.id);
    in.optional("product_type", r.productType);
    in.required("is_new", r.isNew);
    // The JSON quantity is kept as volume; it is not a number of units ordered.
    in.optional("quantity", r.volume);
    in.required("sub_item_prices", r.prices);
    return in.finish(std::move(r));
}

// Writes is_new and sub_item_prices through required, to match what Beer::fromJson insists on.
// Turning either into an optional write could produce files that no longer decode.
QJsonObject Beer::toJson() const
{
    JsonKeyWriter out;
    out.optional("product", id);
    out.optional("product_type", productType);
    out.required("is_new", isNew);
    out.optional("quantity", volume);
    out.required("sub_item_prices", prices);
    return out.object();
}

// A brand is held together by its sub_items alone: the brand id, the classification keys, the name
// and the description may all be missing. Code that uses a decoded brand can therefore not count
// on an id or a name to show or to look it up by.
JsonResult<BeerBrand> BeerBrand::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    BeerBrand r;
    in.optional("brand", r.brand);
    in.optional("brand_segment", r.segment);
    in.optional("brand_typology", r.typology);
    in.optional("brand_taste", r.taste);
    in.optional("brand_sub_typology", r.subTypology);
    in.optional("brand_age", r.age);
    in.optional("name", r.name);
    in.optional("description", r.description);
    in.required("sub_items", r.beers);
    return in.finish(std::move(r));
}

// Each optional member goes out under the key it was read from, most with the brand_ prefix that
// the member names drop, as with subTypology and brand_sub_typology.
QJsonObject BeerBrand::toJson() const
{
    JsonKeyWriter out;
    out.optional("brand", brand);
    out.optional("brand_segment", segment);
    out.optional("brand_typology", typology);
    out.optional("brand_taste", taste);
    out.optional("brand_sub_typology", subTypology);
    out.optional("brand_age", age);
    out.optional("name", name);
    out.optional("description", description);
    out.required("sub_items", beers);
    return out.object();
}

// Shares its name and its price_type key with the beer version but is a separate type with other
// rules: format_name is required and price is optional. An entry with price_type and format_name
// but no price decodes here, while the beer reader would refuse it for the missing price.
JsonResult<OtherDrink::SubItemPrice> OtherDrink::SubItemPrice::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    SubItemPrice r;
    in.required("price_type", r.identifier);
    in.optional("price", r.value);
    in.required("format_name", r.formatName);
    return in.finish(std::move(r));
}

QJsonObject OtherDrink::SubItemPrice::toJson() const
{
    JsonKeyWriter out;
    out.required("price_type", identifier);
    out.optional("price", value);
    out.required("format_name", formatName);
    return out.object();
}

// The drink's id and name are each optional, so an entry with neither still decodes as long as it
// has product_format_position and sub_item_prices. The position comes from its own key and not
// from the place in the array, and nothing here sorts by it or looks for duplicates.
JsonResult<OtherDrink> OtherDrink::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    OtherDrink r;
    in.optional("product_format_id", r.id);
    in.optional("product_format_name", r.name);
    in.required("product_format_position", r.position);
    in.optional("description", r.description);
    in.required("sub_item_prices", r.prices);
    return in.finish(std::move(r));
}

QJsonObject OtherDrink::toJson() const
{
    JsonKeyWriter out;
    out.optional("product_format_id", id);
    out.optional("product_format_name", name);
    out.required("product_format_position", position);
    out.optional("description", description);
    out.required("sub_item_prices", prices);
    return out.object();
}

// Outer level of the other drinks: a category holds its drinks under other_products, and each
// drink holds its prices. The key is required even for a category without drinks. As with a drink,
// position is required while id and name are not.
JsonResult<OtherDrinkCategory> OtherDrinkCategory::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    OtherDrinkCategory r;
    in.optional("category_id", r.id);
    in.optional("category_name", r.name);
    in.required("category_position", r.position);
    in.optional("description", r.description);
    in.required("other_products", r.elements);
    return in.finish(std::move(r));
}

// The list member is called elements but its key is other_products, the name the reader looks for.
QJsonObject OtherDrinkCategory::toJson() const
{
    JsonKeyWriter out;
    out.optional("category_id", id);
    out.optional("category_name", name);
    out.required("category_position", position);
    out.optional("description", description);
    out.required("other_products", elements);
    return out.object();
}

// Both keys are optional, so an empty object decodes to a pennant entry without product or
// position. Callers have to test each one before using it.
JsonResult<Menu::ProductPennant> Menu::ProductPennant::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    ProductPennant r;
    in.optional("product_id", r.product);
    in.optional("position", r.position);
    return in.finish(std::move(r));
}

QJsonObject Menu::ProductPennant::toJson() const
{
    JsonKeyWriter out;
    out.optional("product_id", product);
    out.optional("position", position);
    return out.object();
}

// Identified by name only, with no product id to refer to; format and price may be missing.
JsonResult<Menu::BlackboardProduct> Menu::BlackboardProduct::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    BlackboardProduct r;
    in.required("name", r.name);
    in.optional("format", r.format);
    in.optional("price", r.price);
    return in.finish(std::move(r));
}

QJsonObject Menu::BlackboardProduct::toJson() const
{
    JsonKeyWriter out;
    out.required("name", name);
    out.optional("format", format);
    out.optional("price", price);
    return out.object();
}
