#pragma once

#include "brochure/prices/pricesetter/PriceSetterProductRow.h"
#include "model/catalogue/Product.h"

#include <QList>

#include <optional>

class BrochureIntermediateData;

// What the highlight carousel of the price step decides, without its widgets. The
// carousel's item 0 stands for no highlight and item i for element i - 1 of its list.
namespace PriceSetterHighlightRules {

// The brand places the order uses: one per catalogue brand with a chosen format, and
// `spacesPerHighlight` more for every chosen format that is highlighted.
qint64 brandPlacesInUse(const QList<Product> &catalogueBrands, const BrochureIntermediateData &order,
                        qint64 spacesPerHighlight);

// How many brands must be given up before a product can be highlighted, when a
// highlight would need more places than the brochure's `maximum`; nothing otherwise.
std::optional<qint64> brandsToDeselect(qint64 placesInUse, qint64 maximum, qint64 spacesPerHighlight);

// Where the product carousel starts for the order: on the highlighted row (the last
// offered row of its format), else on the default choice when the order has not been
// offered one yet, else on no highlight.
struct ProductStart {
    int item = 0;
    // Set when the start is the default choice, which is then to be recorded.
    std::optional<PriceSetterProductRow> defaultChoice;
};
ProductStart productStart(const QList<PriceSetterProductRow> &offered, const BrochureIntermediateData &order);

// The item of the highlighted brand among the order's chosen brands, or 0 (no highlight).
int brandItem(const QList<Product> &selectedBrands, std::optional<qint64> highlightedBrand);

}
