/*
 * Holds the arithmetic that ties PVP, net price, margin and percentage together, and the sorts for
 * the table's columns. make() fills a row from the order's prices; apply() takes one typed figure
 * and recomputes the dependent ones, with the net price changing only when it is itself typed. The
 * orderings share one stable sort helper and rearrange the given list in place.
 */
#include "brochure/prices/profit/ProfitAccountRow.h"

#include "brochure/prices/pricesetter/PriceSetterProductRow.h"

#include <algorithm>
#include <cmath>

namespace {
// A quotient that has no finite value (a division by zero) counts as 0: the screen
// shows and keeps a figure, never an infinite or undefined one.
double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0;
}
}

ProfitAccountRow ProfitAccountRow::make(const ProfitAccountEntry &entry, double retailPrice,
                                        std::optional<double> netPrice)
{
    ProfitAccountRow row;
    row.productIdentifier = entry.productIdentifier;
    row.brandIdentifier = entry.brandIdentifier;
    row.productName = entry.productName;
    row.brandName = entry.brandName;
    row.position = entry.position;
    row.retailPrice = retailPrice;
    row.netPrice = netPrice.value_or(0);
    // Without a net price, margin and percentage stay 0 instead of counting the whole PVP as
    // earned. With a PVP of 10 and a net price of 6, the margin is 4 and the percentage 4 / 10 *
    // 100 = 40.
    if (netPrice && *netPrice != 0) {
        row.margin = retailPrice - *netPrice;
        row.marginPercent = finiteOrZero(row.margin / retailPrice) * 100;
    }
    return row;
}

void ProfitAccountRow::apply(int column, double value)
{
    switch (column) {
    case 0:
        retailPrice = value;
        margin = retailPrice - netPrice;
        marginPercent = finiteOrZero((margin * 100) / retailPrice);
        break;
    case 1:
        netPrice = value;
        margin = retailPrice - netPrice;
        marginPercent = finiteOrZero((margin * 100) / retailPrice);
        break;
    case 2:
        margin = value;
        // The net price stays fixed and the PVP follows: net 6 and margin 4 give a PVP of 10 and a
        // percentage of 40.
        retailPrice = netPrice + margin;
        marginPercent = finiteOrZero((margin * 100) / retailPrice);
        break;
    case 3:
        marginPercent = value;
        // The net price is the remaining 100 - value percent of the PVP: net 6 at 40 gives 6 / 60
        // * 100 = 10, and then a margin of 4. The PVP must be computed first, as the margin is a
        // share of it.
        retailPrice = finiteOrZero(netPrice / (100 - value)) * 100;
        margin = (value / 100) * retailPrice;
        break;
    default:
        break;
    }
}

namespace ProfitAccountOrderings {
namespace {
template <class Less>
void stableSort(QList<ProfitAccountRow> &rows, Direction direction, Less less)
{
    // Descending swaps the arguments instead of negating the result: equal rows still compare as
    // equal, as std::stable_sort requires, and keep their order in both directions.
    if (direction == Direction::ascending)
        std::stable_sort(rows.begin(), rows.end(), less);
    else
        std::stable_sort(rows.begin(), rows.end(),
                         [&less](const ProfitAccountRow &a, const ProfitAccountRow &b) { return less(b, a); });
}

int compareTexts(const QString &a, const QString &b)
{
    // Shared with the price setter's orderings, so that both sort texts alike.
    return PriceSetterOrderings::compareTexts(a, b);
}
}

void byBrandName(QList<ProfitAccountRow> &rows, Direction direction)
{
    stableSort(rows, direction, [](const auto &a, const auto &b) { return compareTexts(a.brandName, b.brandName) < 0; });
}

void byBrandAndFormatName(QList<ProfitAccountRow> &rows, Direction direction)
{
    stableSort(rows, direction, [](const auto &a, const auto &b) {
        return compareTexts(a.brandName + a.productName, b.brandName + b.productName) < 0;
    });
}

void byProductName(QList<ProfitAccountRow> &rows, Direction direction)
{
    stableSort(rows, direction,
               [](const auto &a, const auto &b) { return compareTexts(a.productName, b.productName) < 0; });
}

void byPosition(QList<ProfitAccountRow> &rows, Direction direction)
{
    stableSort(rows, direction, [](const auto &a, const auto &b) { return a.position < b.position; });
}

void byRetailPrice(QList<ProfitAccountRow> &rows, Direction direction)
{
    stableSort(rows, direction, [](const auto &a, const auto &b) { return a.retailPrice < b.retailPrice; });
}

void byNetPrice(QList<ProfitAccountRow> &rows, Direction direction)
{
    stableSort(rows, direction, [](const auto &a, const auto &b) { return a.netPrice < b.netPrice; });
}

void byMargin(QList<ProfitAccountRow> &rows, Direction direction)
{
    stableSort(rows, direction, [](const auto &a, const auto &b) { return a.margin < b.margin; });
}

void byMarginPercent(QList<ProfitAccountRow> &rows, Direction direction)
{
    stableSort(rows, direction, [](const auto &a, const auto &b) { return a.marginPercent < b.marginPercent; });
}
}
