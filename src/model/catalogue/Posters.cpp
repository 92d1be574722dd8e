/*
 * Converts the poster catalogue between JSON and structs, and answers two picker questions: which
 * image a promotion shows and which classifications are on offer. The structs mirror the nesting
 * of the JSON, with languages and supports inside a promotion and three lists at the top. For each
 * type, fromJson fills a default-made record through a JsonKeyReader and returns what finish
 * gives, while toJson passes the same keys to a JsonKeyWriter. The two picker methods are const
 * and work on records already filled.
 */
#include "model/catalogue/Posters.h"

#include "model/catalogue/ByPosition.h"

#include <algorithm>

JsonResult<Posters::SupportType> Posters::SupportType::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    SupportType r;
    in.required("id", r.id);
    in.required("position", r.position);
    in.required("name", r.name);
    in.required("description", r.description);
    in.required("icon", r.icon);
    return in.finish(std::move(r));
}

QJsonObject Posters::SupportType::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("position", position);
    out.required("name", name);
    out.required("description", description);
    out.required("icon", icon);
    return out.object();
}

// The key is "id" although the member is called identifier. offeredClassifications matches on this
// value.
JsonResult<Posters::Classification> Posters::Classification::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Classification r;
    in.required("id", r.identifier);
    in.required("position", r.position);
    in.required("name", r.name);
    return in.finish(std::move(r));
}

QJsonObject Posters::Classification::toJson() const
{
    JsonKeyWriter out;
    out.required("id", identifier);
    out.required("position", position);
    out.required("name", name);
    return out.object();
}

JsonResult<Posters::Promotion::Language> Posters::Promotion::Language::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Language r;
    in.required("id", r.id);
    in.required("name", r.name);
    // The member can't share the key's name, because default is a reserved word in C++.
    // pickerImage depends on this flag.
    in.required("default", r.isDefault);
    in.required("image", r.image);
    return in.finish(std::move(r));
}

QJsonObject Posters::Promotion::Language::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("name", name);
    out.required("default", isDefault);
    out.required("image", image);
    return out.object();
}

JsonResult<Posters::Promotion::Support> Posters::Promotion::Support::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Support r;
    in.required("id", r.id);
    in.required("type_id", r.typeId);
    in.required("type_name", r.typeName);
    in.required("position", r.position);
    return in.finish(std::move(r));
}

QJsonObject Posters::Promotion::Support::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("type_id", typeId);
    out.required("type_name", typeName);
    out.required("position", position);
    return out.object();
}

// Scans the languages in list order and stops at the first one flagged. With flags false, true,
// true the second language's image is returned and the third is not looked at. An empty list, or
// one with no flag set, gives nullopt, so callers must check before using the image.
std::optional<HashedResource> Posters::Promotion::pickerImage() const
{
    for (const Language &language : languages) {
        if (language.isDefault)
            return language.image;
    }
    return std::nullopt;
}

JsonResult<Posters::Promotion> Posters::Promotion::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Promotion r;
    in.required("id", r.id);
    in.required("brand_id", r.brandId);
    in.required("brand_name", r.brandName);
    in.required("type_id", r.typeId);
    in.required("type_name", r.typeName);
    // A promotion may have no classification, so this member is a std::optional. The key's
    // spelling must stay the same as in toJson, or the value would be written under a name this
    // reader doesn't ask for.
    in.optional("clasification_id", r.classificationIdentifier);
    in.required("title", r.title);
    in.required("description", r.description);
    in.required("position", r.position);
    in.required("show_menu_online", r.showMenuOnline);
    in.required("with_rrss", r.withRrss);
    in.required("languages", r.languages);
    in.required("supports", r.supports);
    in.required("attributes", r.attributes);
    return in.finish(std::move(r));
}

QJsonObject Posters::Promotion::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("brand_id", brandId);
    out.required("brand_name", brandName);
    out.required("type_id", typeId);
    out.required("type_name", typeName);
    out.optional("clasification_id", classificationIdentifier);
    out.required("title", title);
    out.required("description", description);
    out.required("position", position);
    out.required("show_menu_online", showMenuOnline);
    out.required("with_rrss", withRrss);
    out.required("languages", languages);
    out.required("supports", supports);
    out.required("attributes", attributes);
    return out.object();
}

// Filters first, then sorts the matches, so the member list keeps its own order. With
// classifications 4, 7 and 9 and the shown ids {4, 7}, the loop collects 4 and 7 and position then
// decides their order. An empty set gives an empty list, and a shown id with no classification
// behind it adds nothing.
QList<Posters::Classification> Posters::offeredClassifications(const QSet<qint64> &shownClassificationIds) const
{
    QList<Classification> offered;
    for (const Classification &classification : classifications) {
        if (shownClassificationIds.contains(classification.identifier))
            offered.append(classification);
    }
    return sortedByPosition(offered);
}


JsonResult<Posters> Posters::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Posters r;
    in.required("support_types", r.supportTypes);
    in.required("clasificaciones", r.classifications);
    in.required("promociones", r.promotions);
    return in.finish(std::move(r));
}

QJsonObject Posters::toJson() const
{
    JsonKeyWriter out;
    out.required("support_types", supportTypes);
    out.required("clasificaciones", classifications);
    out.required("promociones", promotions);
    return out.object();
}
