#pragma once

#include "app/kit/TableView.h"
#include "model/catalogue/Product.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>
#include <utility>

class QLabel;
class QWidget;
class RoundedUIView;
class SelectHighlightCheckerDelegate;
class SelectableHighlightableElement;

// The cell of one beer brand in the brands-and-products section: its logo or name, a
// priority badge, its bitterness as four hop icons, its pairing text, and one tile per
// serving format in a first row of six and a second row with the rest. The tiles ask
// the delegate whether their format is selected; the cell only builds them.
//
// The owner of the table registers the cell under its reuse identifier, dequeues it for
// a brand, sets the fields below and calls configure; a reused cell is configured again.
class BrandSelectorCell : public TableViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("brandsTableCellIdentifier"); }
    static constexpr int tilesPerRow = 6;
    // The badge's radius until the rounded view lays itself out again.
    static constexpr qreal priorityBadgeRadius = 18;

    explicit BrandSelectorCell(QWidget *parent = nullptr);

    QLabel *brandLabel = nullptr;
    QLabel *brandImage = nullptr;
    QPointer<RoundedUIView> priorityContainer;
    QLabel *priorityProductBadgeImageView = nullptr;
    QWidget *mainStackProductList = nullptr;
    QWidget *extraInfoStackProductList = nullptr;
    QWidget *extraInfoAmargorStackProductList = nullptr;
    QLabel *amargor1ImageView = nullptr;
    QLabel *amargor2ImageView = nullptr;
    QLabel *amargor3ImageView = nullptr;
    QLabel *amargor4ImageView = nullptr;
    QWidget *extraInfoMaridajeStackProductList = nullptr;
    QLabel *extraInfoMaridajeLabel = nullptr;
    QWidget *firstStackProductList = nullptr;
    QWidget *secondStackProductList = nullptr;
    // Which height rule holds: one row of tiles, or two of equal height.
    bool equalHeightsConstraint = false;
    bool firstStackHeightConstrait = true;
    bool firstStackSecondHeightConstraint = false;

    // Not owned: the table's owner outlives its cells.
    SelectHighlightCheckerDelegate *selectAndHighlightDelegate = nullptr;
    bool showPriorityBadge = true;
    std::pair<double, double> rowHeightsMultiplier{1.0, 1.0};
    std::optional<QSet<qint64>> userPriorityProducts;
    std::optional<Product> brand;

    // Fills the cell from the fields above. The tiles of an earlier brand are filled
    // again rather than made anew: a reused cell scrolling in costs no new widgets.
    void configure();

    // The picture name a hop icon shows ("amargor_on" / "amargor_off").
    static QString imageName(const QLabel *icon);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateTileWidths();
    // Puts `count` tiles in the row (the surplus leaves it for later use) and returns them.
    QList<SelectableHighlightableElement *> arrangeTiles(QWidget *row, qsizetype count);

    // Tiles out of their row while the brand shown has fewer formats, by row.
    QList<SelectableHighlightableElement *> m_spareFirstRowTiles;
    QList<SelectableHighlightableElement *> m_spareSecondRowTiles;
};
