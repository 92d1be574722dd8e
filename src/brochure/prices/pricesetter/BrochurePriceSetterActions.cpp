// The price setter's header sorts and the buttons of a price row.
#include "brochure/prices/pricesetter/BrochurePriceSetterViewController.h"

#include "brochure/editing/BrochureIntermediateData.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/ViewTags.h"

#include <QApplication>
#include <QPushButton>

using Direction = PriceSetterOrderings::Direction;
namespace Orderings = PriceSetterOrderings;

// --- Sorting the price rows -------------------------------------------------------------------

namespace {
// Image names for a column header that is not sorted, sorted upwards or sorted downwards.
const QString sortBoth = QStringLiteral("sort_both");
const QString sortAscendant = QStringLiteral("sort_ascendant");
const QString sortDescendant = QStringLiteral("sort_descendant");
}

// Each tap moves one step through a cycle of three, and the stored status says what the next tap
// will do: 0 sorts by brand name ascending, 1 descending, and anything else goes back to an order
// by position.
void BrochurePriceSetterViewController::orderTableRowsByProduct()
{
    if (!productsPerBrandsSelected)
        return;
    switch (sortedByProductButtonStatus) {
    case 0:
        // Stored as well as applied, so that the order in force can be put on the rows again
        // without knowing which header set it.
        m_orderingInForce = [](QList<ProductRow> &rows) { Orderings::byBrandName(rows, Direction::ascending); };
        setSortImage(orderByBrandButton, sortAscendant);
        sortedByProductButtonStatus = 1;
        break;
    case 1:
        m_orderingInForce = [](QList<ProductRow> &rows) { Orderings::byBrandName(rows, Direction::descending); };
        setSortImage(orderByBrandButton, sortDescendant);
        sortedByProductButtonStatus = 2;
        break;
    default:
        m_orderingInForce = [](QList<ProductRow> &rows) { Orderings::byPosition(rows, Direction::descending); };
        setSortImage(orderByBrandButton, sortBoth);
        sortedByProductButtonStatus = 0;
        break;
    }
    // Sorting comes before the save and the reload, so both see the new order. As after the other
    // reloads of priceTable here, applyWithoutPriceState follows.
    m_orderingInForce(*productsPerBrandsSelected);
    serializeTemporalBrochure();
    priceTable->reloadData();
    applyWithoutPriceState();
    setSortImage(orderByFormatButton, sortBoth);
    setSortImage(orderByPrimaryPVPButton, sortBoth);
    setSortImage(orderBySecondaryPVPButton, sortBoth);
}

// The same cycle with a status of its own, comparing product names. From status 0, three taps give
// ascending names, descending names and then position order, while the status goes to 1, 2 and
// back to 0.
void BrochurePriceSetterViewController::orderTableRowsByFormatAction()
{
    if (!productsPerBrandsSelected)
        return;
    switch (sortByFormatButtonStatus) {
    case 0:
        m_orderingInForce = [](QList<ProductRow> &rows) { Orderings::byProductName(rows, Direction::ascending); };
        setSortImage(orderByFormatButton, sortAscendant);
        sortByFormatButtonStatus = 1;
        break;
    case 1:
        m_orderingInForce = [](QList<ProductRow> &rows) { Orderings::byProductName(rows, Direction::descending); };
        setSortImage(orderByFormatButton, sortDescendant);
        sortByFormatButtonStatus = 2;
        break;
    default:
        m_orderingInForce = [](QList<ProductRow> &rows) { Orderings::byPosition(rows, Direction::ascending); };
        setSortImage(orderByFormatButton, sortBoth);
        sortByFormatButtonStatus = 0;
        break;
    }
    m_orderingInForce(*productsPerBrandsSelected);
    serializeTemporalBrochure();
    priceTable->reloadData();
    applyWithoutPriceState();
    setSortImage(orderByBrandButton, sortBoth);
    setSortImage(orderByPrimaryPVPButton, sortBoth);
    setSortImage(orderBySecondaryPVPButton, sortBoth);
}

// Only two states here: status 0 sorts ascending and stores 1, status 1 sorts descending and
// stores 0. Unlike the name columns, it never goes back to the order by position.
void BrochurePriceSetterViewController::orderTableRowsByPVP()
{
    if (!productsPerBrandsSelected)
        return;
    const bool ascending = sortedByFirstPvp == 0;
    const Direction direction = ascending ? Direction::ascending : Direction::descending;
    // The direction is captured by value because the stored function outlives this call.
    m_orderingInForce = [direction](QList<ProductRow> &rows) { Orderings::byMainPrice(rows, direction); };
    setSortImage(orderByPrimaryPVPButton, ascending ? sortAscendant : sortDescendant);
    sortedByFirstPvp = ascending ? 1 : 0;
    m_orderingInForce(*productsPerBrandsSelected);
    serializeTemporalBrochure();
    priceTable->reloadData();
    applyWithoutPriceState();
    setSortImage(orderBySecondaryPVPButton, sortBoth);
}

