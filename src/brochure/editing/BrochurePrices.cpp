// Sale prices per price column, net prices, volumes and new-product marks of the
// selected formats, and the choice of the menu's second price column. A setter only
// replaces an entry that selection created; it never creates one.

#include "brochure/editing/BrochureIntermediateData.h"

bool BrochureIntermediateData::setPrice(double price, PriceType column, qint64 productIdentifier,
                                        qint64 brandIdentifier)
{
    if (!catalogueFormat(productIdentifier, brandIdentifier))
        return false;
    if (column != PriceType::main && !offersPriceColumn(column))
        return false;
    auto brand = brandPrices.find(brandIdentifier);
    if (brand == brandPrices.end())
        return false;
    auto product = brand->find(productIdentifier);
    if (product == brand->end() || !product->contains(column))
        return false;
    product->insert(column, price);
    return true;
}

std::optional<double> BrochureIntermediateData::price(PriceType column, qint64 productIdentifier,
                                                      qint64 brandIdentifier) const
{
    if (!catalogueFormat(productIdentifier, brandIdentifier))
        return std::nullopt;
    const auto prices = brandPrices.value(brandIdentifier).value(productIdentifier);
    if (!prices.contains(column))
        return std::nullopt;
    return prices.value(column);
}

namespace {

// Replaces the value of an entry that exists; false when there is none.
template <class Table, class Value>
bool replaceExisting(Table &table, qint64 brandIdentifier, qint64 productIdentifier, const Value &value)
{
    auto brand = table.find(brandIdentifier);
    if (brand == table.end())
        return false;
    auto product = brand->find(productIdentifier);
    if (product == brand->end())
        return false;
    *product = value;
    return true;
}

template <class Table>
auto storedValue(const Table &table, qint64 brandIdentifier, qint64 productIdentifier)
    -> std::optional<typename Table::mapped_type::mapped_type>
{
    const auto brand = table.constFind(brandIdentifier);
    if (brand == table.constEnd())
        return std::nullopt;
    const auto product = brand->constFind(productIdentifier);
    if (product == brand->constEnd())
        return std::nullopt;
    return *product;
}

} // namespace

bool BrochureIntermediateData::setNetPrice(double netPrice, qint64 productIdentifier, qint64 brandIdentifier)
{
    if (!catalogueFormat(productIdentifier, brandIdentifier))
        return false;
    return replaceExisting(netPrices, brandIdentifier, productIdentifier, netPrice);
}

std::optional<double> BrochureIntermediateData::netPrice(qint64 productIdentifier, qint64 brandIdentifier) const
{
    if (!catalogueFormat(productIdentifier, brandIdentifier))
        return std::nullopt;
    return storedValue(netPrices, brandIdentifier, productIdentifier);
}

bool BrochureIntermediateData::setVolume(std::optional<qint64> volume, qint64 productIdentifier, qint64 brandIdentifier)
{
    if (!catalogueFormat(productIdentifier, brandIdentifier))
        return false;
    return replaceExisting(brandVolumes, brandIdentifier, productIdentifier, volume);
}

std::optional<qint64> BrochureIntermediateData::volume(qint64 productIdentifier, qint64 brandIdentifier) const
{
    if (!catalogueFormat(productIdentifier, brandIdentifier))
        return std::nullopt;
    // An entry without a volume and no entry both read as none.
    return storedValue(brandVolumes, brandIdentifier, productIdentifier).value_or(std::nullopt);
}

bool BrochureIntermediateData::setNewProductFlag(bool isNew, qint64 productIdentifier, qint64 brandIdentifier)
{
    if (!catalogueFormat(productIdentifier, brandIdentifier))
        return false;
    return replaceExisting(newProducts, brandIdentifier, productIdentifier, isNew);
}

std::optional<bool> BrochureIntermediateData::newProductFlag(qint64 productIdentifier, qint64 brandIdentifier) const
{
    if (!catalogueFormat(productIdentifier, brandIdentifier))
        return std::nullopt;
    return storedValue(newProducts, brandIdentifier, productIdentifier);
}

bool BrochureIntermediateData::selectSecondPriceType(std::optional<PriceType> column)
{
    const std::optional<PriceType> current = selectedSecondPriceIdentifier;
    if (!column) {
        // The main column is never dropped, whatever was chosen as the second one.
        if (current && *current != PriceType::main) {
            for (auto &products : brandPrices) {
                for (auto &prices : products)
                    prices.remove(*current);
            }
        }
        selectedSecondPriceIdentifier.reset();
        return true;
    }

    if (!catalogue() || !offersPriceColumn(*column))
        return false;
    if (column == current) {
        selectedSecondPriceIdentifier = column;
        return true;
    }

    // Every priced format must still be in the catalogue before any price moves: a
    // switch that stopped halfway would leave the menu with two columns mixed.
    for (auto brand = brandPrices.cbegin(); brand != brandPrices.cend(); ++brand) {
        for (auto product = brand->cbegin(); product != brand->cend(); ++product) {
            if (!catalogueFormat(product.key(), brand.key()))
                return false;
        }
    }
    for (auto brand = brandPrices.begin(); brand != brandPrices.end(); ++brand) {
        for (auto product = brand->begin(); product != brand->end(); ++product) {
            if (current && *current != PriceType::main)
                product->remove(*current);
            // The new column starts from the catalogue price; prices typed for the old
            // column do not carry over.
            product->insert(*column, catalogueFormat(product.key(), brand.key())->price.value_or(0));
        }
    }
    selectedSecondPriceIdentifier = column;
    return true;
}
