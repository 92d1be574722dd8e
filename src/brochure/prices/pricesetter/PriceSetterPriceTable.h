#pragma once

#include "app/kit/TableView.h"
#include "brochure/prices/pricesetter/PriceSetterCells.h"
#include "brochure/prices/pricesetter/PriceSetterProductRow.h"
#include "core/base/PriceType.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;
struct PriceSetterSettings;

// The price table of the price step: one row per chosen serving format with its one or
// two sale prices, the header sorts, price entry into the order, and the volume,
// removal and new-product buttons of a row. The screen owns the views; this fills and
// answers them.
class PriceSetterPriceTable : public QObject, public TableViewDataSource, public SelectedCell {
    Q_OBJECT
public:
    using ProductRow = PriceSetterProductRow;

    // The screen's views this works with. `screen` is the form whose fields the
    // return key walks and over which alerts show.
    struct Views {
        QWidget *screen = nullptr;
        TableView *priceTable = nullptr;
        QPushButton *orderByBrandButton = nullptr;
        QPushButton *orderByFormatButton = nullptr;
        QPushButton *orderByPrimaryPVPButton = nullptr;
        QPushButton *orderBySecondaryPVPButton = nullptr;
        QCheckBox *withoutPriceSwitch = nullptr;
    };

    PriceSetterPriceTable(const PriceSetterSettings &settings, QObject *parent);

    // Wires the header buttons and becomes the table's data source.
    void attach(const Views &views);

    std::optional<QList<ProductRow>> productsPerBrandsSelected;
    std::optional<ProductRow> productToEdit;
    std::optional<PriceType> secondPriceType;
    int sortedByProductButtonStatus = 0;
    int sortByFormatButtonStatus = 0;
    int sortedByFirstPvp = 0;
    int sortedBySecondaryPvp = 0;

    // Rows anew from the order, in the builder's order, for the order's second price
    // column `secondPrice`; the second column's header follows it.
    void showRows(std::optional<PriceType> secondPrice);
    qsizetype rowCount() const { return productsPerBrandsSelected ? productsPerBrandsSelected->size() : 0; }

    QList<ProductRow> buildProductRows(const QList<Product> &brands) const;
    // The brands of the order that belong to the brochure type's application, highest
    // position first.
    QList<Product> brandsForRows() const;
    bool updateVolume(std::optional<qint64> volume, const ProductRow &row);
    // The without-prices switch on the price headers and the rows in view.
    void applyWithoutPriceState();
    // The tag of a row's price field.
    int priceFieldTag(int row, bool secondColumn) const;

    void orderTableRowsByProduct();
    void orderTableRowsByFormatAction();
    void orderTableRowsByPVP();
    void orderTableRowsBySecondaryPVP();

    // Price entry, told by the screen for every field of its form.
    void textFieldDidBeginEditing(QLineEdit *field);
    void textFieldDidEndEditing(QLineEdit *field);
    bool textFieldShouldReturn(QLineEdit *field);

    // --- Table data source ------------------------------------------------------------------
    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAt(TableView *table, const IndexPath &indexPath) override;

    // --- The buttons of a row ----------------------------------------------------------------
    void editVolume(int row) override;
    void deleteProduct(int row) override;
    void showPriceRecommendation(int row) override;
    void toggleNewProduct(QPushButton *button) override;

signals:
    // The table counted its rows: the blackboard's height follows whether it has any.
    void rowsCounted(bool hasRows);
    // `productToEdit` is set: its volume is to be edited.
    void volumeEditRequested();
    // A row is about to go whose product was the highlighted one (no longer is).
    void highlightedProductRemoved();
    // A row went with its product's selection.
    void productRemoved();
    void priceGuidanceRequested(qint64 productIdentifier);

private:
    using RowOrdering = std::function<void(QList<ProductRow> &)>;
    void sortBy(RowOrdering ordering);
    void deleteProductConfirmed(int row);
    void rebuildRowsKeepingOrder();
    void reloadPriceTableKeepingFocus(const QList<ProductRow> &shownInTable);
    bool isPriceField(const QLineEdit *field) const;
    bool withoutPrices() const;

    const PriceSetterSettings &m_settings;
    QPointer<QWidget> m_screen;
    QPointer<TableView> m_table;
    QPointer<QPushButton> m_byBrand;
    QPointer<QPushButton> m_byFormat;
    QPointer<QPushButton> m_byPrimary;
    QPointer<QPushButton> m_bySecondary;
    QPointer<QCheckBox> m_withoutPriceSwitch;
    // The last ordering a header applied, applied again whenever the rows are rebuilt.
    RowOrdering m_orderingInForce;
    bool m_reloadPending = false;
};