// Keeps a status apart from the main price's, so sorting by one price does not turn round the
// direction of the other.
void BrochurePriceSetterViewController::orderTableRowsBySecondaryPVP()
{
    if (!productsPerBrandsSelected)
        return;
    const bool ascending = sortedBySecondaryPvp == 0;
    const Direction direction = ascending ? Direction::ascending : Direction::descending;
    m_orderingInForce = [direction](QList<ProductRow> &rows) { Orderings::bySecondaryPrice(rows, direction); };
    setSortImage(orderBySecondaryPVPButton, ascending ? sortAscendant : sortDescendant);
    sortedBySecondaryPvp = ascending ? 1 : 0;
    m_orderingInForce(*productsPerBrandsSelected);
    serializeTemporalBrochure();
    priceTable->reloadData();
    applyWithoutPriceState();
    setSortImage(orderByPrimaryPVPButton, sortBoth);
}

// --- Sorting the blackboard lines -------------------------------------------------------------

namespace {
// Shared by the three blackboard headers, with the sort passed in. With status 0, lines priced 5,
// 2 and 9 become 2, 5 and 9 and the status turns to 1; the next call gives 9, 5 and 2 and returns
// it to 0.
template <class Sort>
void sortLines(std::optional<QList<SaveBrochuresOrder::Menu::BlackboardProduct>> &lines, int &state, Sort sort,
               QString &image)
{
    const bool ascending = state == 0;
    // Without lines only the sort is skipped: the image and the status still change together, so
    // the header matches its status.
    if (lines)
        sort(*lines, ascending ? Direction::ascending : Direction::descending);
    image = ascending ? sortAscendant : sortDescendant;
    state = ascending ? 1 : 0;
}
}

// The tapped header takes the image that sortLines chose and the other two go back to neutral,
// since one column orders the lines at a time.
void BrochurePriceSetterViewController::orderTableRowsByProductBlackboard()
{
    QString image;
    sortLines(blackboardProducts, sortedByBlackboardProductButtonStatus, &Orderings::blackboardByName, image);
    blackboardProductTable->reloadData();
    setSortImage(headerProductBlackboadBtn, image);
    setSortImage(headerFormatBlackboadBtn, sortBoth);
    setSortImage(headerPriceBlackboadBtn, sortBoth);
}

void BrochurePriceSetterViewController::orderTableRowsByFormatBlackboard()
{
    QString image;
    sortLines(blackboardProducts, sortedByBlackboardFormatButtonStatus, &Orderings::blackboardByFormat, image);
    blackboardProductTable->reloadData();
    setSortImage(headerFormatBlackboadBtn, image);
    setSortImage(headerProductBlackboadBtn, sortBoth);
    setSortImage(headerPriceBlackboadBtn, sortBoth);
}

// Each blackboard column has its own status, so coming back to a column continues from the
// direction it had reached.
void BrochurePriceSetterViewController::orderTableRowsByPriceBlackboard()
{
    QString image;
    sortLines(blackboardProducts, sortedByBlackboardPriceButtonStatus, &Orderings::blackboardByPrice, image);
    blackboardProductTable->reloadData();
    setSortImage(headerPriceBlackboadBtn, image);
    setSortImage(headerProductBlackboadBtn, sortBoth);
    setSortImage(headerFormatBlackboadBtn, sortBoth);
}

// --- The buttons of a price row ----------------------------------------------------------------

void BrochurePriceSetterViewController::editVolume(int row)
{
    if (!productsPerBrandsSelected || row < 0 || row >= productsPerBrandsSelected->size())
        return;
    // A copy taken before the segue starts, so that it is in place when the next screen opens and
    // a later sort cannot change which product it means.
    productToEdit = productsPerBrandsSelected->at(row);
    performSegue(rawValue(SegueIdentifier::changeVolume), this);
}

