/*
 * Turns a kind of brochure into JSON and back, and answers from its limits how many brands or
 * copies an order may have. The switches and limits sit in a nested record under the optional key
 * parametros, which has key tables of its own. The reading and the writing table of a record must
 * stay in step, key by key. The limit methods work on the fields those tables fill and change
 * nothing.
 */
#include "model/catalogue/BrochureTypes.h"

#include "model/catalogue/BrochureClassifications.h"

BrochuresType::Parameters::BrandBounds
BrochuresType::Parameters::brandSelectionBounds(std::optional<qint64> chosenMenuFormatVisualizeId,
                                                qint64 defaultMinimum, qint64 defaultMaximum) const
{
    // Comparing an empty optional with an id gives false, so with a menu format to choose, no
    // choice yet counts as not ordinary. Without a menu format the chosen id is ignored, whatever
    // it holds.
    const bool ordinary = !withMenuFormat
        || chosenMenuFormatVisualizeId == BrochuresMenuFormatVisualize::ordinaryLayoutId;
    // Each bound falls back alone: a minimum of 2 with no maximum and defaults of 1 and 6 gives 2
    // to 6. A bound of 0 that is present stays 0.
    if (ordinary)
        return {minBrandSelection.value_or(defaultMinimum), maxBrandSelection.value_or(defaultMaximum)};
    // An absent list bound goes straight to the caller's default, not to the ordinary bound of the
    // kind.
    return {minBrandListSelection.value_or(defaultMinimum), maxBrandListSelection.value_or(defaultMaximum)};
}

QString BrochuresType::Parameters::orderQuantityLimitsText() const
{
    // Built whether or not the units are checked, so the caller decides when to show it. Plain %1
    // and %2 print without digit grouping: 1500 stays 1500.
    return QStringLiteral("min: %1, max: %2").arg(minimumOrderQuantity).arg(maximumOrderQuantity);
}

BrochuresType::Parameters::QuantityFit BrochuresType::Parameters::orderQuantityFit(qint64 quantity) const
{
    // Must come before the limits: with both at their initial 0 and no check wanted, a quantity of
    // 50 would otherwise count as above the maximum.
    if (!checkUnitsNumber)
        return QuantityFit::within;
    // Both limits are inclusive: with 10 and 500, the quantities 10 and 500 fit, 9 is below and
    // 501 above. The values of rangeOrderQuantity play no part here.
    if (quantity < minimumOrderQuantity)
        return QuantityFit::belowMinimum;
    if (quantity > maximumOrderQuantity)
        return QuantityFit::aboveMaximum;
    return QuantityFit::within;
}

// Many keys differ from their member names and neighbouring members share a type, so a key paired
// with the wrong member still compiles: with_digital_menu fills allowSelectDigitalBrochure, while
// with_digital_menu_material fills withDigitalMenuMaterial.
JsonResult<BrochuresType::Parameters> BrochuresType::Parameters::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Parameters r;
    in.required("with_promotion", r.withPromotion);
    in.required("with_digital_menu", r.allowSelectDigitalBrochure);
    in.required("with_default_menu", r.allowUserToSelectOrDeselectPaperBrochure);
    in.required("with_optional_menu", r.allowNotSelectPaperBrouchure);
    in.required("with_comandero", r.allowOrderSheet);
    in.required("with_digital_menu_material", r.withDigitalMenuMaterial);
    in.required("with_menu_holder", r.withMenuHolder);
    in.required("with_pennants", r.withPennants);
    in.required("with_pennant_brand", r.withPennantBrand);
    in.required("with_digital_pdf", r.allowDigitalPdf);
    in.required("print_second_price", r.printSecondPrice);
    in.required("required_price_beer", r.requiredPriceBeer);
    in.required("number_comandero", r.numberOfOrderSheetsToSend);
    // These bounds are optional so that an absent one stays distinct from 0 and
    // brandSelectionBounds can put the default in its place.
    in.optional("marca_min_main", r.minBrandMainSelection);
    in.optional("marca_min", r.minBrandSelection);
    in.optional("marca_max", r.maxBrandSelection);
    in.optional("marca_list_min", r.minBrandListSelection);
    in.optional("marca_list_max", r.maxBrandListSelection);
    in.optional("formato_min", r.minFormatSelected);
    in.optional("formato_max", r.maxFormatSelected);
    in.required("destacado_num_productos", r.highLightedNumber);
    in.required("destacado_num_productos_list", r.highLightedNumberList);
    in.required("multiidioma", r.multiLanguage);
    in.required("multiprecio", r.multiPrices);
    in.required("rrss", r.isRRSSAvailable);
    in.required("textolibre", r.freeTextNumberOfFields);
    in.required("destacados", r.isHighlightable);
    in.required("pedido_min", r.minimumOrderQuantity);
    in.required("pedido_max", r.maximumOrderQuantity);
    in.required("pedido_range", r.rangeOrderQuantity);
    // A switch, not a limit: it decides whether orderQuantityFit looks at the minimum and maximum.
    in.required("pedido_required", r.checkUnitsNumber);
    in.required("with_printer", r.withPrinter);
    in.required("with_menu_format", r.withMenuFormat);
    in.required("with_menu_format_wine", r.withMenuFormatWine);
    in.required("show_other_drink", r.showOtherDrink);
    in.required("show_product_secondary", r.showProductSecondary);
    in.optional("dt_column_file_price_recomended", r.dtColumnFilePriceRecomended);
    in.required("with_option_upload_menu", r.withOptionUploadMenu);
    in.optional("message_option_upload_menu", r.messageOptionUploadMenu);
    in.optional("brand_qr_types", r.brandQrTypes);
    in.optional("menu_format_print_ids", r.menuFormatPrintIds);
    return in.finish(std::move(r));
}

