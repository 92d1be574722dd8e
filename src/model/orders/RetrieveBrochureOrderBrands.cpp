// The brands with their formats and prices, and the other drinks, of a fetched order.

#include "model/orders/RetrieveBrochureOrderListResponse.h"

using Order = RetrieveBrochureOrderListResponse::Order;
using Brand = Order::Beer::Brand;
using ProductPrice = Brand::ProductPrice;
using Drink = Order::Drink;
using OtherProduct = Drink::OtherProduct;

JsonResult<ProductPrice::Price> ProductPrice::Price::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Price r;
    // The column id stays a plain integer here, while the drinks' Price further down reads its id
    // into a PriceType.
    in.required("id", r.id);
    in.required("price", r.price);
    return in.finish(std::move(r));
}

JsonResult<ProductPrice> ProductPrice::fromJson(const QJsonValue &json)
{
    // The server's key order, which is not the field order.
    JsonKeyReader in(json);
    ProductPrice r;
    in.required("id", r.id);
    // Key and field part ways from here on: "product_type" fills typeId and the "quantity" keys
    // fill the volume fields. Follow the key when tracing an answer.
    in.optional("product_type", r.typeId);
    in.optional("factor_correction", r.factorCorrrection);
    in.required("icon", r.icon);
    in.required("image", r.image);
    in.required("image_thumb", r.imageThumb);
    in.required("position", r.position);
    // This key and the next differ by one word and both fill a bool, so swapping them would
    // compile and read without an error.
    in.required("show_order_sheet", r.showOnSellingSheet);
    in.required("show_order", r.showOnBrochures);
    in.required("is_highlightable", r.isHighlightable);
    in.required("show_in_pennant", r.showInPennant);
    in.required("position_highlightable", r.positionHighlightable);
    in.required("is_bottle", r.isBottle);
    in.optional("bottles_box_image", r.bottleBoxImage);
    in.required("price_minimal", r.minimalPrice);
    in.required("price_maximum_avise", r.priceMaximumAvise);
    in.optional("bottles_box", r.bottlesPerBox);
    in.required("quantity_can_edit", r.isVolumeEditable);
    // The limits are optional although the edit flag above is required, so an editable product may
    // come with one limit, both or neither.
    in.optional("quantity_min", r.minimumVolume);
    in.optional("quantity_max", r.maximumVolume);
    // The single price and the list under "prices" are read independently; neither is worked out
    // from the other.
    in.optional("price", r.price);
    in.optional("quantity", r.volume);
    in.required("prices", r.prices);
    return in.finish(std::move(r));
}

JsonResult<Brand> Brand::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Brand r;
    in.required("id", r.id);
    // The key is required, so the orderBeer default of the field is just its value until this
    // read.
    in.required("application_father_id", r.applicationFather);
    in.required("position", r.position);
    in.optional("name", r.name);
    // The key must keep this spelling to match the server's. As it is optional, a changed one
    // would leave the field empty without any error.
    in.optional("name_sanitice", r.nameSanitice);
    in.optional("description", r.description);
    in.required("with_logo", r.withLogo);
    in.optional("image", r.image);
    in.optional("amargor", r.bitterness);
    in.optional("maridaje", r.pairings);
    in.optional("maridaje_label", r.pairingsLabel);
    in.required("is_main", r.isMain);
    in.required("is_secondary", r.isSecondary);
    in.required("use_color_typology", r.useColorTypology);
    in.optional("category", r.category);
    in.required("products", r.products);
    return in.finish(std::move(r));
}

// Inside this function Price means OtherProduct::Price, which also carries a format name; it is a
// different type from the beer Price above.
JsonResult<OtherProduct::Price> OtherProduct::Price::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Price r;
    in.required("id", r.id);
    in.required("price", r.price);
    in.required("format_name", r.formatName);
    return in.finish(std::move(r));
}

JsonResult<OtherProduct> OtherProduct::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    OtherProduct r;
    // An entry without an id leaves the field unset, which is not the same as an id of 0.
    in.optional("id", r.id);
    in.optional("name", r.name);
    in.optional("description", r.description);
    in.required("position", r.position);
    in.required("prices", r.prices);
    return in.finish(std::move(r));
}

JsonResult<Drink> Drink::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Drink r;
    in.optional("id", r.id);
    in.optional("name", r.name);
    in.required("position", r.position);
    in.optional("description", r.description);
    // Keys are matched as written, and this one is in camel case, unlike "format_name" or
    // "image_thumb".
    in.required("otherProducts", r.otherProducts);
    return in.finish(std::move(r));
}
