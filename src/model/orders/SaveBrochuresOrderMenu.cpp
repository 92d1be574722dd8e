/*
 * Converts a brochure menu and two of its nested records between JSON and C++ values. Each
 * fromJson fills a fresh record key by key through a JsonKeyReader, and finish then hands back
 * either the record or the failure as a JsonResult. Each toJson goes the other way through a
 * JsonKeyWriter, using the same key names and the same split into required and optional. Reader
 * and writer share no table, so a key added, renamed or made optional on one side must be changed
 * on the other by hand.
 */
#include "model/orders/SaveBrochuresOrder.h"

using Menu = SaveBrochuresOrder::Menu;

// Both keys are required, so an entry that has an id but no position makes the decode fail instead
// of getting a default place.
JsonResult<Menu::SelectedLogoIdentifiers> Menu::SelectedLogoIdentifiers::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    SelectedLogoIdentifiers r;
    in.required("id", r.id);
    in.required("position", r.position);
    return in.finish(std::move(r));
}

QJsonObject Menu::SelectedLogoIdentifiers::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("position", position);
    return out.object();
}

// The two ids are required, while value and value_list_id are optional independently of each
// other. An attribute with both, with one or with neither therefore decodes, and code that needs
// exactly one of them has to check that itself.
JsonResult<Menu::MenuStyleAttribute> Menu::MenuStyleAttribute::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    MenuStyleAttribute r;
    in.required("attribute_id", r.attributeId);
    in.required("menu_style_id", r.menuStyleId);
    in.optional("value", r.value);
    in.optional("value_list_id", r.valueListId);
    return in.finish(std::move(r));
}

QJsonObject Menu::MenuStyleAttribute::toJson() const
{
    JsonKeyWriter out;
    out.required("attribute_id", attributeId);
    out.required("menu_style_id", menuStyleId);
    out.optional("value", value);
    out.optional("value_list_id", valueListId);
    return out.object();
}

// Only order_type, language1_id, customer and items are required; a menu that has just these
// decodes, and the other members keep what a new Menu starts with. No rule between keys is checked
// here: for example, a blackboard_type_id is accepted whatever the order_type.
JsonResult<Menu> Menu::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Menu r;
    in.required("order_type", r.orderType);
    in.optional("style", r.style);
    in.optional("style_digital_id", r.styleDigital);
    in.optional("style_pennant_id", r.stylePennant);
    // Several keys differ from their members, here comandero_id and orderSheetIdentifier. The
    // string is the JSON contract, so renaming the member is harmless but changing the string is
    // not.
    in.optional("comandero_id", r.orderSheetIdentifier);
    in.optional("pennant_brand_id", r.pennantBrandId);
    in.optional("format_visualize_id", r.formatVisualizeId);
    in.optional("wine_format_visualize_id", r.wineFormatVisualizeId);
    in.optional("product_featured_id", r.highlightedProductIdentifier);
    in.optional("featured_brand_id", r.featuredBrandId);
    in.optional("menu_format_print_id", r.menuFormatPrintId);
    // The key says format but the member is orientation; the next key, blackboard_format_type_id,
    // is a separate value with its own member.
    in.optional("blackboard_format_id", r.orientation);
    in.optional("blackboard_format_type_id", r.blackboardFormatTypeId);
    in.optional("blackboard_type_id", r.blackboardTypeId);
    in.required("language1_id", r.language1Id);
    in.optional("language2_id", r.language2Id);
    in.required("customer", r.customer);
    // The JSON name bottles fills the list of selected logos, and items below fills the beer
    // brands.
    in.optional("bottles", r.selectedLogoIdentifiersList);
    in.required("items", r.beerBrands);
    in.optional("product_pennant", r.productPennant);
    in.optional("other_drinks", r.otherDrinks);
    in.optional("promotions", r.promotions);
    in.optional("brand_qr_id", r.brandQrId);
    in.optional("brand_qr_type_id", r.brandQrTypeId);
    // The plain quantity_qr is the table count; the circular, taco and methacrylate counts have
    // keys of their own. No total is read or worked out.
    in.optional("quantity_qr", r.brandQrTableQuantity);
    in.optional("quantity_qr_circular", r.brandQrCircleQuantity);
    in.optional("quantity_qr_taco", r.brandQrTacoQuantity);
    in.optional("quantity_qr_methacrylate", r.brandQrMetaQuantity);
    in.optional("show_qr_other_menu", r.showQrOtherMenu);
    in.optional("without_price_beer", r.withoutPriceBeer);
    in.optional("without_price_pennant", r.withoutPricePennant);
    in.optional("menu_holder_quantity", r.menuHolderQuantity);
    in.optional("menu_style_attributes", r.menuStyleAttributes);
    in.optional("blackboard_products", r.blackboardProducts);
    return in.finish(std::move(r));
}

// Must stay the mirror of Menu::fromJson: a key written here under another name would be lost on
// reading back, or would fail the decode if it is one of the required ones. The order of the calls
// carries no meaning, since a QJsonObject keeps its keys sorted.
QJsonObject Menu::toJson() const
{
    JsonKeyWriter out;
    out.required("order_type", orderType);
    out.optional("style", style);
    out.optional("style_digital_id", styleDigital);
    out.optional("style_pennant_id", stylePennant);
    out.optional("comandero_id", orderSheetIdentifier);
    out.optional("pennant_brand_id", pennantBrandId);
    out.optional("format_visualize_id", formatVisualizeId);
    out.optional("wine_format_visualize_id", wineFormatVisualizeId);
    out.optional("product_featured_id", highlightedProductIdentifier);
    out.optional("featured_brand_id", featuredBrandId);
    out.optional("menu_format_print_id", menuFormatPrintId);
    out.optional("blackboard_format_id", orientation);
    out.optional("blackboard_format_type_id", blackboardFormatTypeId);
    out.optional("blackboard_type_id", blackboardTypeId);
    out.required("language1_id", language1Id);
    out.optional("language2_id", language2Id);
    out.required("customer", customer);
    out.optional("bottles", selectedLogoIdentifiersList);
    out.required("items", beerBrands);
    out.optional("product_pennant", productPennant);
    out.optional("other_drinks", otherDrinks);
    out.optional("promotions", promotions);
    out.optional("brand_qr_id", brandQrId);
    out.optional("brand_qr_type_id", brandQrTypeId);
    out.optional("quantity_qr", brandQrTableQuantity);
    out.optional("quantity_qr_circular", brandQrCircleQuantity);
    out.optional("quantity_qr_taco", brandQrTacoQuantity);
    out.optional("quantity_qr_methacrylate", brandQrMetaQuantity);
    out.optional("show_qr_other_menu", showQrOtherMenu);
    out.optional("without_price_beer", withoutPriceBeer);
    out.optional("without_price_pennant", withoutPricePennant);
    out.optional("menu_holder_quantity", menuHolderQuantity);
    out.optional("menu_style_attributes", menuStyleAttributes);
    out.optional("blackboard_products", blackboardProducts);
    return out.object();
}
