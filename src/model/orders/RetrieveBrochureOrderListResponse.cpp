/*
 * Reads the answer's envelope, the order with its lines, and the menu settings from the server's
 * JSON. Control goes from the response to Order and from there to OrderLine and OrderBeer, while
 * the brands and drinks have their readers in RetrieveBrochureOrderBrands.cpp. Each reader opens
 * its own JsonKeyReader on the value it is given, so a key such as "id" can recur at several
 * levels without a clash.
 */
#include "model/orders/RetrieveBrochureOrderListResponse.h"

using Order = RetrieveBrochureOrderListResponse::Order;
using OrderBeer = Order::Beer;

JsonResult<Order::OrderLine> Order::OrderLine::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    OrderLine r;
    // The key is "priceId" here, but "price" in SaveBrochuresOrder::OrderLine, so the two readers
    // cannot stand in for each other.
    in.required("priceId", r.priceId);
    in.required("quantity", r.quantity);
    return in.finish(std::move(r));
}

JsonResult<OrderBeer::LogoTypes> OrderBeer::LogoTypes::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    LogoTypes r;
    in.required("id", r.id);
    in.required("position", r.position);
    return in.finish(std::move(r));
}

JsonResult<OrderBeer> OrderBeer::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    OrderBeer r;
    in.required("id", r.id);
    in.required("typeId", r.typeId);
    in.optional("styleId", r.styleId);
    in.optional("styleDigitalId", r.styleDigitalId);
    in.optional("stylePennantId", r.stylePennantId);
    in.optional("orderSheetId", r.orderSheetId);
    // Camel case and underscores mix within this one object, so a key's form cannot be worked out
    // from its neighbours.
    in.optional("pennant_brand_id", r.pennantBrandId);
    in.required("menuStyleLogos", r.menuStyleLogos);
    in.required("showQr", r.showQr);
    in.required("language1Id", r.language1Id);
    in.optional("language2Id", r.language2Id);
    in.optional("productFeaturedId", r.productFeaturedId);
    in.optional("featured_brand_id", r.featuredBrandId);
    in.optional("menu_format_print_id", r.menuFormatPrintId);
    in.optional("blackboard_format_type_id", r.blackboard_format_type_id);
    in.optional("blackboard_format_id", r.blackboard_format_id);
    in.optional("blackboard_type_id", r.blackboard_type_id);
    in.required("brands", r.brands);
    in.required("promotions", r.promotions);
    // The elements are SaveBrochuresOrder's own records, so changing their keys there also changes
    // what is read here.
    in.required("product_pennant", r.productPennant);
    in.optional("blackboard_products", r.blackboardProducts);
    in.optional("format_visualize_id", r.formatVisualizeId);
    in.optional("wine_format_visualize_id", r.wineFormatVisualizeId);
    in.optional("brand_qr_id", r.brandQrId);
    in.optional("brand_qr_type_id", r.brandQrTypeId);
    // The key without a suffix fills the table quantity. It is not a sum of the three below, and
    // nothing here adds them up.
    in.optional("quantity_qr", r.brandQrTableQuantity);
    in.optional("quantity_qr_circular", r.brandQrCircleQuantity);
    in.optional("quantity_qr_taco", r.brandQrTacoQuantity);
    in.optional("quantity_qr_methacrylate", r.brandQrMetaQuantity);
    in.required("show_qr_other_menu", r.showQrOtherMenu);
    in.required("without_price_beer", r.withoutPriceBeer);
    in.required("without_price_pennant", r.withoutPricePennant);
    in.optional("menu_holder_quantity", r.menuHolderQuantity);
    in.optional("menu_style_attributes", r.menuStyleAttributes);
    return in.finish(std::move(r));
}

JsonResult<Order> Order::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Order r;
    in.required("id", r.id);
    in.required("token", r.token);
    in.required("fecha", r.date);
    in.required("tipo", r.type);
    // This number becomes a BrochureType, whereas "typeId" in the beer object stays a plain
    // number. The text under "tipo" is not compared with it.
    in.required("tipoId", r.typeId);
    in.optional("pdv", r.pdv);
    in.required("estado", r.state);
    in.required("estadoId", r.stateId);
    in.required("orderLines", r.orderLineList);
    in.required("beer", r.beerList);
    // Without this key drinkList stays unset, which code can tell from an empty list.
    in.optional("drinks", r.drinkList);
    in.optional("name_archive_tablet", r.filename);
    // The Tmp counterparts of these flags are not read here, although SaveBrochuresOrder does read
    // its own from a file.
    in.required("with_digital_menu", r.includeDigitalBrochure);
    in.required("with_digital_menu_print", r.printDigitalBrochure);
    in.required("with_default_menu", r.includePaperBrochure);
    in.required("with_pennant", r.withPennant);
    in.required("printed_myself", r.printedMyself);
    return in.finish(std::move(r));
}

JsonResult<RetrieveBrochureOrderListResponse> RetrieveBrochureOrderListResponse::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    RetrieveBrochureOrderListResponse r;
    // The code is stored and not judged here, so a successful read does not mean that the server
    // reported success; the caller has to look at it.
    in.required("code", r.code);
    in.required("msg", r.errorMessage);
    in.required("customer", r.customerInformation);
    // The order is required, so an answer with just a code and a message does not read as this
    // record.
    in.required("order", r.orderInformation);
    return in.finish(std::move(r));
}
