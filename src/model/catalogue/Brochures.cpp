/*
 * Reads and writes the brochure branch of the catalogue and answers look-ups in its lists. The
 * look-ups are linear searches that hand back copies, so a result stays valid after the catalogue
 * is replaced. The parameters look-up builds on the one for the type, while the label colours
 * depend on the lists passed in, not on those held here. The two key tables must name the same
 * keys.
 */
#include "model/catalogue/Brochures.h"

std::optional<Brochures::Type> Brochures::type(BrochureType kind) const
{
    for (const Type &entry : types) {
        if (entry.id == kind)
            return entry;
    }
    return std::nullopt;
}

// Empty in two cases that the caller can't tell apart: no such kind, or a first entry without
// parameters. A later entry with the same id is not tried.
std::optional<Brochures::Type::Parameters> Brochures::parameters(BrochureType kind) const
{
    const std::optional<Type> entry = type(kind);
    if (!entry)
        return std::nullopt;
    return entry->parameters;
}

namespace {
// Serves typologies and tastes alike: an entry type fits if it has id, textColor and
// backGroundColor.
template <class Vocabulary>
Brochures::LabelColours coloursFrom(const QList<Vocabulary> &entries, std::optional<qint64> id)
{
    if (!id)
        return {};
    for (const Vocabulary &entry : entries) {
        // The first match ends the search even when its colours are absent: with two entries of id
        // 3, the second never fills in for the first.
        if (entry.id == *id)
            return {entry.textColor, entry.backGroundColor};
    }
    return {};
}
}

Brochures::LabelColours Brochures::categoryLabelColours(const Product &brand, const QList<BrandTipology> &typologies,
                                                       const QList<BrandTaste> &tastes)
{
    if (!brand.category)
        return {};
    // There is no fallback between the two: a brand set to typology colours whose typology is not
    // found gets empty colours, even if its taste would match.
    if (brand.useColorTypology)
        return coloursFrom(typologies, brand.category->typologyId);
    return coloursFrom(tastes, brand.category->tasteId);
}

JsonResult<Brochures> Brochures::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Brochures r;
    in.required("product_types", r.productTypes);
    in.required("brand_properties", r.brandProperties);
    in.required("brand_typologies", r.brandTypologies);
    in.required("brand_tastes", r.brandTastes);
    in.required("brand_sub_typologies", r.brandSubTypologies);
    in.required("brand_segments", r.brandSegments);
    in.required("brand_ages", r.brandAges);
    in.required("menu_format_visualize", r.menuFormatVisualize);
    in.required("menu_wine_format_visualize", r.menuWineFormatVisualize);
    in.required("other_formats", r.otherFormats);
    in.required("estilos", r.styles);
    // Three similar keys fill three different lists: blackboard_format_type, pizarra_formato (the
    // formats with product limits) and blackboard_type.
    in.required("blackboard_format_type", r.blackboardFormatTypes);
    in.required("pizarra_formato", r.blackboardFormats);
    in.required("blackboard_type", r.blackboardTypes);
    in.required("menu_format_print", r.menuFormatPrints);
    in.required("cartatipos", r.types);
    in.required("comanderos", r.orderSheets);
    in.required("pennant_brands", r.pennantBrands);
    in.required("precios", r.prices);
    in.required("languages", r.languages);
    in.required("bebidas", r.drinks);
    in.required("bottleandlogo_types", r.bottleandlogoTypes);
    in.required("logos", r.logos);
    in.required("brandqrs", r.brandQrs);
    // A single Posters record, where the other keys fill lists.
    in.required("carteleria", r.promotions);
    in.required("brand_qr_types", r.brandQrTypes);
    return in.finish(std::move(r));
}

// A list added to the struct needs a line here and in fromJson; the default equality covers it by
// itself.
QJsonObject Brochures::toJson() const
{
    JsonKeyWriter out;
    out.required("product_types", productTypes);
    out.required("brand_properties", brandProperties);
    out.required("brand_typologies", brandTypologies);
    out.required("brand_tastes", brandTastes);
    out.required("brand_sub_typologies", brandSubTypologies);
    out.required("brand_segments", brandSegments);
    out.required("brand_ages", brandAges);
    out.required("menu_format_visualize", menuFormatVisualize);
    out.required("menu_wine_format_visualize", menuWineFormatVisualize);
    out.required("other_formats", otherFormats);
    out.required("estilos", styles);
    out.required("blackboard_format_type", blackboardFormatTypes);
    out.required("pizarra_formato", blackboardFormats);
    out.required("blackboard_type", blackboardTypes);
    out.required("menu_format_print", menuFormatPrints);
    out.required("cartatipos", types);
    out.required("comanderos", orderSheets);
    out.required("pennant_brands", pennantBrands);
    out.required("precios", prices);
    out.required("languages", languages);
    out.required("bebidas", drinks);
    out.required("bottleandlogo_types", bottleandlogoTypes);
    out.required("logos", logos);
    out.required("brandqrs", brandQrs);
    out.required("carteleria", promotions);
    out.required("brand_qr_types", brandQrTypes);
    return out.object();
}
