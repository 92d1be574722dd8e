#pragma once

#include <QList>
#include <QString>

// A priced format of the order, the source of one profit account row.
struct ProfitAccountEntry {
    qint64 productIdentifier = 0;
    qint64 brandIdentifier = 0;
    QString productName;
    QString brandName;
    qint64 position = 0;
};

// One row of the profit account: the sale price (PVP) beside the net price and what is
// earned on it, in money and as a share of the PVP.
struct ProfitAccountRow {
    qint64 productIdentifier = 0;
    qint64 brandIdentifier = 0;
    QString productName;
    QString brandName;
    qint64 position = 0;
    double retailPrice = 0;
    double netPrice = 0;
    double margin = 0;
    double marginPercent = 0;

    // The row as it opens: margin and percentage from the PVP and a known, non-zero net price.
    static ProfitAccountRow make(const ProfitAccountEntry &entry, double retailPrice, std::optional<double> netPrice);

    // A figure typed into column 0 (PVP), 1 (net price), 2 (margin) or 3 (margin
    // percentage), the others recomputed from it. A formula that would divide by zero
    // (a PVP of 0, a percentage of 100) gives 0 for the figure it computes.
    void apply(int column, double value);
};

// The orderings of the profit account's columns; all stable, texts compared code point
// by code point over their composed form.
namespace ProfitAccountOrderings {
enum class Direction { ascending, descending };
void byBrandName(QList<ProfitAccountRow> &rows, Direction direction);
// Brand name and format name as one text.
void byBrandAndFormatName(QList<ProfitAccountRow> &rows, Direction direction);
void byProductName(QList<ProfitAccountRow> &rows, Direction direction);
void byPosition(QList<ProfitAccountRow> &rows, Direction direction);
void byRetailPrice(QList<ProfitAccountRow> &rows, Direction direction);
void byNetPrice(QList<ProfitAccountRow> &rows, Direction direction);
void byMargin(QList<ProfitAccountRow> &rows, Direction direction);
void byMarginPercent(QList<ProfitAccountRow> &rows, Direction direction);
}
