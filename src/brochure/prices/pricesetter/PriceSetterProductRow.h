#pragma once

#include "core/base/PriceType.h"
#include "model/catalogue/HashedResource.h"
#include "model/catalogue/Product.h"
#include "model/orders/SaveBrochuresOrder.h"

#include <QList>
#include <QString>

#include <optional>

class BrochureIntermediateData;

// One chosen serving format of one brand on the price setter: a row of the price table,
// an item of the product highlight carousel and what the volume editor edits.
struct PriceSetterProductRow {
    qint64 productIdentifier = 0;
    std::optional<HashedResource> productImage;
    bool isHighlightable = false;
    qint64 highlightablePosition = 0;
    qint64 brandIdentifier = 0;
    QString productName;
    QString brandName;
    qint64 position = 0;
    bool isVolumeEditable = false;
    std::optional<qint64> volume;
    std::optional<qint64> minimumVolume;
    std::optional<qint64> maximumVolume;
    double mainPrice = 0;
    std::optional<double> secondaryPrice;

    // Two rows stand for one product when format and brand are the same.
    bool isSameProduct(const PriceSetterProductRow &other) const
    {
        return productIdentifier == other.productIdentifier && brandIdentifier == other.brandIdentifier;
    }
};

// The rows of the selected formats of `brands`: brand by brand in the given order, each
// brand's formats in catalogue order. The second price is the order's price under
// `secondPriceType` when there is one, else the format's catalogue price. A format the
// order holds no main price for shows 0.
QList<PriceSetterProductRow> buildPriceSetterRows(const BrochureIntermediateData &order, const QList<Product> &brands,
                                                  std::optional<PriceType> secondPriceType);

// The orderings of the price setter's two tables. Every one is a stable sort: rows that
// compare equal keep the order they had. Texts compare code point by code point over
// their composed form: case-sensitive, no locale ("Zeta" < "agua" < "Ámbar").
namespace PriceSetterOrderings {
enum class Direction { ascending, descending };

// -1, 0 or 1.
int compareTexts(const QString &left, const QString &right);

void byBrandName(QList<PriceSetterProductRow> &rows, Direction direction);
void byProductName(QList<PriceSetterProductRow> &rows, Direction direction);
void byPosition(QList<PriceSetterProductRow> &rows, Direction direction);
void byMainPrice(QList<PriceSetterProductRow> &rows, Direction direction);
// Rows without a second price go last in both directions.
void bySecondaryPrice(QList<PriceSetterProductRow> &rows, Direction direction);
// Candidates for the default highlighted product: lowest non-zero rank first.
QList<PriceSetterProductRow> defaultHighlightCandidates(const QList<PriceSetterProductRow> &rows);

using BlackboardLines = QList<SaveBrochuresOrder::Menu::BlackboardProduct>;
void blackboardByName(BlackboardLines &lines, Direction direction);
// A line without a format counts as the empty text.
void blackboardByFormat(BlackboardLines &lines, Direction direction);
// A line without a price counts as 0.
void blackboardByPrice(BlackboardLines &lines, Direction direction);

// Catalogue brands, highest position first.
void brandsByPositionDescending(QList<Product> &brands);
}
