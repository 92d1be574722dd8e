/*
 * Works out places and carousel items from the order and the offered lists alone: how many places
 * the brands take, how many brands stand in the way of a highlight, and which item the carousel
 * opens on. The order is read and never written, so a default choice is returned to the caller
 * instead of being stored.
 */
#include "brochure/prices/pricesetter/PriceSetterHighlightRules.h"

#include "brochure/editing/BrochureIntermediateData.h"

namespace PriceSetterHighlightRules {

qint64 brandPlacesInUse(const QList<Product> &catalogueBrands, const BrochureIntermediateData &order,
                        qint64 spacesPerHighlight)
{
    QList<Product> brands = catalogueBrands;
    PriceSetterOrderings::brandsByPositionDescending(brands);
    qint64 used = 0;
    for (const Product &brand : std::as_const(brands)) {
        // Holds a brand with several chosen formats to one base place: with spacesPerHighlight 2,
        // three chosen formats of which one is highlighted come to 1 + 2 = 3.
        bool counted = false;
        for (const Product::ProductFormat &format : brand.productList) {
            if (!order.selectedBrands.value(brand.id).contains(format.id))
                continue;
            if (!counted) {
                counted = true;
                ++used;
            }
            if (order.isProductHighlighted(format.id, brand.id) == true)
                used += spacesPerHighlight;
        }
    }
    return used;
}

std::optional<qint64> brandsToDeselect(qint64 placesInUse, qint64 maximum, qint64 spacesPerHighlight)
{
    // With maximum 10 and spacesPerHighlight 2, 9 places in use give 9 - 8 = 1; exactly 8 still
    // fit and give nothing.
    if (maximum - spacesPerHighlight < placesInUse)
        return placesInUse - (maximum - spacesPerHighlight);
    return std::nullopt;
}

ProductStart productStart(const QList<PriceSetterProductRow> &offered, const BrochureIntermediateData &order)
{
    std::optional<PriceSetterProductRow> highlighted;
    for (const PriceSetterProductRow &row : offered) {
        if (order.isProductHighlighted(row.productIdentifier, row.brandIdentifier) == true) {
            highlighted = row;
            break;
        }
    }
    if (highlighted) {
        int last = 0;
        for (qsizetype index = 0; index < offered.size(); ++index) {
            // Only the format is compared, so matches at indexes 1 and 3 end on item 4 even when
            // their brands differ.
            if (offered.at(index).productIdentifier == highlighted->productIdentifier)
                last = int(index);
        }
        return {last + 1, std::nullopt};
    }
    if (order.defaultHighlightedElementVisited)
        return {};
    const QList<PriceSetterProductRow> candidates = PriceSetterOrderings::defaultHighlightCandidates(offered);
    if (candidates.isEmpty())
        return {};
    const PriceSetterProductRow &candidate = candidates.first();
    int first = 0;
    for (qsizetype index = 0; index < offered.size(); ++index) {
        if (offered.at(index).isSameProduct(candidate)) {
            first = int(index);
            break;
        }
    }
    return {first + 1, candidate};
}

int brandItem(const QList<Product> &selectedBrands, std::optional<qint64> highlightedBrand)
{
    if (!highlightedBrand)
        return 0;
    for (qsizetype index = 0; index < selectedBrands.size(); ++index) {
        if (selectedBrands.at(index).id == *highlightedBrand)
            return int(index) + 1;
    }
    // A highlighted brand that is absent from the list falls back to item 0.
    return 0;
}

}
