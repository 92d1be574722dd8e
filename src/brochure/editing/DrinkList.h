#pragma once

// Computations over the drink list of an order that the drinks editor and the editing
// state share.

#include <QList>
#include <QSet>
#include <QString>

class BrochureIntermediateData;

// Removes, for each identifier while the running result stays true, every product entry
// of `order` with that identifier; an identifier without any entry makes the result false
// and leaves the remaining identifiers alone. The identifiers are taken in ascending
// order, so the answer never depends on how the set happens to iterate. An empty set
// answers `initial`. Touches no other field.
bool removeBeveragesWithIdentifiers(bool initial, const QSet<qint64> &identifiers, BrochureIntermediateData &order);

// Set contents in ascending order: every walk over a set of the drink list is repeatable.
QList<qint64> sortedIdentifiers(const QSet<qint64> &identifiers);
QList<QString> sortedNames(const QSet<QString> &names);