// Has to name each key that fromJson reads. An optional member dropped here, say a
// minBrandSelection of 2, would read back empty, and the default equality would then see two
// different records.
QJsonObject BrochuresType::Parameters::toJson() const
{
    JsonKeyWriter out;
    out.required("with_promotion", withPromotion);
    out.required("with_digital_menu", allowSelectDigitalBrochure);
    out.required("with_default_menu", allowUserToSelectOrDeselectPaperBrochure);
    out.required("with_optional_menu", allowNotSelectPaperBrouchure);
    out.required("with_comandero", allowOrderSheet);
    out.required("with_digital_menu_material", withDigitalMenuMaterial);
    out.required("with_menu_holder", withMenuHolder);
    out.required("with_pennants", withPennants);
    out.required("with_pennant_brand", withPennantBrand);
    out.required("with_digital_pdf", allowDigitalPdf);
    out.required("print_second_price", printSecondPrice);
    out.required("required_price_beer", requiredPriceBeer);
    out.required("number_comandero", numberOfOrderSheetsToSend);
    out.optional("marca_min_main", minBrandMainSelection);
    out.optional("marca_min", minBrandSelection);
    out.optional("marca_max", maxBrandSelection);
    out.optional("marca_list_min", minBrandListSelection);
    out.optional("marca_list_max", maxBrandListSelection);
    out.optional("formato_min", minFormatSelected);
    out.optional("formato_max", maxFormatSelected);
    out.required("destacado_num_productos", highLightedNumber);
    out.required("destacado_num_productos_list", highLightedNumberList);
    out.required("multiidioma", multiLanguage);
    out.required("multiprecio", multiPrices);
    out.required("rrss", isRRSSAvailable);
    out.required("textolibre", freeTextNumberOfFields);
    out.required("destacados", isHighlightable);
    out.required("pedido_min", minimumOrderQuantity);
    out.required("pedido_max", maximumOrderQuantity);
    out.required("pedido_range", rangeOrderQuantity);
    out.required("pedido_required", checkUnitsNumber);
    out.required("with_printer", withPrinter);
    out.required("with_menu_format", withMenuFormat);
    out.required("with_menu_format_wine", withMenuFormatWine);
    out.required("show_other_drink", showOtherDrink);
    out.required("show_product_secondary", showProductSecondary);
    out.optional("dt_column_file_price_recomended", dtColumnFilePriceRecomended);
    out.required("with_option_upload_menu", withOptionUploadMenu);
    out.optional("message_option_upload_menu", messageOptionUploadMenu);
    out.optional("brand_qr_types", brandQrTypes);
    out.optional("menu_format_print_ids", menuFormatPrintIds);
    return out.object();
}

JsonResult<BrochuresType> BrochuresType::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    BrochuresType r;
    in.required("id", r.id);
    in.required("application_father_id", r.applicationFather);
    in.required("name", r.name);
    in.required("permiteIndicarCartas2Precio", r.isSecondBrochuresPriceAllowed);
    // The nested record may be absent, so callers must test parameters before asking it for
    // limits.
    in.optional("parametros", r.parameters);
    return in.finish(std::move(r));
}

QJsonObject BrochuresType::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("application_father_id", applicationFather);
    out.required("name", name);
    out.required("permiteIndicarCartas2Precio", isSecondBrochuresPriceAllowed);
    out.optional("parametros", parameters);
    return out.object();
}