// Writes the volume to the order first and then to the matching row, which is searched by product
// because sorting changes row numbers. True means both were updated. False can mean that the order
// refused, or that it took the volume but no row on screen matches.
bool BrochurePriceSetterViewController::updateVolume(std::optional<qint64> volume, const ProductRow &row)
{
    auto order = BrochureIntermediateData::shared();
    if (!order->setVolume(volume, row.productIdentifier, row.brandIdentifier))
        return false;
    if (!productsPerBrandsSelected)
        return false;
    for (ProductRow &shown : *productsPerBrandsSelected) {
        if (!shown.isSameProduct(row))
            continue;
        shown.volume = volume;
        serializeTemporalBrochure();
        priceTable->reloadData();
        applyWithoutPriceState();
        return true;
    }
    return false;
}

// Only asks the question; the removal happens later, in the callback. A row number outside the
// list is ignored.
void BrochurePriceSetterViewController::deleteProduct(int row)
{
    if (!productsPerBrandsSelected || row < 0 || row >= productsPerBrandsSelected->size())
        return;
    // Copied by value because the callback needs the product after this method has returned and
    // the rows may have moved.
    const ProductRow shown = productsPerBrandsSelected->at(row);
    // Ends editing first, so a price being typed is stored before the rows change.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    // The screen may be closed while the alert is open. The QPointer then turns null and the
    // answer is dropped.
    QPointer<BrochurePriceSetterViewController> self(this);
    AlertPresenter::shared().showAlert(
        this, QStringLiteral("Atención"),
        QStringLiteral("¿Desea borrar ") + shown.brandName + QStringLiteral(" - ") + shown.productName,
        QStringLiteral("No"), QStringLiteral("Sí"), {}, [self, shown](const AlertTap &tap) {
            if (!self || tap.buttonIndex != AlertPresenter::destructiveButtonIndex || !self->productsPerBrandsSelected)
                return;
            // The row is found again by its product: a sort may have moved it meanwhile.
            for (qsizetype index = 0; index < self->productsPerBrandsSelected->size(); ++index) {
                // A product asked about at row 2 and since sorted to row 5 is deleted at 5. If it
                // has gone from the list, the loop ends and nothing is deleted.
                if (self->productsPerBrandsSelected->at(index).isSameProduct(shown)) {
                    self->deleteProductConfirmed(int(index));
                    return;
                }
            }
        });
}

// Expects rows to be present and the row number to be valid; the callback in deleteProduct makes
// sure of both before calling.
void BrochurePriceSetterViewController::deleteProductConfirmed(int row)
{
    const ProductRow shown = productsPerBrandsSelected->at(row);
    auto order = BrochureIntermediateData::shared();
    // A highlighted product loses its highlight while it is still in the order, and the carousel
    // goes to position 0 before it is reloaded further down.
    if (order->isProductHighlighted(shown.productIdentifier, shown.brandIdentifier) == true) {
        order->updateHighlightedProducts(false, shown.productIdentifier, shown.brandIdentifier);
        moveCarouselTo(0, false);
    }
    if (!order->selectProduct(false, shown.productIdentifier, shown.brandIdentifier))
        return;
    // The row goes only after the order has let go of the product, so the table and the order
    // agree. The save, the reloads and the progress update come afterwards because they have to
    // reflect the shorter list.
    productsPerBrandsSelected->removeAt(row);
    serializeTemporalBrochure();
    priceTable->reloadData();
    applyWithoutPriceState();
    loadHighlightableElements();
    reloadCarousel();
    configureHighlightCarousel(false);
    updateBlackboardProgress();
}

// The button's tag is its row number, so tags must follow the order of productsPerBrandsSelected;
// a tag outside the list is ignored.
void BrochurePriceSetterViewController::toggleNewProduct(QPushButton *button)
{
    if (!button || !productsPerBrandsSelected)
        return;
    const int row = ViewTags::tag(button);
    if (row < 0 || row >= productsPerBrandsSelected->size())
        return;
    const ProductRow &shown = productsPerBrandsSelected->at(row);
    auto order = BrochureIntermediateData::shared();
    auto *selectable = qobject_cast<SelectableStateButton *>(button);
    const bool selected = selectable ? selectable->isSelected() : button->isChecked();
    // Asks for the opposite of what the button shows: an unselected button requests true. If the
    // order refuses, the method ends without saving.
    if (!order->setNewProductFlag(!selected, shown.productIdentifier, shown.brandIdentifier))
        return;
    // The flag is read back from the order, so the button shows what was stored and not what was
    // requested.
    if (const auto flag = order->newProductFlag(shown.productIdentifier, shown.brandIdentifier)) {
        if (selectable)
            selectable->setSelected(*flag);
    }
    serializeTemporalBrochure();
}
