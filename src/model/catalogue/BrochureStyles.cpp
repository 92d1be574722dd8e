/*
 * Converts brochure styles, print and blackboard formats, order sheets, pennants and QR pictures
 * between catalogue JSON and records, with no further logic. Every key table is written twice,
 * once for each direction, and both must name the same keys and agree on which are optional. That
 * choice is the contract with the server: a missing required key rejects the record and, with it,
 * the whole catalogue. Several keys differ from the members they fill, so a value is best followed
 * by its key.
 */
#include "model/catalogue/BrochureStyles.h"

JsonResult<BrochuresStyle> BrochuresStyle::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    BrochuresStyle r;
    in.required("id", r.id);
    in.required("name", r.name);
    in.required("position", r.position);
    in.required("type_id", r.typeId);
    // This id and the next two may be absent, so a style need not name a print format, a
    // blackboard format or an application father. Code that selects styles by them has to handle
    // the empty case.
    in.optional("menu_format_print_id", r.menuFormatPrintId);
    in.optional("blackboard_format_type_id", r.blackboardFormatTypeId);
    in.optional("application_father_id", r.applicationFather);
    // The two samples and the thumbnail are all required, so a style that lacks one fails the
    // decode. A product type, by contrast, may come without pictures.
    in.required("image_sample_f1", r.firstImage);
    in.required("image_sample_f2", r.secondImage);
    in.required("image_thumb", r.thumbImage);
    // Key and member differ here and in `brand_ids` below, which fills `preferredBrands`. Both
    // keys are required, so a style without logos or preferred brands still has to send them.
    in.required("logos", r.logotypeIdentifiers);
    in.optional("bottleandlogo_type_id", r.bottleandlogoTypeId);
    in.required("brand_ids", r.preferredBrands);
    in.required("attributes", r.attributesList);
    return in.finish(std::move(r));
}

QJsonObject BrochuresStyle::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("name", name);
    out.required("position", position);
    out.required("type_id", typeId);
    // Written through `optional` to mirror the read. A made-up id such as 0 for an absent format
    // would come back as a real value on the next start.
    out.optional("menu_format_print_id", menuFormatPrintId);
    out.optional("blackboard_format_type_id", blackboardFormatTypeId);
    out.optional("application_father_id", applicationFather);
    out.required("image_sample_f1", firstImage);
    out.required("image_sample_f2", secondImage);
    out.required("image_thumb", thumbImage);
    out.required("logos", logotypeIdentifiers);
    out.optional("bottleandlogo_type_id", bottleandlogoTypeId);
    out.required("brand_ids", preferredBrands);
    out.required("attributes", attributesList);
    return out.object();
}

JsonResult<BrochuresMenuFormatPrint> BrochuresMenuFormatPrint::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    BrochuresMenuFormatPrint r;
    in.required("id", r.id);
    in.required("position", r.position);
    in.required("name", r.name);
    // Optional here, while a blackboard format and a pennant must send their description; code
    // that shows a print format has to manage without the text.
    in.optional("description", r.description);
    // The pictures for the two selection states: `image_on` goes to the selected one and
    // `image_off` to the unselected one. Swapping them on one side only would exchange them on
    // each trip through the stored copy.
    in.required("image_on", r.imageSelected);
    in.required("image_off", r.imageUnselected);
    return in.finish(std::move(r));
}

QJsonObject BrochuresMenuFormatPrint::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("position", position);
    out.required("name", name);
    out.optional("description", description);
    out.required("image_on", imageSelected);
    out.required("image_off", imageUnselected);
    return out.object();
}

JsonResult<BrochuresBlackboardFormatType> BrochuresBlackboardFormatType::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    BrochuresBlackboardFormatType r;
    in.required("id", r.id);
    in.required("position", r.position);
    in.required("name", r.name);
    // The three switches are required, so the server has to answer each of them; a missing one
    // fails the decode and is not taken as false.
    in.required("with_product_list", r.withProductList);
    in.required("with_beer", r.withBeer);
    in.required("with_featured_brand", r.withFeaturedBrand);
    in.required("image_on", r.imageSelected);
    in.required("image_off", r.imageUnselected);
    // Also required: a format type that offers nothing must still send the key.
    in.required("types", r.types);
    return in.finish(std::move(r));
}

