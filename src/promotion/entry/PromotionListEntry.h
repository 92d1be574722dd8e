#pragma once

#include "model/catalogue/Attribute.h"
#include "model/catalogue/HashedResource.h"
#include "model/catalogue/Posters.h"

#include <QList>
#include <QString>

#include <optional>

// One poster promotion as the picker lists it and the order form fills it: a plain value
// built from a catalogue promotion.
struct PromotionListEntry {
    qint64 identifier = 0;
    std::optional<qint64> classificationIdentifier;
    HashedResource image; // the picture of the promotion's default language
    qint64 brandId = 0;
    QString brandName;
    QString promotionName;
    QList<Posters::Promotion::Language> languajes;
    QList<Posters::Promotion::Support> formatos;
    QList<Attribute> attributes;
    bool showMenuOnline = false;
    bool withRrss = false;

    bool operator==(const PromotionListEntry &) const = default;

    // The entry of a catalogue promotion; with a menu language only that language is kept.
    // A promotion without a default language gives none: it has no picture to list and the
    // form could not choose a language for it.
    static std::optional<PromotionListEntry> fromPromotion(const Posters::Promotion &promotion,
                                                           std::optional<qint64> onlyLanguageId = std::nullopt);
};
