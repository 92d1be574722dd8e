/*
 * Turns the reference lists of the brochure catalogue into plain value records and back, and picks
 * the picture that stands for a product type. Decoding starts from a default record, reads key
 * after key into it and leaves it to the reader's `finish` to return the record or an error.
 * Encoding writes the same keys from the same members, so each `fromJson` and `toJson` pair has to
 * change together, or the copy kept on the device no longer matches what is read. Records refer to
 * one another by id, and code that uses them does the matching.
 */
#include "model/catalogue/BrochureClassifications.h"

// Searches from the most to the least specific picture: one pass for segment and taste together,
// one for the segment alone, then the thumbnail. The result is a copy, and it is empty when the
// search ends at a type without a thumbnail. `image` plays no part in the choice.
std::optional<HashedResource> BrochuresProductType::pictureFor(std::optional<qint64> segmentId,
                                                               std::optional<qint64> tasteId) const
{
    // A taste alone is not enough: without a segment both passes are skipped and the thumbnail
    // answers. The test also guards the dereferences below.
    if (segmentId && imageTastes) {
        for (const TasteImage &entry : *imageTastes) {
            // This compares two optionals: both empty counts as equal, only one empty does not.
            // Given the entries (4, none) and (4, 7), segment 4 with taste 7 takes the second
            // picture, and segment 4 without a taste takes the first.
            if (entry.segmentId == *segmentId && entry.tasteId == tasteId)
                return entry.image;
        }
        // This has to be a second pass, because merged into the first it would let an earlier
        // entry of the segment win over a later exact match. For segment 4 and taste 9 the entries
        // (4, none) and (4, 7) both fail above, and (4, none) is returned here; in the opposite
        // order it would be (4, 7).
        for (const TasteImage &entry : *imageTastes) {
            if (entry.segmentId == *segmentId)
                return entry.image;
        }
    }
    return imageThumb;
}

JsonResult<BrochuresProductType::TasteImage> BrochuresProductType::TasteImage::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    TasteImage r;
    in.required("segment_id", r.segmentId);
    // Left empty when the entry names no taste. Storing 0 instead would keep the entry from
    // matching a brand without a taste in `pictureFor`.
    in.optional("taste_id", r.tasteId);
    in.required("image", r.image);
    return in.finish(std::move(r));
}

QJsonObject BrochuresProductType::TasteImage::toJson() const
{
    JsonKeyWriter out;
    out.required("segment_id", segmentId);
    out.optional("taste_id", tasteId);
    out.required("image", image);
    return out.object();
}

JsonResult<BrochuresProductType> BrochuresProductType::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    BrochuresProductType r;
    in.required("id", r.id);
    in.required("application_father_id", r.applicationFather);
    in.required("position", r.position);
    in.required("name", r.name);
    in.optional("image", r.image);
    in.optional("image_thumb", r.imageThumb);
    // A missing factor stays empty here and becomes 1.0 only in `factorCorrectionOrDefault`, so
    // the stored copy does not gain a factor that the server never sent.
    in.optional("factor_correction", r.factorCorrection);
    // Without this list `pictureFor` goes straight to the thumbnail; an empty list ends there too,
    // after two passes that match nothing.
    in.optional("image_tastes", r.imageTastes);
    return in.finish(std::move(r));
}

QJsonObject BrochuresProductType::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("application_father_id", applicationFather);
    out.required("position", position);
    out.required("name", name);
    // What was read as optional is written as optional, so an absent picture or factor is not
    // stored as if it had a value.
    out.optional("image", image);
    out.optional("image_thumb", imageThumb);
    out.optional("factor_correction", factorCorrection);
    out.optional("image_tastes", imageTastes);
    return out.object();
}

JsonResult<BrochuresBrandSegment> BrochuresBrandSegment::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    BrochuresBrandSegment r;
    in.required("id", r.id);
    // Replaces the `orderBeer` that a new record starts with. Because the key is required, a
    // segment without it fails the decode and does not pass as `orderBeer`.
    in.required("application_father_id", r.applicationFather);
    in.required("name", r.name);
    in.required("position", r.position);
    in.optional("segment_image", r.segmentImage);
    return in.finish(std::move(r));
}

