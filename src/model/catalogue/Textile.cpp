/*
 * Converts the textile branch between JSON and structs and prepares the lists its screens show.
 * Textile holds the order limits, the lists of types, genders, colours, sizes and fonts, and the
 * articles, which refer to brand, type, gender, colour and size by id. Each record type has a
 * fromJson and toJson pair that must agree on its keys. Once a Textile is filled, defaultItems
 * picks articles for a section and the sorted methods return ordered copies of three of the lists.
 */
#include "model/catalogue/Textile.h"

#include "model/catalogue/ByPosition.h"

// Keeps an article only if it is flagged as default and belongs to the given section. Given a
// default textil article, a non-default textil one and a default one of another section, asking
// for textil returns just the first. The result follows the input order and is not sorted by
// position. Being static, it works on the list passed in, which can be one the caller has already
// narrowed down.
QList<Textile::Item> Textile::defaultItems(const QList<Item> &items, ApplicationType section)
{
    QList<Item> shown;
    for (const Item &item : items) {
        if (item.isDefault && item.applicationType == section)
            shown.append(item);
    }
    return shown;
}

// These three methods sort on every call and return new lists, so a caller that needs one
// repeatedly should keep the result. An index into a sorted list must not be used on the member
// list, whose order may differ.
QList<Textile::Color> Textile::sortedColors() const { return sortedByPosition(colors); }
QList<Textile::Size> Textile::sortedSizes() const { return sortedByPosition(sizes); }
QList<Textile::Typography> Textile::sortedTypographies() const { return sortedByPosition(typographies); }

// Inside Textile the plain name Validations means this nested struct; the general limits need
// ::Validations. With order_min 10, cartMeetsMinimum refuses 9 articles and accepts 10, while 0 or
// a negative value accepts any count. An empty message passes messageFits before message_max is
// looked at.
JsonResult<Textile::Validations> Textile::Validations::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Validations r;
    in.required("order_min", r.minimumOrderAmount);
    in.required("message_max", r.maximumNumberOfCharactersForMessage);
    return in.finish(std::move(r));
}

QJsonObject Textile::Validations::toJson() const
{
    JsonKeyWriter out;
    out.required("order_min", minimumOrderAmount);
    out.required("message_max", maximumNumberOfCharactersForMessage);
    return out.object();
}

JsonResult<Textile::Type> Textile::Type::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Type r;
    in.required("id", r.identifier);
    in.required("position", r.position);
    in.required("name", r.name);
    // The same key also occurs in the textile validations, where it limits the whole cart. Here it
    // fills the type's own minimum, a separate value.
    in.required("order_min", r.minimumAmount);
    in.required("order_max", r.maximumAmount);
    return in.finish(std::move(r));
}

QJsonObject Textile::Type::toJson() const
{
    JsonKeyWriter out;
    out.required("id", identifier);
    out.required("position", position);
    out.required("name", name);
    out.required("order_min", minimumAmount);
    out.required("order_max", maximumAmount);
    return out.object();
}

JsonResult<Textile::Gender> Textile::Gender::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Gender r;
    in.required("id", r.identifier);
    in.required("position", r.position);
    in.required("name", r.name);
    return in.finish(std::move(r));
}

QJsonObject Textile::Gender::toJson() const
{
    JsonKeyWriter out;
    out.required("id", identifier);
    out.required("position", position);
    out.required("name", name);
    return out.object();
}

JsonResult<Textile::Color> Textile::Color::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Color r;
    in.required("id", r.identifier);
    in.required("position", r.position);
    in.required("name", r.name);
    in.required("color", r.colorString);
    return in.finish(std::move(r));
}

QJsonObject Textile::Color::toJson() const
{
    JsonKeyWriter out;
    out.required("id", identifier);
    out.required("position", position);
    out.required("name", name);
    out.required("color", colorString);
    return out.object();
}

JsonResult<Textile::Size> Textile::Size::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Size r;
    in.required("id", r.identifier);
    in.required("position", r.position);
    in.required("name", r.name);
    in.required("code", r.code);
    return in.finish(std::move(r));
}

QJsonObject Textile::Size::toJson() const
{
    JsonKeyWriter out;
    out.required("id", identifier);
    out.required("position", position);
    out.required("name", name);
    out.required("code", code);
    return out.object();
}

JsonResult<Textile::Typography> Textile::Typography::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Typography r;
    in.required("id", r.identifier);
    in.required("position", r.position);
    // The font's name and its file travel under the short keys "name" and "font", both strings, so
    // exchanging them would go unnoticed by the compiler.
    in.required("name", r.postScriptName);
    in.required("font", r.filename);
    in.required("url_font", r.fontURL);
    in.required("mime", r.mimetype);
    return in.finish(std::move(r));
}

QJsonObject Textile::Typography::toJson() const
{
    JsonKeyWriter out;
    out.required("id", identifier);
    out.required("position", position);
    out.required("name", postScriptName);
    out.required("font", filename);
    out.required("url_font", fontURL);
    out.required("mime", mimetype);
    return out.object();
}

JsonResult<Textile::Item> Textile::Item::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Item r;
    in.required("id", r.identifier);
    in.required("application_father_id", r.applicationFather);
    in.required("application_type_id", r.applicationType);
    in.required("position", r.position);
    in.required("brand_id", r.brandIdentifier);
    in.required("type_id", r.typeIdentifier);
    // The JSON says model where the code says gender; the list of genders likewise travels as
    // "textil_model". The id stored here corresponds to Gender::identifier.
    in.required("model_id", r.genderIdentifier);
    in.required("color_id", r.colorIdentifier);
    in.required("size_id", r.sizeIdentifier);
    // defaultItems tests this flag together with applicationType, so both must be filled before
    // articles are filtered.
    in.required("by_default", r.isDefault);
    in.required("image", r.image);
    return in.finish(std::move(r));
}

QJsonObject Textile::Item::toJson() const
{
    JsonKeyWriter out;
    out.required("id", identifier);
    out.required("application_father_id", applicationFather);
    out.required("application_type_id", applicationType);
    out.required("position", position);
    out.required("brand_id", brandIdentifier);
    out.required("type_id", typeIdentifier);
    out.required("model_id", genderIdentifier);
    out.required("color_id", colorIdentifier);
    out.required("size_id", sizeIdentifier);
    out.required("by_default", isDefault);
    out.required("image", image);
    return out.object();
}

JsonResult<Textile> Textile::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Textile r;
    in.required("validaciones", r.validations);
    in.required("textil_type", r.types);
    in.required("textil_model", r.genders);
    in.required("textil_color", r.colors);
    in.required("textil_size", r.sizes);
    in.required("textil_typography", r.typographies);
    // The articles refer to entries of the lists above by id, but nothing here checks that those
    // ids exist. A lookup by id has to cope with finding no match.
    in.required("textil", r.items);
    return in.finish(std::move(r));
}

QJsonObject Textile::toJson() const
{
    JsonKeyWriter out;
    out.required("validaciones", validations);
    out.required("textil_type", types);
    out.required("textil_model", genders);
    out.required("textil_color", colors);
    out.required("textil_size", sizes);
    out.required("textil_typography", typographies);
    out.required("textil", items);
    return out.object();
}
