#pragma once

#include "model/catalogue/Attribute.h"

#include <QString>
#include <QStringList>

#include <optional>

// The checks a promotion order passes before it goes, on what the order form holds.

// What the form holds that the checks of its point of sale and formats read.
struct PromotionFormEntries {
    QString customerCode;
    QString establishmentName;
    // At least one format is switched on.
    bool formatChosen = false;
};

// The problems of the point of sale and the formats, in the order the form tells them: a
// placing (`placing`) needs the customer code where the login result requires one and
// the establishment's name; a preview checks only the formats. Empty means no
// characters: a text of spaces counts as filled in.
QStringList promotionEntryErrors(const PromotionFormEntries &entries, bool placing);

// A price attribute's value: "El precio no es válido." appended to `errors` when
// `attribute` is a price and `value`, not empty, does not read as a number with a
// decimal comma.
void checkPromotionPrice(const std::optional<Attribute> &attribute, const QString &value, QStringList &errors);
