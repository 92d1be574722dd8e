#pragma once

// Computations over the drink list of an order that the drinks editor and the editing
// state share.

#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/editing/NameNormalization.h"

#include <QList>
#include <QSet>
#include <QString>

#include <utility>

// One category of the menu's other drinks with its product entries, one per format.
using DrinkListElement = std::pair<BrochureIntermediateData::BeverageRef, QList<BrochureIntermediateData::BeverageRef>>;
using DrinkList = QList<DrinkListElement>;

// The order's other drinks as the menu shows them: its selected categories by position,
// each with one entry per selected format of each selected product, by position.
// Categories whose names are one name (normalizedBeverageName) become one, the first by
// position, taking a later one's description; within a category, products of one name
// in one format become one entry, which takes the others' descriptions and prices. The
// merged values stay in the order's stored entries. A selected product without any
// format, and a category or product merged into another, leave `selectedBeverages`,
// which is rewritten from the list on every call. Keys and products that have no entry
// at all (an order out of step with the catalogue) are left out.
DrinkList selectedCategoriesWithProducts(BrochureIntermediateData &order);

// The entries whose name contains `filterText`, ignoring case only (accents count).
QList<BrochureIntermediateData::BeverageRef>
filterBeveragesByName(const QList<BrochureIntermediateData::BeverageRef> &entries, const QString &filterText);
// The same test on the formats' names.
QList<BrochureIntermediateData::ProductFormatIdentifier>
filterFormatsByName(const QList<BrochureIntermediateData::ProductFormatIdentifier> &formats, const QString &filterText);
// The formats the order has not yet chosen for `selectedProduct` (all of them without one).
QList<BrochureIntermediateData::ProductFormatIdentifier>
unselectedFormats(const QList<BrochureIntermediateData::ProductFormatIdentifier> &formats,
                  const BrochureIntermediateData::BeverageRef &selectedProduct, const BrochureIntermediateData &order);
// Every other-drink format of the catalogue, in catalogue order; none without a catalogue.
QList<BrochureIntermediateData::ProductFormatIdentifier> allOtherFormats(const ApplicationInformation *catalogue);

// Ascending position, equal positions keeping their order.
void sortCategoriesByPosition(DrinkList &list);
void sortBeveragesByPosition(QList<BrochureIntermediateData::BeverageRef> &entries);
void sortDrinksByPosition(QList<Brochures::Drink> &drinks);

// Removes, for each identifier while the running result stays true, every product entry
// of `order` with that identifier; an identifier without any entry makes the result false
// and leaves the remaining identifiers alone. The identifiers are taken in ascending
// order, so the answer never depends on how the set happens to iterate. An empty set
// answers `initial`. Touches no other field.
bool removeBeveragesWithIdentifiers(bool initial, const QSet<qint64> &identifiers, BrochureIntermediateData &order);

// Set contents in ascending order: every walk over a set of the drink list is repeatable.
QList<qint64> sortedIdentifiers(const QSet<qint64> &identifiers);
QList<QString> sortedNames(const QSet<QString> &names);
