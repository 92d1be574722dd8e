/*
 * Converts the selling-sheet branch, its text limits and its design styles, between JSON and
 * structs, and supplies the styles in picker order. The top-level pair handles one Validation
 * object and a list of Style records, each type having a pair of its own. The Spanish keys belong
 * to the JSON only, while members have English names.
 */
#include "model/catalogue/SellingSheet.h"

#include "model/catalogue/ByPosition.h"

// Returns a separate sorted list and leaves styles as it was, so toJson still writes the
// catalogue's own order. An empty list stays empty.
QList<SellingSheet::Style> SellingSheet::sortedStyles() const
{
    return sortedByPosition(styles);
}

JsonResult<SellingSheet::Validation> SellingSheet::Validation::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Validation r;
    in.required("longitud_titulo", r.titleLength);
    in.required("longitud_subtitulo", r.subtitleLenth);
    in.required("longitud_free_text", r.freeTextLength);
    return in.finish(std::move(r));
}

QJsonObject SellingSheet::Validation::toJson() const
{
    JsonKeyWriter out;
    out.required("longitud_titulo", titleLength);
    out.required("longitud_subtitulo", subtitleLenth);
    out.required("longitud_free_text", freeTextLength);
    return out.object();
}

JsonResult<SellingSheet::Style> SellingSheet::Style::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Style r;
    in.required("id", r.id);
    in.required("name", r.name);
    in.required("position", r.position);
    in.required("image", r.image);
    return in.finish(std::move(r));
}

QJsonObject SellingSheet::Style::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("name", name);
    out.required("position", position);
    out.required("image", image);
    return out.object();
}

JsonResult<SellingSheet> SellingSheet::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    SellingSheet r;
    in.required("validaciones", r.validations);
    in.required("estilos", r.styles);
    return in.finish(std::move(r));
}

QJsonObject SellingSheet::toJson() const
{
    JsonKeyWriter out;
    out.required("validaciones", validations);
    out.required("estilos", styles);
    return out.object();
}
