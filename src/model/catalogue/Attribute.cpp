/*
 * Translates a configurable input between catalogue JSON and its record, and answers what an order
 * form asks about it: which row to build, whether an edit may stand and how the choices are
 * ordered. The row and edit decisions branch on `typeId`. Reading and writing use the same keys,
 * so a stored copy can be decoded again.
 */
#include "model/catalogue/Attribute.h"

#include "core/base/AppFormatter.h"
#include "model/catalogue/ByPosition.h"
#include "platform/foundation/PerceivedLength.h"

Attribute::RowKind Attribute::rowKind() const
{
    if (typeId == listTypeId || typeId == otherListTypeId)
        return RowKind::picker;
    if (typeId == imageTypeId)
        return RowKind::image;
    return RowKind::text;
}

bool Attribute::acceptsEditedText(const QString &resultingText) const
{
    if (!isNumberInput())
        return true;
    // Accepted before the number check, so that clearing the field does not depend on what the
    // formatter makes of empty text.
    if (resultingText.isEmpty())
        return true;
    // With a `maxLength` of 3, "1234" is refused here although it is a number; with 0, only the
    // empty text passes.
    if (perceivedLength(resultingText) > maxLength)
        return false;
    // Read as the shared number formatter reads, so a number being typed ("3,") passes.
    return AppFormatter::shared().numberFormatter.number(resultingText).has_value();
}

QList<Attribute::SortableElement> Attribute::sortedValues() const
{
    return sortedByPosition(values);
}

JsonResult<Attribute::SortableElement> Attribute::SortableElement::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    SortableElement r;
    in.required("id", r.identifier);
    in.required("value", r.value);
    in.required("position", r.position);
    return in.finish(std::move(r));
}

QJsonObject Attribute::SortableElement::toJson() const
{
    JsonKeyWriter out;
    out.required("id", identifier);
    out.required("value", value);
    out.required("position", position);
    return out.object();
}

JsonResult<Attribute> Attribute::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Attribute r;
    in.required("id", r.id);
    in.required("name", r.name);
    in.required("max_length", r.maxLength);
    in.required("type_id", r.typeId);
    in.required("values", r.values);
    return in.finish(std::move(r));
}

QJsonObject Attribute::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("name", name);
    out.required("max_length", maxLength);
    out.required("type_id", typeId);
    out.required("values", values);
    return out.object();
}
