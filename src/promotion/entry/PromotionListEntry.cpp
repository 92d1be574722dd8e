/*
 * Flattens a catalogue promotion into the picker's value, field by field, with its picture as the
 * condition for having an entry.
 */
#include "promotion/entry/PromotionListEntry.h"

std::optional<PromotionListEntry> PromotionListEntry::fromPromotion(const Posters::Promotion &promotion,
                                                                    std::optional<qint64> onlyLanguageId)
{
    const std::optional<HashedResource> picture = promotion.pickerImage();
    if (!picture)
        return std::nullopt;
    PromotionListEntry entry;
    entry.identifier = promotion.id;
    entry.classificationIdentifier = promotion.classificationIdentifier;
    entry.image = *picture;
    entry.brandId = promotion.brandId;
    entry.brandName = promotion.brandName;
    entry.promotionName = promotion.title;
    // Without a filter the languages all pass, in the catalogue's order. A filter that matches
    // none leaves the list empty and the entry is still returned.
    for (const Posters::Promotion::Language &language : promotion.languages) {
        if (!onlyLanguageId || language.id == *onlyLanguageId)
            entry.languajes.append(language);
    }
    entry.formatos = promotion.supports;
    entry.attributes = promotion.attributes;
    entry.showMenuOnline = promotion.showMenuOnline;
    entry.withRrss = promotion.withRrss;
    return entry;
}
