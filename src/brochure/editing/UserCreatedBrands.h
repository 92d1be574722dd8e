#pragma once

// The brands a user adds to the catalogue with the new-brand form live only in memory,
// for the order being composed. Starting over (the brochure menu's reset) or opening
// another order (the orders screen) takes them out again.

#include <QList>

struct ApplicationInformation;

// The property the new-brand form gives the brands it creates.
inline constexpr qint64 userCreatedBrandProperty = 4;

// Removes from the catalogue's products every brand the user created, except those
// whose identifier is in `kept`; the other products stay, in their order.
void removeUserCreatedBrands(ApplicationInformation &catalogue, const QList<qint64> &kept = {});
// The same on the session's catalogue; nothing without one.
void removeUserCreatedBrandsFromSession(const QList<qint64> &kept = {});
