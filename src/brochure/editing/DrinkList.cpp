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

namespace {

using BeverageRef = BrochureIntermediateData::BeverageRef;
using FormatItem = BrochureIntermediateData::ProductFormatIdentifier;

// p's typed values win over q's; q keeps its identity (identifier, name, position, format).
void mergeInto(const BeverageRef &q, const BeverageRef &p)
{
    if (p->description)
        q->description = p->description;
    if (p->price1)
        q->price1 = p->price1;
    if (p->price2)
        q->price2 = p->price2;
}

// Appends each entry of `products` to `list` unless an entry of the same name in the same
// format is there already, which then takes its values.
void mergeProducts(QList<BeverageRef> &list, const QList<BeverageRef> &products)
{
    for (const BeverageRef &product : products) {
        const QString key = normalizedBeverageName(product->name);
        BeverageRef match;
        for (const BeverageRef &kept : std::as_const(list)) {
            if (kept->formatName == product->formatName && normalizedBeverageName(kept->name) == key) {
                match = kept;
                break;
            }
        }
        if (match)
            mergeInto(match, product);
        else
            list.append(product);
    }
}

} // namespace

DrinkList selectedCategoriesWithProducts(BrochureIntermediateData &order)
{
    // Categories, by position; keys walked in ascending order so that equal positions
    // always come out alike.
    QList<BeverageRef> categories;
    const QSet<qint64> keys(order.selectedBeverages.keyBegin(), order.selectedBeverages.keyEnd());
    for (const qint64 key : sortedIdentifiers(keys)) {
        if (BeverageRef category = order.beverageInformation(key, 0, true, std::nullopt))
            categories.append(category);
    }
    sortBeveragesByPosition(categories);

    DrinkList result;
    for (const BeverageRef &category : std::as_const(categories)) {
        QList<BeverageRef> products;
        for (const auto &[product, format] : order.selectedBeverageFormats(category->identifier)) {
            if (BeverageRef entry = order.beverageInformation(category->identifier, product, false, format))
                products.append(entry);
        }
        sortBeveragesByPosition(products);

        const QString key = normalizedBeverageName(category->name);
        qsizetype index = -1;
        for (qsizetype i = 0; i < result.size(); ++i) {
            if (normalizedBeverageName(result.at(i).first->name) == key) {
                index = i;
                break;
            }
        }
        if (index < 0) {
            QList<BeverageRef> list;
            mergeProducts(list, products);
            sortBeveragesByPosition(list);
            result.append({category, list});
            continue;
        }
        auto &[kept, list] = result[index];
        mergeProducts(list, products);
        if (category->description && kept != category)
            kept->description = category->description;
        sortBeveragesByPosition(list);
    }
    sortCategoriesByPosition(result);
    order.setSelectedBeverages(result);
    return result;
}

QList<BeverageRef> filterBeveragesByName(const QList<BeverageRef> &entries, const QString &filterText)
{
    const QString wanted = filterText.toLower();
    QList<BeverageRef> kept;
    for (const BeverageRef &entry : entries) {
        if (entry && entry->name.toLower().contains(wanted))
            kept.append(entry);
    }
    return kept;
}

QList<FormatItem> filterFormatsByName(const QList<FormatItem> &formats, const QString &filterText)
{
    const QString wanted = filterText.toLower();
    QList<FormatItem> kept;
    for (const FormatItem &format : formats) {
        if (format.formatName.toLower().contains(wanted))
            kept.append(format);
    }
    return kept;
}

QList<FormatItem> unselectedFormats(const QList<FormatItem> &formats, const BeverageRef &selectedProduct,
                                    const BrochureIntermediateData &order)
{
    if (!selectedProduct)
        return formats;
    const QSet<QString> chosen = order.selectedProductFormat.value(selectedProduct->identifier);
    QList<FormatItem> kept;
    for (const FormatItem &format : formats) {
        if (!chosen.contains(format.formatName))
            kept.append(format);
    }
    return kept;
}

QList<FormatItem> allOtherFormats(const ApplicationInformation *catalogue)
{
    QList<FormatItem> formats;
    if (!catalogue || !catalogue->brochures)
        return formats;
    for (const Brochures::OtherFormat &format : catalogue->brochures->otherFormats)
        formats.append(FormatItem{format.name});
    return formats;
}

void sortCategoriesByPosition(DrinkList &list)
{
    std::stable_sort(list.begin(), list.end(), [](const DrinkListElement &left, const DrinkListElement &right) {
        return left.first->position < right.first->position;
    });
}

void sortBeveragesByPosition(QList<BeverageRef> &entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const BeverageRef &left, const BeverageRef &right) { return left->position < right->position; });
}

void sortDrinksByPosition(QList<Brochures::Drink> &drinks)
{
    std::stable_sort(drinks.begin(), drinks.end(),
                     [](const Brochures::Drink &left, const Brochures::Drink &right) {
                         return left.position < right.position;
                     });
}
