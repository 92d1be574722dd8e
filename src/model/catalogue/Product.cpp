/*
 * Converts beer brands, their classification and their serving formats between JSON and structs. A
 * Product holds an optional Category and a list of ProductFormat records, and each of these types
 * has its own fromJson and toJson pair working on one JSON level. Reading starts from a
 * default-made record and hands it to finish; writing goes through the same keys. Several keys
 * differ from their member names, so a renamed key has to change in both methods of a pair.
 * Formats can also be built directly with the long constructor, which bypasses JSON.
 */
#include "model/catalogue/Product.h"

// Parameters and members share names: in id(id) the outer name is the member and the inner one the
// parameter. The initialisers follow the declaration order, which is the order C++ uses whatever
// the list says. Nothing is checked or clamped, not even that minimumVolume is below
// maximumVolume. The five neighbouring bools convert silently, so swapping showOnBrochures and
// isBottle in a call would still compile; check the argument order with care.
Product::ProductFormat::ProductFormat(qint64 id, qint64 typeId, double factorCorrection, QString icon,
                                      std::optional<HashedResource> image,
                                      std::optional<HashedResource> imageThumb, qint64 position,
                                      bool showOnSellingSheet, bool showOnBrochures, bool isBottle,
                                      bool isHighlightable, bool showInPennant, qint64 positionHighlightable,
                                      std::optional<qint64> bottlesPerBox,
                                      std::optional<HashedResource> bottleBoxImage, double minimalPrice,
                                      double priceMaximumAvise, bool isVolumeEditable,
                                      std::optional<qint64> minimumVolume, std::optional<qint64> maximumVolume,
                                      std::optional<double> price)
    : id(id)
    , typeId(typeId)
    , factorCorrection(factorCorrection)
    , icon(std::move(icon))
    , image(std::move(image))
    , imageThumb(std::move(imageThumb))
    , position(position)
    , showOnSellingSheet(showOnSellingSheet)
    , showOnBrochures(showOnBrochures)
    , isBottle(isBottle)
    , isHighlightable(isHighlightable)
    , showInPennant(showInPennant)
    , positionHighlightable(positionHighlightable)
    , bottlesPerBox(bottlesPerBox)
    , bottleBoxImage(std::move(bottleBoxImage))
    , minimalPrice(minimalPrice)
    , priceMaximumAvise(priceMaximumAvise)
    , isVolumeEditable(isVolumeEditable)
    , minimumVolume(minimumVolume)
    , maximumVolume(maximumVolume)
    , price(price)
{
}

JsonResult<Product::ProductFormat> Product::ProductFormat::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    // Needs the defaulted constructor in the header, since declaring the long one removes the
    // implicit default constructor.
    ProductFormat r;
    in.required("id", r.id);
    in.required("type_id", r.typeId);
    in.required("factor_correction", r.factorCorrection);
    in.required("icon", r.icon);
    in.optional("image", r.image);
    in.optional("image_thumb", r.imageThumb);
    in.required("position", r.position);
    // The two show_order keys are easily confused: the one ending in _sheet controls the selling
    // sheet, and the plain one on the next line controls brochures. Swapping them would still
    // compile, as both members are bools.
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
    // The limits travel as quantity_min and quantity_max but are stored as volumes. Each is
    // optional by itself, so a format can have a lower limit, an upper one, both or neither, and
    // code using them must test each before reading it.
    in.optional("quantity_min", r.minimumVolume);
    in.optional("quantity_max", r.maximumVolume);
    in.optional("price", r.price);
    return in.finish(std::move(r));
}

QJsonObject Product::ProductFormat::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("type_id", typeId);
    out.required("factor_correction", factorCorrection);
    out.required("icon", icon);
    out.optional("image", image);
    out.optional("image_thumb", imageThumb);
    out.required("position", position);
    out.required("show_order_sheet", showOnSellingSheet);
    out.required("show_order", showOnBrochures);
    out.required("is_highlightable", isHighlightable);
    out.required("show_in_pennant", showInPennant);
    out.required("position_highlightable", positionHighlightable);
    out.required("is_bottle", isBottle);
    out.optional("bottles_box_image", bottleBoxImage);
    out.required("price_minimal", minimalPrice);
    out.required("price_maximum_avise", priceMaximumAvise);
    out.optional("bottles_box", bottlesPerBox);
    out.required("quantity_can_edit", isVolumeEditable);
    out.optional("quantity_min", minimumVolume);
    out.optional("quantity_max", maximumVolume);
    out.optional("price", price);
    return out.object();
}

// Only the property id is handled as required; the labels and the other ids may be absent. Absent
// stays distinct from 0, because those members are std::optional, so test them with has_value and
// not against zero.
JsonResult<Product::Category> Product::Category::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Category r;
    in.optional("category_label_all", r.categoryLabelAll);
    in.optional("category_label", r.categoryLabel);
    in.required("property_id", r.propertyId);
    in.optional("segment_id", r.segmentId);
    in.optional("typology_id", r.typologyId);
    in.optional("sub_typology_id", r.subTypologyId);
    in.optional("taste_id", r.tasteId);
    in.optional("age_id", r.ageId);
    return in.finish(std::move(r));
}

QJsonObject Product::Category::toJson() const
{
    JsonKeyWriter out;
    out.optional("category_label_all", categoryLabelAll);
    out.optional("category_label", categoryLabel);
    out.required("property_id", propertyId);
    out.optional("segment_id", segmentId);
    out.optional("typology_id", typologyId);
    out.optional("sub_typology_id", subTypologyId);
    out.optional("taste_id", tasteId);
    out.optional("age_id", ageId);
    return out.object();
}

// The description member is left out here and in toJson on purpose, as it doesn't belong to the
// catalogue data. It therefore stays nullopt after reading. Since operator== does compare it, a
// brand with a description set will not equal its own copy after a trip through JSON.
JsonResult<Product> Product::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Product r;
    in.required("id", r.id);
    in.required("application_father_id", r.applicationFather);
    in.required("name", r.name);
    in.required("name_sanitice", r.nameSanitice);
    in.required("position", r.position);
    in.required("with_logo", r.withLogo);
    in.optional("image", r.image);
    in.optional("amargor", r.bitterness);
    // An optional list has two empty-looking states: nullopt for no list at all, and a list with
    // no entries. Code that reads pairings has to allow for both.
    in.optional("maridaje", r.pairings);
    in.optional("maridaje_label", r.pairingsLabel);
    in.optional("category", r.category);
    in.required("productlist", r.productList);
    in.required("is_main", r.isMain);
    in.required("is_secondary", r.isSecondary);
    in.required("use_color_typology", r.useColorTypology);
    return in.finish(std::move(r));
}

QJsonObject Product::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("application_father_id", applicationFather);
    out.required("name", name);
    out.required("name_sanitice", nameSanitice);
    out.required("position", position);
    out.required("with_logo", withLogo);
    out.optional("image", image);
    out.optional("amargor", bitterness);
    out.optional("maridaje", pairings);
    out.optional("maridaje_label", pairingsLabel);
    out.optional("category", category);
    out.required("productlist", productList);
    out.required("is_main", isMain);
    out.required("is_secondary", isSecondary);
    out.required("use_color_typology", useColorTypology);
    return out.object();
}