QJsonObject BrochuresBrandSegment::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("application_father_id", applicationFather);
    out.required("name", name);
    out.required("position", position);
    out.optional("segment_image", segmentImage);
    return out.object();
}

// The keys are the same as those of `BrochuresBrandAge`, so the JSON of one record does not tell
// the two apart; the list it is read from decides its type.
JsonResult<BrochuresBrandSubTipology> BrochuresBrandSubTipology::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    BrochuresBrandSubTipology r;
    in.required("id", r.id);
    in.required("application_father_id", r.applicationFather);
    in.required("name", r.name);
    in.required("position", r.position);
    return in.finish(std::move(r));
}

QJsonObject BrochuresBrandSubTipology::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("application_father_id", applicationFather);
    out.required("name", name);
    out.required("position", position);
    return out.object();
}

JsonResult<BrochuresBrandAge> BrochuresBrandAge::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    BrochuresBrandAge r;
    in.required("id", r.id);
    in.required("application_father_id", r.applicationFather);
    in.required("name", r.name);
    in.required("position", r.position);
    return in.finish(std::move(r));
}

QJsonObject BrochuresBrandAge::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("application_father_id", applicationFather);
    out.required("name", name);
    out.required("position", position);
    return out.object();
}

JsonResult<BrochuresMenuFormatVisualize> BrochuresMenuFormatVisualize::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    BrochuresMenuFormatVisualize r;
    // Code relies on this number: `ordinaryLayoutId` singles out the layout with id 1, so ids must
    // be kept as sent and not renumbered.
    in.required("id", r.id);
    in.required("name", r.name);
    in.required("position", r.position);
    return in.finish(std::move(r));
}

QJsonObject BrochuresMenuFormatVisualize::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("name", name);
    out.required("position", position);
    return out.object();
}

// A type of its own although its keys match those of `BrochuresMenuFormatVisualize`: the compiler
// then refuses a wine layout where a beer layout is expected. `ordinaryLayoutId` belongs to the
// other type and says nothing about id 1 here.
JsonResult<BrochuresMenuWineFormatVisualize> BrochuresMenuWineFormatVisualize::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    BrochuresMenuWineFormatVisualize r;
    in.required("id", r.id);
    in.required("name", r.name);
    in.required("position", r.position);
    return in.finish(std::move(r));
}

QJsonObject BrochuresMenuWineFormatVisualize::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("name", name);
    out.required("position", position);
    return out.object();
}

JsonResult<BrochuresLogo> BrochuresLogo::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    BrochuresLogo r;
    in.required("id", r.id);
    in.required("type_id", r.typeId);
    // The brand arrives under two keys: `brand_id` fills the numeric reference and `name` fills
    // the text in `brand`. A lookup should compare `brandId`, since the text is there to be read
    // by people.
    in.required("brand_id", r.brandId);
    in.required("name", r.brand);
    in.required("position", r.position);
    in.required("image", r.image);
    return in.finish(std::move(r));
}

QJsonObject BrochuresLogo::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("type_id", typeId);
    out.required("brand_id", brandId);
    out.required("name", brand);
    out.required("position", position);
    out.required("image", image);
    return out.object();
}

// Carries no position, unlike the segment, age and tipology records, so a list of properties
// cannot go through an ordering by position.
JsonResult<BrochuresBrandProperty> BrochuresBrandProperty::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    BrochuresBrandProperty r;
    in.required("id", r.id);
    in.required("application_father_id", r.applicationFather);
    in.required("name", r.name);
    return in.finish(std::move(r));
}

QJsonObject BrochuresBrandProperty::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("application_father_id", applicationFather);
    out.required("name", name);
    return out.object();
}

