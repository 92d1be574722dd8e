/*
 * Converts the catalogue's root record, and the small lookup records it holds, between JSON and
 * structs, and answers two queries on the loaded data. decode() and encode() work on bytes, while
 * fromJson() and toJson() work on JSON values already in memory. The root's fromJson gathers the
 * sections under their keys, some of them optional, and its toJson writes them back under the same
 * keys. The queries only read members and return lists of their own, so they need a filled record
 * but change nothing in it.
 */
#include "model/catalogue/ApplicationInformation.h"

#include "core/base/JSONCoders.h"

// Builds the record locally and returns it only through finish(), so callers get a JsonResult to
// examine and not a bare Pairing.
JsonResult<Pairing> Pairing::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Pairing r;
    in.required("id", r.id);
    in.required("name", r.name);
    in.required("position", r.position);
    return in.finish(std::move(r));
}

QJsonObject Pairing::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("name", name);
    out.required("position", position);
    return out.object();
}

// Unlike a pairing, a category carries no position, so the record itself offers only id and name
// to sort by.
JsonResult<SuggestionCategory> SuggestionCategory::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    SuggestionCategory r;
    in.required("id", r.id);
    in.required("name", r.name);
    return in.finish(std::move(r));
}

QJsonObject SuggestionCategory::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("name", name);
    return out.object();
}

// All six keys are required, video and its token included; a Faq, by contrast, may come without a
// video.
JsonResult<ApplicationInformation::Manual> ApplicationInformation::Manual::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Manual r;
    in.required("type", r.type);
    in.required("label", r.label);
    in.required("position", r.position);
    in.required("thumb", r.thumb);
    in.required("video", r.video);
    in.required("video_token", r.videoToken);
    return in.finish(std::move(r));
}

QJsonObject ApplicationInformation::Manual::toJson() const
{
    JsonKeyWriter out;
    out.required("type", type);
    out.required("label", label);
    out.required("position", position);
    out.required("thumb", thumb);
    out.required("video", video);
    out.required("video_token", videoToken);
    return out.object();
}

JsonResult<ApplicationInformation::Faq> ApplicationInformation::Faq::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Faq r;
    in.required("id", r.id);
    in.required("position", r.position);
    in.required("name", r.name);
    in.required("answer", r.answer);
    // Picture and video are independent optionals: an answer may have either, both or neither, and
    // code showing it has to test each one.
    in.optional("image", r.image);
    in.optional("video", r.video);
    return in.finish(std::move(r));
}

QJsonObject ApplicationInformation::Faq::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("position", position);
    out.required("name", name);
    out.required("answer", answer);
    out.optional("image", image);
    out.optional("video", video);
    return out.object();
}

// Holds id and position separately: the id identifies the state and the position gives its place,
// so one should not be used for the other.
JsonResult<ApplicationInformation::OrderState> ApplicationInformation::OrderState::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    OrderState r;
    in.required("id", r.id);
    in.required("position", r.position);
    in.required("name", r.name);
    return in.finish(std::move(r));
}

QJsonObject ApplicationInformation::OrderState::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("position", position);
    out.required("name", name);
    return out.object();
}

JsonResult<ApplicationInformation::AttributeType> ApplicationInformation::AttributeType::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    AttributeType r;
    in.required("id", r.id);
    in.required("name", r.name);
    in.optional("description", r.description);
    // This expression belongs to the attribute type. ActivationInformation::Attribute has a
    // "regex" of its own, and its acceptsValue() looks only at that one.
    in.optional("regex", r.regex);
    in.optional("format", r.format);
    return in.finish(std::move(r));
}

QJsonObject ApplicationInformation::AttributeType::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("name", name);
    out.optional("description", description);
    out.optional("regex", regex);
    out.optional("format", format);
    return out.object();
}

// Carries a code next to the numeric id, both required, so a lookup has to be clear about which of
// the two it compares.
JsonResult<ApplicationInformation::AddressState> ApplicationInformation::AddressState::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    AddressState r;
    in.required("id", r.id);
    in.required("code", r.code);
    in.required("name", r.name);
    return in.finish(std::move(r));
}

QJsonObject ApplicationInformation::AddressState::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("code", code);
    out.required("name", name);
    return out.object();
}

// Filters in one pass over images, keeping their order and any duplicates. With download types 1,
// 2, 1 and an argument of 1, the first and third entries are returned; a type that no image has
// gives an empty list.
QList<HashedResource> ApplicationInformation::imagesToPrefetch(qint64 downloadType) const
{
    QList<HashedResource> chosen;
    for (const HashedResource &image : images) {
        // Exact equality: the download type is treated as a plain label, not as a set of flags or
        // a minimum level.
        if (image.downloadType == downloadType)
            chosen.append(image);
    }
    return chosen;
}

QList<Textile::Typography> ApplicationInformation::textileTypographies() const
{
    // The textile section is optional, so it is tested before being dereferenced. An empty result
    // can therefore mean either no section or a section without typographies; callers who need the
    // difference must look at textile itself.
    return textile ? textile->typographies : QList<Textile::Typography>();
}

// Five sections are optional: "cartas", "carteleria", "hoja_vendedora", "activaciones" and
// "textil". Code that uses one has to check that it is there first, as textileTypographies() does.
// The other ten are read as required.
JsonResult<ApplicationInformation> ApplicationInformation::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    ApplicationInformation r;
    in.required("validaciones", r.validations);
    in.required("maridaje", r.pairings);
    in.required("suggestion_mailbox_categories", r.suggestionCategories);
    in.required("productos", r.products);
    in.optional("cartas", r.brochures);
    in.required("attribute_types", r.attributesTypes);
    in.optional("carteleria", r.promotion);
    in.optional("hoja_vendedora", r.sellingSheet);
    in.optional("activaciones", r.activations);
    in.optional("textil", r.textile);
    // The list that imagesToPrefetch() filters.
    in.required("images", r.images);
    in.required("manuales", r.manuals);
    in.required("faqs", r.faqs);
    in.required("order_states", r.orderStates);
    in.required("address_states", r.addressStates);
    return in.finish(std::move(r));
}

// Each section keeps the required or optional kind it has in fromJson. A section made optional on
// one side only would leave the writer and the reader disagreeing about the same data.
QJsonObject ApplicationInformation::toJson() const
{
    JsonKeyWriter out;
    out.required("validaciones", validations);
    out.required("maridaje", pairings);
    out.required("suggestion_mailbox_categories", suggestionCategories);
    out.required("productos", products);
    out.optional("cartas", brochures);
    out.required("attribute_types", attributesTypes);
    out.optional("carteleria", promotion);
    out.optional("hoja_vendedora", sellingSheet);
    out.optional("activaciones", activations);
    out.optional("textil", textile);
    out.required("images", images);
    out.required("manuales", manuals);
    out.required("faqs", faqs);
    out.required("order_states", orderStates);
    out.required("address_states", addressStates);
    return out.object();
}

// Starts from raw bytes, where fromJson() needs a QJsonValue. The outcome is a JsonResult, so it
// has to be checked before the record is used.
JsonResult<ApplicationInformation> ApplicationInformation::decode(const QByteArray &json)
{
    return decodeJSON<ApplicationInformation>(json);
}

// The return type allows for having no bytes at all, so callers must test the optional before
// storing or sending its content.
std::optional<QByteArray> ApplicationInformation::encode() const
{
    return encodeJSON(*this);
}
