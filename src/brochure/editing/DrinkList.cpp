#include "brochure/editing/DrinkList.h"

#include "brochure/editing/BrochureIntermediateData.h"

#include <algorithm>

QList<qint64> sortedIdentifiers(const QSet<qint64> &identifiers)
{
    QList<qint64> sorted(identifiers.begin(), identifiers.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

QList<QString> sortedNames(const QSet<QString> &names)
{
    QList<QString> sorted(names.begin(), names.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

bool removeBeveragesWithIdentifiers(bool initial, const QSet<qint64> &identifiers, BrochureIntermediateData &order)
{
    bool result = initial;
    for (const qint64 identifier : sortedIdentifiers(identifiers)) {
        if (!result)
            break;
        const qsizetype removed = order.beverageProductInformation.removeIf(
            [identifier](const BrochureIntermediateData::BeverageRef &entry) { return entry->identifier == identifier; });
        result = removed > 0;
    }
    return result;
}