QJsonObject BrochuresBlackboardFormatType::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("position", position);
    out.required("name", name);
    out.required("with_product_list", withProductList);
    out.required("with_beer", withBeer);
    out.required("with_featured_brand", withFeaturedBrand);
    out.required("image_on", imageSelected);
    out.required("image_off", imageUnselected);
    out.required("types", types);
    return out.object();
}

JsonResult<BrochuresBlackBoardFormat> BrochuresBlackBoardFormat::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    BrochuresBlackBoardFormat r;
    in.required("id", r.id);
    in.required("type_id", r.typeId);
    in.required("name", r.name);
    in.required("description", r.description);
    in.required("image_on", r.imageSelected);
    in.required("image_off", r.imageUnselected);
    // The key `marcas` is Spanish for brands and shares no word with `numberOfSelectableBrands`,
    // so a search for one does not find the other.
    in.required("marcas", r.numberOfSelectableBrands);
    in.required("size_icon", r.sizeIcon);
    in.required("number_of_print", r.numberOfPrint);
    // The two product bounds and the percentage after them are carried as sent, neither compared
    // nor scaled. Code that needs the minimum to be no greater than the maximum has to check that
    // itself.
    in.required("number_product_min", r.numberProductMin);
    in.required("number_product_max", r.numberProductMax);
    in.required("percentage_format_beer_min", r.percentageFormatBeerMin);
    return in.finish(std::move(r));
}

QJsonObject BrochuresBlackBoardFormat::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("type_id", typeId);
    out.required("name", name);
    out.required("description", description);
    out.required("image_on", imageSelected);
    out.required("image_off", imageUnselected);
    out.required("marcas", numberOfSelectableBrands);
    out.required("size_icon", sizeIcon);
    out.required("number_of_print", numberOfPrint);
    out.required("number_product_min", numberProductMin);
    out.required("number_product_max", numberProductMax);
    out.required("percentage_format_beer_min", percentageFormatBeerMin);
    return out.object();
}

JsonResult<BrochuresOrderSheet> BrochuresOrderSheet::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    BrochuresOrderSheet r;
    in.required("id", r.id);
    in.required("position", r.position);
    in.required("name", r.name);
    in.required("reference", r.reference);
    in.required("image", r.image);
    // Required like the rest of the record, so a sheet tied to no brand has to send the key all
    // the same.
    in.required("brands", r.brands);
    return in.finish(std::move(r));
}

QJsonObject BrochuresOrderSheet::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("position", position);
    out.required("name", name);
    out.required("reference", reference);
    out.required("image", image);
    out.required("brands", brands);
    return out.object();
}

JsonResult<BrochuresPennantBrand> BrochuresPennantBrand::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    BrochuresPennantBrand r;
    in.required("id", r.id);
    in.required("position", r.position);
    in.required("name", r.name);
    in.required("description", r.description);
    in.required("reference", r.reference);
    in.required("help_text", r.helpText);
    // Three separate pictures with similar keys. The thumbnail, the sample and the brand picture
    // are not substitutes for each other here: each must be present, and none falls back to
    // another.
    in.required("image_thumb", r.imageThumb);
    in.required("image_sample", r.imageSample);
    in.required("image_brand", r.imageBrand);
    in.required("brands", r.brands);
    return in.finish(std::move(r));
}

QJsonObject BrochuresPennantBrand::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("position", position);
    out.required("name", name);
    out.required("description", description);
    out.required("reference", reference);
    out.required("help_text", helpText);
    out.required("image_thumb", imageThumb);
    out.required("image_sample", imageSample);
    out.required("image_brand", imageBrand);
    out.required("brands", brands);
    return out.object();
}

JsonResult<BrochuresBrandQrTypeImage> BrochuresBrandQrTypeImage::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    BrochuresBrandQrTypeImage r;
    // The id of a support type, not of the picture itself: in a brand QR's `types`, id 1 marks the
    // picture for table and door stands. It is what a carousel matches on, so it must not be
    // replaced by a running number.
    in.required("id", r.id);
    in.required("image", r.image);
    return in.finish(std::move(r));
}

QJsonObject BrochuresBrandQrTypeImage::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("image", image);
    return out.object();
}