JsonResult<BrochuresBrandTipology> BrochuresBrandTipology::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    BrochuresBrandTipology r;
    in.required("id", r.id);
    in.required("application_father_id", r.applicationFather);
    in.required("name", r.name);
    in.required("position", r.position);
    // Both colours stay plain strings and are not parsed here. They are independent of each other,
    // so code that draws with them must cope with one being present and the other absent.
    in.optional("color_text", r.textColor);
    in.optional("color", r.backGroundColor);
    return in.finish(std::move(r));
}

QJsonObject BrochuresBrandTipology::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("application_father_id", applicationFather);
    out.required("name", name);
    out.required("position", position);
    out.optional("color_text", textColor);
    out.optional("color", backGroundColor);
    return out.object();
}

JsonResult<BrochuresBrandTaste> BrochuresBrandTaste::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    BrochuresBrandTaste r;
    in.required("id", r.id);
    in.required("application_father_id", r.applicationFather);
    in.required("name", r.name);
    in.required("position", r.position);
    in.optional("color_text", r.textColor);
    in.optional("color", r.backGroundColor);
    // Required, although the two colours before it are not: a taste has to say outright whether it
    // goes with an image, and the `false` in a new record is only a starting value.
    in.required("with_image", r.withImage);
    return in.finish(std::move(r));
}

QJsonObject BrochuresBrandTaste::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("application_father_id", applicationFather);
    out.required("name", name);
    out.required("position", position);
    out.optional("color_text", textColor);
    out.optional("color", backGroundColor);
    out.required("with_image", withImage);
    return out.object();
}

JsonResult<BrochuresPrice> BrochuresPrice::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    BrochuresPrice r;
    // The id is read as a `PriceType` and not as a plain number, so code can ask for a price
    // column by name. The `main` of a new record holds only until this line replaces it.
    in.required("id", r.id);
    in.required("name", r.name);
    return in.finish(std::move(r));
}

QJsonObject BrochuresPrice::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("name", name);
    return out.object();
}

JsonResult<BrochuresOtherFormat> BrochuresOtherFormat::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    BrochuresOtherFormat r;
    in.required("id", r.id);
    in.required("other_type_id", r.otherTypeId);
    in.required("name", r.name);
    in.required("position", r.position);
    in.required("show_label", r.showLabel);
    return in.finish(std::move(r));
}

QJsonObject BrochuresOtherFormat::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("other_type_id", otherTypeId);
    out.required("name", name);
    out.required("position", position);
    out.required("show_label", showLabel);
    return out.object();
}

JsonResult<BrochuresBlackBoardType> BrochuresBlackBoardType::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    BrochuresBlackBoardType r;
    in.required("id", r.id);
    in.required("position", r.position);
    in.required("name", r.name);
    // Both flags are read record by record and never compared across the list, so code that looks
    // for the default type has to decide for itself what none or several of them mean.
    in.required("is_default", r.isDefault);
    in.required("is_premium", r.isPremium);
    return in.finish(std::move(r));
}

QJsonObject BrochuresBlackBoardType::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("position", position);
    out.required("name", name);
    out.required("is_default", isDefault);
    out.required("is_premium", isPremium);
    return out.object();
}

JsonResult<BrochuresBottleandlogoType> BrochuresBottleandlogoType::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    BrochuresBottleandlogoType r;
    in.required("id", r.id);
    in.required("is_bottle", r.isBottle);
    in.required("is_logo", r.isLogo);
    in.required("is_required", r.isRequired);
    in.required("name", r.name);
    // Only the key reaches the stored copy. The member can be renamed freely, but a changed key
    // would make copies already on the device fail, because it is required.
    in.required("width_sample_app", r.widthSampleSpp);
    in.required("height_sample_app", r.heightSampleApp);
    return in.finish(std::move(r));
}

QJsonObject BrochuresBottleandlogoType::toJson() const
{
    JsonKeyWriter out;
    out.required("id", id);
    out.required("is_bottle", isBottle);
    out.required("is_logo", isLogo);
    out.required("is_required", isRequired);
    out.required("name", name);
    out.required("width_sample_app", widthSampleSpp);
    out.required("height_sample_app", heightSampleApp);
    return out.object();
}
