/*
 * Converts the activation branch of the catalogue between JSON and nested structs, and checks
 * typed form values against a field's expression. Data runs top down: the root takes
 * "definiciones", a definition takes "activaciones", and an activation takes its form fields,
 * elements and pictures. Each fromJson fills a default-built record through one JsonKeyReader and
 * ends in finish(), which yields the JsonResult; each toJson mirrors it with a JsonKeyWriter. The
 * two directions share no key table, so a key, or its required or optional kind, has to be changed
 * in both.
 */
#include "model/catalogue/ActivationsInformation.h"

#include <QRegularExpression>

using ActivationInformation = ActivationsInformation::Definition::ActivationInformation;

// Searches inside the value instead of comparing all of it: with \d{3} as the expression, 12345
// passes. Anchors narrow this to a line, not to the whole text: ^\d+$ accepts a value whose first
// line is abc and whose second is 12.
bool ActivationInformation::Attribute::acceptsValue(const QString &value) const
{
    // A missing expression is settled here, before anything is compiled, which keeps it apart from
    // a broken expression, rejected further down.
    if (!fieldValidation)
        return true;
    // Compiled anew on each call, so a changed fieldValidation counts from the next check on.
    const QRegularExpression expression(*fieldValidation, QRegularExpression::MultilineOption);
    // isValid() has to come first: it stops match() from running on a pattern that did not
    // compile, for which Qt logs a warning.
    return expression.isValid() && expression.match(value).hasMatch();
}

QString ActivationInformation::Attribute::invalidValueMessage() const
{
    // With no expression the text ends after the prefix. acceptsValue() rejects nothing in that
    // case, so a message asked for after a rejection does have an expression to show.
    return QStringLiteral("El formato para este campo es ") + fieldValidation.value_or(QString());
}

JsonResult<ActivationInformation::ImageInfo> ActivationInformation::ImageInfo::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    ImageInfo r;
    in.required("image", r.image);
    in.required("position", r.position);
    // The record is moved into finish(), so r must not be read after this call. The other fromJson
    // methods end the same way.
    return in.finish(std::move(r));
}

QJsonObject ActivationInformation::ImageInfo::toJson() const
{
    // The order of the calls does not shape the result, since QJsonObject keeps its keys sorted;
    // it follows fromJson so that the two can be compared line by line.
    JsonKeyWriter out;
    out.required("image", image);
    out.required("position", position);
    return out.object();
}

JsonResult<ActivationInformation::Attribute> ActivationInformation::Attribute::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Attribute r;
    in.required("id", r.id);
    in.required("type_id", r.typeId);
    in.required("position", r.position);
    in.required("name", r.name);
    in.required("description", r.description);
    in.required("required", r.required);
    // The JSON key is "regex" while the member is fieldValidation. Left empty, it makes
    // acceptsValue() pass every value.
    in.optional("regex", r.fieldValidation);
    return in.finish(std::move(r));
}

QJsonObject ActivationInformation::Attribute::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("type_id", typeId);
    out.required("position", position);
    out.required("name", name);
    out.required("description", description);
    out.required("required", required);
    out.optional("regex", fieldValidation);
    return out.object();
}

JsonResult<ActivationInformation::Item> ActivationInformation::Item::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Item r;
    in.required("id", r.id);
    in.required("position", r.position);
    in.required("name", r.name);
    in.required("required", r.required);
    // Optional for an element, whereas an activation and a form field both require their
    // description.
    in.optional("description", r.description);
    in.required("images", r.imagesList);
    return in.finish(std::move(r));
}

QJsonObject ActivationInformation::Item::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("position", position);
    out.required("name", name);
    out.required("required", required);
    out.optional("description", description);
    out.required("images", imagesList);
    return out.object();
}

