#pragma once

// Small helpers shared by validation, the price warnings and the request: how numbers
// are written into the Spanish messages, and the fixed order in which the hash maps of
// an order are walked (so that two runs give the same messages and the same request
// bytes).

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <algorithm>

// The shortest decimal text that reads back as the same double, with a point and at
// least one digit after it: 2.0, 1.75, 0.1. Never in exponent form.
QString shortestDecimalText(double value);

// Keys in ascending order.
template <class Key, class Value>
QList<Key> sortedKeys(const QHash<Key, Value> &map)
{
    QList<Key> keys = map.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Identifiers of drink categories or products in the order they were made: catalogue
// identifiers (1 and more) ascending, then the user's own (below 1) from the top down
// (0, -1, -2 ...): the order in which they were numbered, and in which loading numbers
// them again.
QList<qint64> drinkIdentifiersInOrder(const QSet<qint64> &identifiers);
