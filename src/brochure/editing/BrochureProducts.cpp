// The beer side of the menu: the formats chosen per brand, the highlighted product and
// the highlighted brand. Selection keeps the four per-format tables in step.

#include "brochure/editing/BrochureIntermediateData.h"

#include <algorithm>

// Adds and removes formats in maps keyed by brand id, after finding them in the catalogue.
// Selecting writes a default row for the format in the price, net price, volume and new-product
// tables, and deselecting takes those rows out again. Deselecting removes the highlight first,
// because updateHighlightedProducts refuses a format that is no longer selected. The queries
// answer nullopt for a format the catalogue lacks, and selectedProducts turns the stored brand ids
// back into catalogue records.
bool BrochureIntermediateData::selectProduct(bool select, qint64 productIdentifier, qint64 brandIdentifier)
{
    const Product::ProductFormat *format = catalogueFormat(productIdentifier, brandIdentifier);
    if (!format)
        return false;

    if (select) {
        if (selectedBrands.value(brandIdentifier).contains(productIdentifier))
            return false;
        selectedBrands[brandIdentifier].append(productIdentifier);

        auto &prices = brandPrices[brandIdentifier][productIdentifier];
        auto &brandNetPrices = netPrices[brandIdentifier];
        // A net price restored from the device stays.
        if (!brandNetPrices.contains(productIdentifier))
            brandNetPrices.insert(productIdentifier, 0);
        const double cataloguePrice = format->price.value_or(0);
        prices.insert(PriceType::main, cataloguePrice);
        // Both columns start from the same catalogue price, or 0 without one. The second is filled
        // only while the catalogue offers it.
        if (const auto second = selectedSecondPriceType())
            prices.insert(*second, cataloguePrice);
        brandVolumes[brandIdentifier].insert(productIdentifier, std::nullopt);
        newProducts[brandIdentifier].insert(productIdentifier, false);
        return true;
    }

    if (!selectedBrands.value(brandIdentifier).contains(productIdentifier))
        return false;
    if (isProductHighlighted(productIdentifier, brandIdentifier) == true
        && !std::get<0>(updateHighlightedProducts(false, productIdentifier, brandIdentifier)))
        return false;
    if (!brandPrices.value(brandIdentifier).contains(productIdentifier))
        return false;

    auto &products = selectedBrands[brandIdentifier];
    products.removeAll(productIdentifier);
    // A brand without formats must leave the map, because validationErrors takes the number of
    // keys as the number of chosen brands.
    if (products.isEmpty())
        selectedBrands.remove(brandIdentifier);

    // Each table loses the format; a brand whose table is empty leaves that table.
    const auto removeFrom = [brandIdentifier, productIdentifier](auto &table) {
        auto brand = table.find(brandIdentifier);
        if (brand == table.end() || !brand->remove(productIdentifier))
            return false;
        if (brand->isEmpty())
            table.erase(brand);
        return true;
    };
    if (!brandVolumes.value(brandIdentifier).contains(productIdentifier))
        return false;
    removeFrom(brandVolumes);
    removeFrom(brandPrices);
    if (!removeFrom(netPrices))
        return false;
    if (!removeFrom(newProducts))
        return false;
    return true;
}

std::optional<bool> BrochureIntermediateData::isProductFormatSelected(qint64 productIdentifier,
                                                                      qint64 brandIdentifier) const
{
    if (!catalogueFormat(productIdentifier, brandIdentifier))
        return std::nullopt;
    return selectedBrands.value(brandIdentifier).contains(productIdentifier);
}

// The two identifiers in the result depend on the direction: highlighting returns the product that
// lost its place, if there was one, while removing a highlight returns the pair that was passed
// in.
std::tuple<bool, std::optional<qint64>, std::optional<qint64>>
BrochureIntermediateData::updateHighlightedProducts(bool highlight, qint64 productIdentifier, qint64 brandIdentifier)
{
    const auto refused = std::tuple<bool, std::optional<qint64>, std::optional<qint64>>{false, std::nullopt, std::nullopt};
    const Product::ProductFormat *format = catalogueFormat(productIdentifier, brandIdentifier);
    // Comparing with true also refuses an empty answer, not just false.
    if (!format || isProductFormatSelected(productIdentifier, brandIdentifier) != true)
        return refused;

    if (highlight) {
        if (!format->isHighlightable)
            return refused;
        std::optional<qint64> previousBrand;
        std::optional<qint64> previousProduct;
        if (!highlightedBrands.isEmpty()) {
            const auto current = highlightedBrands.constBegin();
            previousBrand = current.key();
            if (!current.value().isEmpty())
                previousProduct = current.value().first();
        }
        // Assigning a whole new map leaves a single highlighted product. With format 7 of brand 4
        // highlighted, choosing format 9 of brand 5 returns {true, 4, 7} and leaves only 5 with 9.
        // The old ids are copied out before this line because the iterator belongs to the old map.
        highlightedBrands = BrandSelection{{brandIdentifier, QList<qint64>{productIdentifier}}};
        return {true, previousBrand, previousProduct};
    }

    auto brand = highlightedBrands.find(brandIdentifier);
    if (brand == highlightedBrands.end())
        return refused;
    brand->removeAll(productIdentifier);
    if (brand->isEmpty())
        highlightedBrands.erase(brand);
    return {true, brandIdentifier, productIdentifier};
}

// Independent of the highlighted product above. Passing false or no brand clears the choice and
// succeeds; a brand the catalogue lacks is refused and the earlier choice stays.
bool BrochureIntermediateData::setHighlightedBrand(bool highlight, std::optional<qint64> brandIdentifier)
{
    if (!highlight || !brandIdentifier) {
        highlightedBrand.reset();
        return true;
    }
    if (!catalogueBrand(*brandIdentifier))
        return false;
    highlightedBrand = brandIdentifier;
    return true;
}

std::optional<bool> BrochureIntermediateData::isProductHighlighted(qint64 productIdentifier,
                                                                   qint64 brandIdentifier) const
{
    if (!catalogueFormat(productIdentifier, brandIdentifier))
        return std::nullopt;
    return highlightedBrands.value(brandIdentifier).contains(productIdentifier);
}

QList<Product> BrochureIntermediateData::selectedProducts() const
{
    QList<Product> brands;
    for (auto entry = selectedBrands.begin(); entry != selectedBrands.end(); ++entry) {
        // A stored brand that has left the catalogue is skipped here but stays in selectedBrands.
        if (const Product *brand = catalogueBrand(entry.key()))
            brands.append(*brand);
    }
    // Highest position first; equal positions fall back to the brand id so the order is
    // the same on every run.
    std::sort(brands.begin(), brands.end(), [](const Product &left, const Product &right) {
        // Brands 3, 8 and 1 with positions 5, 9 and 5 come out as 8, 1, 3.
        if (left.position != right.position)
            return left.position > right.position;
        return left.id < right.id;
    });
    return brands;
}
