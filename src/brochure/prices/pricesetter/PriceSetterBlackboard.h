#pragma once

#include "app/kit/TableView.h"
#include "brochure/prices/pricesetter/PriceSetterCells.h"
#include "model/orders/SaveBrochuresOrder.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class PriceSetterHighlight;
class PriceSetterPriceTable;
class QLabel;
class QProgressBar;
class QPushButton;
class RoundedUITextField;
struct PriceSetterSettings;

// The blackboard part of the price step: the board's own lines (their table, sorts,
// the form that adds and edits one, deleting one), the progress of the board against
// its format's limits, and the table's height, which follows the price rows and the
// highlight carousel.
class PriceSetterBlackboard : public QObject, public TableViewDataSource, public BlackboardProductSelectedCell {
    Q_OBJECT
public:
    using Line = SaveBrochuresOrder::Menu::BlackboardProduct;

    // The screen's views of the blackboard part, and the layout values it keeps for
    // them. `screen` is where alerts show and what the form's veil covers.
    struct Views {
        QWidget *screen = nullptr;
        QWidget *blackboardProductStackView = nullptr;
        TableView *blackboardProductTable = nullptr;
        QLabel *blackboardProductCountLabel = nullptr;
        QPushButton *headerProductBlackboadBtn = nullptr;
        QPushButton *headerFormatBlackboadBtn = nullptr;
        QPushButton *headerPriceBlackboadBtn = nullptr;
        QPushButton *addNewBlackboardProductButton = nullptr;
        QWidget *veloView = nullptr;
        QWidget *formAddNewBlackboardProductView = nullptr;
        RoundedUITextField *newProductTextField = nullptr;
        RoundedUITextField *newFormatTextField = nullptr;
        RoundedUITextField *newPriceTextField = nullptr;
        QPushButton *createNewBlackboardProductButton = nullptr;
        QPushButton *closeFormNewBlackboardButton = nullptr;
        QLabel *progressBarCurrentLabel = nullptr;
        QProgressBar *blackboardProgressBar = nullptr;
        // Its being hidden or not sets the room under the board.
        QWidget *productsHighlightableCarousel = nullptr;
        int *blackboardProductHeight = nullptr;
        int *blackBoardBottomPadding = nullptr;
        double *topSpacingNewBlackboard = nullptr;
    };

    // The progress counts the rows of `prices`; the height follows what `highlight` offers.
    PriceSetterBlackboard(const PriceSetterSettings &settings, const PriceSetterPriceTable &prices,
                          const PriceSetterHighlight &highlight, QObject *parent);

    // Wires the buttons and becomes the table's data source.
    void attach(const Views &views);

    std::optional<QList<Line>> blackboardProducts;
    std::optional<int> blackboardProductEditTag;
    int sortedByBlackboardProductButtonStatus = 0;
    int sortedByBlackboardFormatButtonStatus = 0;
    int sortedByBlackboardPriceButtonStatus = 0;
    std::optional<int> blackBoardHeightMutant;
    // The bar's fraction (0…1) and colour, as last set.
    float blackboardProgress = 0;
    QColor blackboardProgressTint;
    // The screen's orientation as the layout sees it (wider than high).
    std::function<bool()> isLandscape;

    // The lines the order holds, to edit until the menu saves.
    void showLines(const QList<Line> &lines);
    void updateBlackboardProgress();
    void applyBlackboardHeights();
    // The price table counted its rows.
    void priceRowsCounted(bool hasRows);
    // The form over the screen, where the orientation puts it.
    void placeForm();

    void addNewBlackboardProductBtn();
    void closeFormNewBrandBtn();
    void createNewBlackboardProductBtn();
    void orderTableRowsByProductBlackboard();
    void orderTableRowsByFormatBlackboard();
    void orderTableRowsByPriceBlackboard();

    // --- Table data source ------------------------------------------------------------------
    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAt(TableView *table, const IndexPath &indexPath) override;

    // --- The buttons of a line ----------------------------------------------------------------
    void deleteBlackboardProduct(int line) override;
    void editBlackboardProduct(int line) override;

private:
    void showForm();

    const PriceSetterSettings &m_settings;
    const PriceSetterPriceTable &m_prices;
    const PriceSetterHighlight &m_highlight;
    Views m_views;
};