// Several keys differ from their members, so search by key when tracing a value: "archive" fills
// detailsPDF, "previous_days" fills antelationDays and "atributos" fills attributesList.
JsonResult<ActivationInformation> ActivationInformation::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    ActivationInformation r;
    in.required("id", r.id);
    in.required("position", r.position);
    in.required("name", r.name);
    in.required("description", r.description);
    in.optional("color", r.color);
    in.required("image_on", r.imageOn);
    in.required("image_off", r.imageOff);
    in.optional("image_background", r.imageBackground);
    in.required("image_w", r.imageWidth);
    in.required("image_h", r.imageHeight);
    in.required("image_x", r.imageX);
    in.required("image_y", r.imageY);
    in.required("image_rotate", r.imageRotate);
    in.optional("archive", r.detailsPDF);
    // The two ends of the period are separate optionals, so code using them has to cope with only
    // one being set.
    in.optional("date_from", r.dateFrom);
    in.optional("date_to", r.dateTo);
    in.required("agency_name", r.agencyName);
    in.required("agency_description", r.agencyDescription);
    // Serves as the day count for earliestEventDate(): with 3, a form opened on 10 May accepts
    // dates from 13 May, at the same time of day.
    in.required("previous_days", r.antelationDays);
    in.required("x_quota", r.quotaX);
    in.required("y_quota", r.quotaY);
    in.required("w_quota", r.quotaW);
    in.required("h_quota", r.quotaH);
    in.required("size_quota", r.quotaSize);
    // Compared with number_made by hasQuotaLeft(): a quota of 5 with 2 made leaves room and shows
    // "2/5", while 5 made out of 5 leaves none.
    in.required("quota", r.quota);
    in.required("number_made", r.numberMade);
    in.required("allow_activation_relation", r.canBeRelatedWithAnotherActivations);
    in.required("atributos", r.attributesList);
    in.required("items", r.itemsList);
    // Here "image" holds a list of ImageInfo records, while inside each of those the same key
    // holds a single resource. Elements use "images" for their list.
    in.required("image", r.imagesList);
    return in.finish(std::move(r));
}

// backgroundColor is not written, so a value set in memory does not survive a trip through toJson
// and fromJson.
QJsonObject ActivationInformation::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("position", position);
    out.required("name", name);
    out.required("description", description);
    out.optional("color", color);
    out.required("image_on", imageOn);
    out.required("image_off", imageOff);
    out.optional("image_background", imageBackground);
    out.required("image_w", imageWidth);
    out.required("image_h", imageHeight);
    out.required("image_x", imageX);
    out.required("image_y", imageY);
    out.required("image_rotate", imageRotate);
    out.optional("archive", detailsPDF);
    out.optional("date_from", dateFrom);
    out.optional("date_to", dateTo);
    out.required("agency_name", agencyName);
    out.required("agency_description", agencyDescription);
    out.required("previous_days", antelationDays);
    out.required("x_quota", quotaX);
    out.required("y_quota", quotaY);
    out.required("w_quota", quotaW);
    out.required("h_quota", quotaH);
    out.required("size_quota", quotaSize);
    out.required("quota", quota);
    out.required("number_made", numberMade);
    out.required("allow_activation_relation", canBeRelatedWithAnotherActivations);
    out.required("atributos", attributesList);
    out.required("items", itemsList);
    out.required("image", imagesList);
    return out.object();
}

JsonResult<ActivationsInformation::Definition> ActivationsInformation::Definition::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Definition r;
    in.required("id", r.id);
    in.required("brand_id", r.brandId);
    in.required("brand_name", r.brandName);
    in.required("name", r.name);
    in.optional("background_color", r.backgroundColor);
    in.optional("image_background", r.imageBackground);
    in.required("image_logo", r.imageLogo);
    in.required("image_w", r.imageWidth);
    in.required("image_h", r.imageHeight);
    in.required("image_x", r.imageX);
    in.required("image_y", r.imageY);
    in.required("image_rotate", r.imageRotate);
    // Same key as the optional section in ApplicationInformation, one level further down: there it
    // names the whole branch, here the list of activations of one definition.
    in.required("activaciones", r.activationsList);
    return in.finish(std::move(r));
}

// color has no key on either side, so only backgroundColor carries a colour through JSON.
QJsonObject ActivationsInformation::Definition::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("brand_id", brandId);
    out.required("brand_name", brandName);
    out.required("name", name);
    out.optional("background_color", backgroundColor);
    out.optional("image_background", imageBackground);
    out.required("image_logo", imageLogo);
    out.required("image_w", imageWidth);
    out.required("image_h", imageHeight);
    out.required("image_x", imageX);
    out.required("image_y", imageY);
    out.required("image_rotate", imageRotate);
    out.required("activaciones", activationsList);
    return out.object();
}

JsonResult<ActivationsInformation> ActivationsInformation::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    ActivationsInformation r;
    in.required("definiciones", r.definitionsList);
    return in.finish(std::move(r));
}

QJsonObject ActivationsInformation::toJson() const
{
    JsonKeyWriter out;
    out.required("definiciones", definitionsList);
    return out.object();
}
