/*
 * Turns an order's selected formats into flat rows and orders them, along with blackboard lines
 * and catalogue brands. The builder copies what it needs from order and catalogue, so sorting
 * afterwards never consults either. Each ordering changes the list it is given in place, while the
 * highlight candidates come back as a new list. The text orderings share one comparison, and most
 * orderings share one direction-aware stable sort; second prices use their own comparator because
 * missing values must not change ends.
 */
#include "brochure/prices/pricesetter/PriceSetterProductRow.h"

#include "brochure/editing/BrochureIntermediateData.h"

#include <algorithm>

QList<PriceSetterProductRow> buildPriceSetterRows(const BrochureIntermediateData &order, const QList<Product> &brands,
                                                  std::optional<PriceType> secondPriceType)
{
    QList<PriceSetterProductRow> rows;
    for (const Product &brand : brands) {
        for (const Product::ProductFormat &format : brand.productList) {
            if (order.isProductFormatSelected(format.id, brand.id) != true)
                continue;
            PriceSetterProductRow row;
            row.productIdentifier = format.id;
            row.productImage = format.image;
            row.isHighlightable = format.isHighlightable;
            row.highlightablePosition = format.positionHighlightable;
            row.brandIdentifier = brand.id;
            // The text byProductName sorts on comes from the format's icon field, not from a name
            // field.
            row.productName = format.icon;
            row.brandName = brand.name;
            // Position belongs to the brand, so every row of one brand carries the same value.
            row.position = brand.position;
            row.isVolumeEditable = format.isVolumeEditable;
            row.volume = order.volume(format.id, brand.id);
            row.minimumVolume = format.minimumVolume;
            row.maximumVolume = format.maximumVolume;
            row.mainPrice = order.price(PriceType::main, format.id, brand.id).value_or(0);
            // With a second price type given, a price missing from the order stays empty and does
            // not fall back to the catalogue price; bySecondaryPrice then puts that row last.
            row.secondaryPrice = secondPriceType ? order.price(*secondPriceType, format.id, brand.id) : format.price;
            rows.append(row);
        }
    }
    return rows;
}

namespace PriceSetterOrderings {

int compareTexts(const QString &left, const QString &right)
{
    // Code points, not UTF-16 units: a letter beyond the basic plane sorts after every
    // letter inside it, as it does by scalar value.
    const QList<uint> a = left.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> b = right.normalized(QString::NormalizationForm_C).toUcs4();
    // The first differing code point decides, and a text that is a prefix of another comes first.
    // "Zeta" (Z is 90) precedes "agua" (a is 97), which precedes "Ámbar" (Á is 193 once composed).
    // Without composing, an A followed by a combining accent would start at 65 and sort before
    // "Zeta".
    const auto result = std::lexicographical_compare_three_way(a.begin(), a.end(), b.begin(), b.end());
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

namespace {

template <class T, class Less>
void stableSort(QList<T> &items, Direction direction, Less less)
{
    // Descending swaps the comparator's arguments instead of reversing an ascending result,
    // because a reversal would also turn round equal items. Prices 1(a), 2, 1(b) become 2, 1(a),
    // 1(b).
    if (direction == Direction::ascending)
        std::stable_sort(items.begin(), items.end(), less);
    else
        std::stable_sort(items.begin(), items.end(), [&less](const T &a, const T &b) { return less(b, a); });
}

}

void byBrandName(QList<PriceSetterProductRow> &rows, Direction direction)
{
    stableSort(rows, direction, [](const PriceSetterProductRow &a, const PriceSetterProductRow &b) {
        return compareTexts(a.brandName, b.brandName) < 0;
    });
}

void byProductName(QList<PriceSetterProductRow> &rows, Direction direction)
{
    stableSort(rows, direction, [](const PriceSetterProductRow &a, const PriceSetterProductRow &b) {
        return compareTexts(a.productName, b.productName) < 0;
    });
}

void byPosition(QList<PriceSetterProductRow> &rows, Direction direction)
{
    // Rows of one brand tie here, so its formats keep the order they already had.
    stableSort(rows, direction,
               [](const PriceSetterProductRow &a, const PriceSetterProductRow &b) { return a.position < b.position; });
}

void byMainPrice(QList<PriceSetterProductRow> &rows, Direction direction)
{
    stableSort(rows, direction,
               [](const PriceSetterProductRow &a, const PriceSetterProductRow &b) { return a.mainPrice < b.mainPrice; });
}

void bySecondaryPrice(QList<PriceSetterProductRow> &rows, Direction direction)
{
    const bool ascending = direction == Direction::ascending;
    std::stable_sort(rows.begin(), rows.end(), [ascending](const PriceSetterProductRow &a, const PriceSetterProductRow &b) {
        // An empty price comes after any present one, and two empty ones tie. This test stays
        // outside the direction choice: 3, none, 1 gives 1, 3, none ascending and 3, 1, none
        // descending. Going through stableSort would swap the arguments and bring the empty rows
        // to the front when descending.
        if (!a.secondaryPrice || !b.secondaryPrice)
            return a.secondaryPrice.has_value() && !b.secondaryPrice.has_value();
        return ascending ? *a.secondaryPrice < *b.secondaryPrice : *b.secondaryPrice < *a.secondaryPrice;
    });
}

QList<PriceSetterProductRow> defaultHighlightCandidates(const QList<PriceSetterProductRow> &rows)
{
    QList<PriceSetterProductRow> candidates;
    for (const PriceSetterProductRow &row : rows) {
        // Rank 0 means the row is no candidate, so ranks 2, 0, 1 yield the rows ranked 1 and 2,
        // and the result may be empty.
        if (row.highlightablePosition != 0)
            candidates.append(row);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const PriceSetterProductRow &a, const PriceSetterProductRow &b) {
                         return a.highlightablePosition < b.highlightablePosition;
                     });
    return candidates;
}

void blackboardByName(BlackboardLines &lines, Direction direction)
{
    stableSort(lines, direction, [](const auto &a, const auto &b) { return compareTexts(a.name, b.name) < 0; });
}

void blackboardByFormat(BlackboardLines &lines, Direction direction)
{
    // Lines without a format come first ascending and last descending, unlike rows without a
    // second price.
    stableSort(lines, direction, [](const auto &a, const auto &b) {
        return compareTexts(a.format.value_or(QString()), b.format.value_or(QString())) < 0;
    });
}

void blackboardByPrice(BlackboardLines &lines, Direction direction)
{
    // A missing price ties with a real 0, and such lines keep their relative order.
    stableSort(lines, direction, [](const auto &a, const auto &b) { return a.price.value_or(0) < b.price.value_or(0); });
}

void brandsByPositionDescending(QList<Product> &brands)
{
    std::stable_sort(brands.begin(), brands.end(),
                     [](const Product &a, const Product &b) { return a.position > b.position; });
}

}
