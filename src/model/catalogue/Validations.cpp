/*
 * Converts the catalogue's general limits, switches and help texts between JSON and one flat
 * struct, and looks up price documents by key name. fromJson and toJson go through the same keys
 * in the same order, which makes them easy to compare when a field is added. priceDocument reads
 * the two archive members that fromJson fills, so it is useful only on a record already read.
 */
#include "model/catalogue/Validations.h"

// Maps a JSON key name to the member read from that key. The comparison is exact and
// case-sensitive, so "Archive_price" finds nothing. nullopt can mean an unknown name or a known
// document that the catalogue didn't supply, and the caller can't tell which. A further document
// key needs a branch here as well as lines in fromJson and toJson.
std::optional<HashedResource> Validations::priceDocument(const QString &keyName) const
{
    if (keyName == QLatin1String("archive_price"))
        return archivePrice;
    if (keyName == QLatin1String("archive_price_secondary"))
        return archivePriceSecondary;
    return std::nullopt;
}

JsonResult<Validations> Validations::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Validations r;
    in.required("categoria_nombre", r.categoryName);
    in.required("categoria_descripcion", r.categoryDescription);
    in.required("producto_nombre", r.productName);
    in.required("producto_descripcion", r.productDescription);
    in.required("product_format_length", r.productFormatLength);
    in.required("product_format_number", r.productFormatNumber);
    in.required("customer_facebook", r.customerFacebook);
    in.required("customer_twitter", r.customerTwitter);
    in.required("customer_instagram", r.customerInstagram);
    in.required("customer_local_phone", r.customerLocalPhone);
    in.required("customer_url", r.customerUrl);
    in.required("customer_free_text", r.customerFreeText);
    in.required("with_print_qr", r.withPrintQr);
    in.required("with_printed_myself", r.withPrintedMyself);
    in.required("default_printed_myself", r.defaultPrintedMyself);
    in.required("printed_myself_helptext", r.printedMyselfHelptext);
    in.required("printed_velmo_helptext", r.printedVelmoHelptext);
    // The member's spelling differs from the key's, so search for both when tracing this text.
    in.required("pennant_helptext", r.pennantHeltext);
    in.required("promotion_hour_day_init", r.promotionHourDayInit);
    // Only the two price documents are handled as optional, here and in toJson. Their key strings
    // must also match the names priceDocument compares with, or a document would be read but never
    // found by name.
    in.optional("archive_price", r.archivePrice);
    in.optional("archive_price_secondary", r.archivePriceSecondary);
    in.required("manteleria_support_text", r.manteleriaSupportText);
    in.required("pizarra_producto_nombre", r.blackboardProductNameLength);
    in.required("pizarra_producto_formato", r.blackboardFormatNameLength);
    return in.finish(std::move(r));
}

QJsonObject Validations::toJson() const
{
    JsonKeyWriter out;
    out.required("categoria_nombre", categoryName);
    out.required("categoria_descripcion", categoryDescription);
    out.required("producto_nombre", productName);
    out.required("producto_descripcion", productDescription);
    out.required("product_format_length", productFormatLength);
    out.required("product_format_number", productFormatNumber);
    out.required("customer_facebook", customerFacebook);
    out.required("customer_twitter", customerTwitter);
    out.required("customer_instagram", customerInstagram);
    out.required("customer_local_phone", customerLocalPhone);
    out.required("customer_url", customerUrl);
    out.required("customer_free_text", customerFreeText);
    out.required("with_print_qr", withPrintQr);
    out.required("with_printed_myself", withPrintedMyself);
    out.required("default_printed_myself", defaultPrintedMyself);
    out.required("printed_myself_helptext", printedMyselfHelptext);
    out.required("printed_velmo_helptext", printedVelmoHelptext);
    out.required("pennant_helptext", pennantHeltext);
    out.required("promotion_hour_day_init", promotionHourDayInit);
    out.optional("archive_price", archivePrice);
    out.optional("archive_price_secondary", archivePriceSecondary);
    out.required("manteleria_support_text", manteleriaSupportText);
    out.required("pizarra_producto_nombre", blackboardProductNameLength);
    out.required("pizarra_producto_formato", blackboardFormatNameLength);
    return out.object();
}
