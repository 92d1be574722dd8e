/*
 * Shows the order's chosen products as table rows with editable prices, and writes what the person
 * changes back to the shared order. The rows in productsPerBrandsSelected are a working copy built
 * from the order: edits go to the order first, then the rows are rebuilt or adjusted and the
 * brochure is serialized. Cells, price fields and buttons carry tags derived from the row index,
 * and the handlers use them to find the row again, so a change in row order has to be followed by
 * a reload. The sort last chosen is kept and applied again after each price edit.
 */
#include "brochure/prices/pricesetter/PriceSetterPriceTable.h"

#include "app/kit/EditFilters.h"
#include "app/kit/RoundedUITextField.h"
#include "app/kit/SharedStyle.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/flow/menu/SerializeAutoSave.h"
#include "brochure/prices/pricesetter/PriceSetterSettings.h"
#include "core/base/AppFormatter.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/ViewTags.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using Direction = PriceSetterOrderings::Direction;
namespace Orderings = PriceSetterOrderings;
namespace SortImages = PriceSetterSortImages;

namespace {
QString currency(double value)
{
    return AppFormatter::shared().currencyFormatter.string(value);
}
}

PriceSetterPriceTable::PriceSetterPriceTable(const PriceSetterSettings &settings, QObject *parent)
    : QObject(parent), m_settings(settings)
{
}

// Has to run before the other methods that touch the table or the sort buttons, since they use
// these pointers unchecked. It should run once: a second call would connect the buttons again, and
// one click would then advance the sort twice.
void PriceSetterPriceTable::attach(const Views &views)
{
    m_screen = views.screen;
    m_table = views.priceTable;
    m_byBrand = views.orderByBrandButton;
    m_byFormat = views.orderByFormatButton;
    m_byPrimary = views.orderByPrimaryPVPButton;
    m_bySecondary = views.orderBySecondaryPVPButton;
    m_withoutPriceSwitch = views.withoutPriceSwitch;
    for (QPushButton *button : {m_byBrand.data(), m_byFormat.data(), m_byPrimary.data(), m_bySecondary.data()})
        SortImages::show(button, SortImages::both);
    connect(m_byBrand, &QPushButton::clicked, this, [this] { orderTableRowsByProduct(); });
    connect(m_byFormat, &QPushButton::clicked, this, [this] { orderTableRowsByFormatAction(); });
    connect(m_byPrimary, &QPushButton::clicked, this, [this] { orderTableRowsByPVP(); });
    connect(m_bySecondary, &QPushButton::clicked, this, [this] { orderTableRowsBySecondaryPVP(); });
    m_table->dataSource = this;
}

// --- Rows ------------------------------------------------------------------------------------

QList<Product> PriceSetterPriceTable::brandsForRows() const
{
    QList<Product> brands;
    const auto order = BrochureIntermediateData::shared();
    for (const Product &brand : order->selectedProducts()) {
        // Only brands with the same applicationFather as the order type are shown. While the
        // settings have no order type, no brand passes and the table has no products.
        if (m_settings.orderType && brand.applicationFather == m_settings.orderType->applicationFather)
            brands.append(brand);
    }
    return brands;
}

QList<PriceSetterPriceTable::ProductRow> PriceSetterPriceTable::buildProductRows(const QList<Product> &brands) const
{
    return buildPriceSetterRows(*BrochureIntermediateData::shared(), brands, secondPriceType);
}

void PriceSetterPriceTable::showRows(std::optional<PriceType> secondPrice)
{
    // Set before the rows are built, because buildProductRows reads it for their secondary price.
    secondPriceType = secondPrice;
    const bool orderHasSecondPrice = BrochureIntermediateData::shared()->selectedSecondPriceType().has_value();
    // The order decides first whether the button shows; the switch below can still hide it. A
    // missing secondPrice is read as main, which hides the button even when the order has a second
    // price type.
    m_bySecondary->setHidden(!orderHasSecondPrice);
    switch (secondPriceType.value_or(PriceType::main)) {
    case PriceType::terrace:
        m_bySecondary->setText(QStringLiteral("Terraza Rec"));
        break;
    case PriceType::table:
        m_bySecondary->setText(QStringLiteral("Mesa Rec"));
        break;
    case PriceType::night:
        m_bySecondary->setText(QStringLiteral("Noche Rec"));
        break;
    case PriceType::main:
        m_bySecondary->hide();
        break;
    }
    // Replaces the rows only; cells already on screen keep their content until the table is
    // reloaded.
    productsPerBrandsSelected = buildProductRows(brandsForRows());
}

int PriceSetterPriceTable::priceFieldTag(int row, bool secondColumn) const
{
    // With a second price type each row takes two tags: row 3 has 106 for the main price and 107
    // for the secondary. With one price type the tags are consecutive and row 3 has 103.
    // textFieldDidEndEditing reverses this sum, so the two must change together.
    const int k = BrochureIntermediateData::shared()->selectedSecondPriceType() ? 2 : 1;
    return secondColumn ? 101 + 2 * row : 100 + k * row;
}

bool PriceSetterPriceTable::withoutPrices() const
{
    return m_withoutPriceSwitch && m_withoutPriceSwitch->isChecked();
}

// Brings the sort buttons and the cells in view into line with the switch. Cells made later get
// the same state in cellForRowAt, and code that reloads the table calls this afterwards.
void PriceSetterPriceTable::applyWithoutPriceState()
{
    const bool on = withoutPrices();
    m_byPrimary->setHidden(on);
    // Turning the switch off must not bring back a button for a second price that does not exist.
    m_bySecondary->setHidden(on || !secondPriceType);
    if (!productsPerBrandsSelected || productsPerBrandsSelected->isEmpty())
        return;
    for (TableViewCell *cell : m_table->visibleCells()) {
        auto *row = qobject_cast<PriceSetterTableViewCell *>(cell);
        if (!row)
            continue;
        row->retailPrimaryPriceTextField->setHidden(on);
        // The field needs both a second price type and the settings' permission; a permission that
        // is not set counts as refused.
        const bool secondShown = secondPriceType && m_settings.isSecondaryPriceAllowed.value_or(false);
        row->retailSecondaryPriceTextField->setHidden(on || !secondShown);
    }
}

// --- Table data source ------------------------------------------------------------------------

int PriceSetterPriceTable::numberOfRowsInSection(TableView *, int)
{
    const bool hasRows = productsPerBrandsSelected && !productsPerBrandsSelected->isEmpty();
    // Goes out each time the table asks for its row count, so listeners can receive the same value
    // many times over.
    emit rowsCounted(hasRows);
    // An empty list still counts one row, which cellForRowAt fills with the placeholder cell.
    return hasRows ? int(productsPerBrandsSelected->size()) : 1;
}

TableViewCell *PriceSetterPriceTable::cellForRowAt(TableView *table, const IndexPath &indexPath)
{
    const int r = indexPath.row;
    if (!productsPerBrandsSelected || productsPerBrandsSelected->isEmpty())
        return table->dequeueReusableCell(PriceSetterPlaceholders::withoutProducts, indexPath);
    auto *cell = qobject_cast<PriceSetterTableViewCell *>(
        table->dequeueReusableCell(PriceSetterTableViewCell::reuseIdentifier(), indexPath));
    if (!cell || r < 0 || r >= productsPerBrandsSelected->size())
        return cell;
    const ProductRow &row = productsPerBrandsSelected->at(r);
    const auto order = BrochureIntermediateData::shared();
    // Rows with a negative brand identifier get alpha 0, which makes the price recommendation
    // fully transparent.
    cell->setPriceRecommendationAlpha(row.brandIdentifier >= 0 ? 1.0 : 0.0);
    // The tag is the row's index in productsPerBrandsSelected at this moment;
    // reloadPriceTableKeepingFocus uses it to tell which product a focused cell shows.
    ViewTags::setTag(cell, r);
    cell->delegate = this;
    // toggleNewProduct receives only the button and finds its row by this tag.
    ViewTags::setTag(cell->newProductButton, r);
    cell->productBrandNameLabel->setText(row.brandName);
    cell->productTypeLabel->setText(row.productName);
    cell->editVolumeButton->setHidden(!row.isVolumeEditable);
    cell->editVolumeButton->setSelected(row.volume.has_value());
    if (row.isVolumeEditable && row.volume)
        cell->formatCustomVolumeLabel->setText(QString::number(*row.volume) + QStringLiteral(" cl"));
    cell->formatCustomVolumeLabel->setHidden(!row.volume);

    for (RoundedUITextField *field : {cell->retailPrimaryPriceTextField.data(), cell->retailSecondaryPriceTextField.data()}) {
        if (field->property("priceSetterField").toBool())
            continue;
        // Wired once per cell: cells are reused.
        field->setProperty("priceSetterField", true);
        field->setShouldChangeText(EditFilters::numericCheck(&EditFilters::parseDoubleWithFormatter));
        connect(field, &QLineEdit::returnPressed, this, [this, field] { textFieldShouldReturn(field); });
    }
    cell->retailPrimaryPriceTextField->setText(currency(row.mainPrice));
    ViewTags::setTag(cell->retailPrimaryPriceTextField, priceFieldTag(r, false));
    if (order->selectedSecondPriceType() && m_settings.isSecondaryPriceAllowed.value_or(false)) {
        cell->retailSecondaryPriceTextField->setText(row.secondaryPrice ? currency(*row.secondaryPrice) : QString());
        ViewTags::setTag(cell->retailSecondaryPriceTextField, priceFieldTag(r, true));
        cell->retailSecondaryPriceTextField->show();
    } else {
        // A reused cell may still carry a price tag from an earlier row. Tag 0 is below 100, so
        // isPriceField no longer takes the hidden field for a price.
        ViewTags::setTag(cell->retailSecondaryPriceTextField, 0);
        cell->retailSecondaryPriceTextField->hide();
    }
    cell->retailPrimaryPriceTextField->show();
    // The flag is optional: a product without one compares unequal to true and shows as not new.
    cell->newProductButton->setSelected(order->newProductFlag(row.productIdentifier, row.brandIdentifier) == true);

    // The customer's priority products are marked by their format, not by their brand.
    const bool priority = m_settings.userPriorityProducts && m_settings.userPriorityProducts->contains(row.productIdentifier);
    cell->productBrandPicosImage->setVisible(priority);
    const QColor colour = priority ? SharedStyle::highlightGreen() : QColor(Qt::white);
    setPriceSetterTextColour(cell->productBrandNameLabel, colour);
    setPriceSetterTextColour(cell->productTypeLabel, colour);
    // Has to follow the show() calls above, which would otherwise bring the fields back while the
    // switch is on.
    if (withoutPrices()) {
        cell->retailPrimaryPriceTextField->hide();
        cell->retailSecondaryPriceTextField->hide();
    }
    return cell;
}

// --- Price entry ----------------------------------------------------------------------------

bool PriceSetterPriceTable::isPriceField(const QLineEdit *field) const
{
    // Price tags start at 100, so a lower tag means some other field. The ancestor check keeps out
    // fields elsewhere on the screen whose tags happen to be as high.
    return field && m_table && m_table->isAncestorOf(field) && ViewTags::tag(field) >= 100;
}

// Turns the money text into a plain number for typing. Text the currency formatter cannot read is
// left as it stands; textFieldDidEndEditing makes the way back to money.
void PriceSetterPriceTable::textFieldDidBeginEditing(QLineEdit *field)
{
    if (!isPriceField(field))
        return;
    const AppFormatter &formatter = AppFormatter::shared();
    if (const auto value = formatter.currencyFormatter.number(field->text()))
        field->setText(formatter.numberFormatter.string(*value));
}

void PriceSetterPriceTable::textFieldDidEndEditing(QLineEdit *field)
{
    if (!isPriceField(field) || !productsPerBrandsSelected)
        return;
    auto order = BrochureIntermediateData::shared();
    const int tag = ViewTags::tag(field);
    const int k = order->selectedSecondPriceType() ? 2 : 1;
    // Integer division joins both fields of a pair: with k = 2, tags 110 and 111 both give row 5,
    // and the odd remainder of 111 marks the second column. With k = 1, tag 105 gives row 5 and
    // there is no second column.
    const int r = (tag - 100) / k;
    if (r < 0 || r >= productsPerBrandsSelected->size())
        return;
    const ProductRow row = productsPerBrandsSelected->at(r);
    const bool secondColumn = k == 2 && (tag - 100) % 2 == 1;
    const std::optional<PriceType> column = secondColumn ? secondPriceType : std::optional<PriceType>(PriceType::main);

    const AppFormatter &formatter = AppFormatter::shared();
    std::optional<double> value = formatter.numberFormatter.number(field->text());
    // A field left without being edited still shows its stored price as money.
    if (!value)
        value = formatter.currencyFormatter.number(field->text());
    if (value && column && order->setPrice(*value, *column, row.productIdentifier, row.brandIdentifier))
        field->setText(currency(*value));
    else
        field->setText(currency(0));

    // Runs after setPrice because the rows are built afresh from the order and so pick up the new
    // price, which may also move the row under a price sort.
    rebuildRowsKeepingOrder();
    serializeTemporalBrochure();
}

void PriceSetterPriceTable::rebuildRowsKeepingOrder()
{
    // A copy of the order the cells are showing; the member is overwritten below, while this is
    // still needed for comparing and for finding the focused row.
    const QList<ProductRow> shown = productsPerBrandsSelected.value_or(QList<ProductRow>());
    QList<ProductRow> rebuilt = buildProductRows(brandsForRows());
    // The rebuilt rows take the places the table shows them in, then the ordering in
    // force is applied again: every field keeps leading, by its tag, to the product its
    // row shows.
    QList<ProductRow> arranged;
    // Shown A, B, C and rebuilt C, D, A, B give A, B, C, with D left over and appended at the end.
    // Shown rows that the order no longer has find no match and drop out. Taking each match out of
    // rebuilt keeps it from being placed twice.
    for (const ProductRow &old : shown) {
        for (qsizetype index = 0; index < rebuilt.size(); ++index) {
            if (rebuilt.at(index).isSameProduct(old)) {
                arranged.append(rebuilt.takeAt(index));
                break;
            }
        }
    }
    arranged.append(rebuilt);
    // Until a sort has been chosen there is none to apply, and the arranged order stands.
    if (m_orderingInForce)
        m_orderingInForce(arranged);
    productsPerBrandsSelected = arranged;

    // When every product keeps its place the tags are still right, so the table is left alone and
    // the person's typing and focus are not disturbed.
    bool sameOrder = arranged.size() == shown.size();
    for (qsizetype index = 0; sameOrder && index < arranged.size(); ++index)
        sameOrder = arranged.at(index).isSameProduct(shown.at(index));
    if (!sameOrder)
        reloadPriceTableKeepingFocus(shown);
}

void PriceSetterPriceTable::reloadPriceTableKeepingFocus(const QList<ProductRow> &shownInTable)
{
    // A call while a reload is waiting can be dropped, since the waiting one reads
    // productsPerBrandsSelected when it runs and so shows the latest order.
    if (m_reloadPending)
        return;
    m_reloadPending = true;
    // After the focus change that ended the edit: the field the person moved to gets the
    // focus back in its row's new place.
    QPointer<PriceSetterPriceTable> self(this);
    QTimer::singleShot(0, this, [self, shownInTable] {
        if (!self || !self->m_table)
            return;
        // Cleared before reloadData, so that if the reload itself ends an edit, a further reload
        // can be queued.
        self->m_reloadPending = false;
        std::optional<std::pair<ProductRow, bool>> focused;
        auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        // The focused field has to be identified before the reload, which may hand its cell to
        // another row. What is remembered is the product and the column, because the index is
        // about to change.
        if (self->isPriceField(field)) {
            for (TableViewCell *cell : self->m_table->visibleCells()) {
                auto *row = qobject_cast<PriceSetterTableViewCell *>(cell);
                if (!row || (row->retailPrimaryPriceTextField != field && row->retailSecondaryPriceTextField != field))
                    continue;
                const int index = ViewTags::tag(row);
                // The cell's tag refers to the order before the rebuild, so it is looked up in
                // shownInTable; productsPerBrandsSelected could already hold another product at
                // that index.
                if (index >= 0 && index < shownInTable.size())
                    focused = {shownInTable.at(index), row->retailSecondaryPriceTextField == field};
            }
        }
        self->m_table->reloadData();
        self->applyWithoutPriceState();
        if (!focused)
            return;
        const QList<ProductRow> rows = self->productsPerBrandsSelected.value_or(QList<ProductRow>());
        for (qsizetype index = 0; index < rows.size(); ++index) {
            // If the product is no longer among the rows, none matches and the focus is not set
            // again.
            if (!rows.at(index).isSameProduct(focused->first))
                continue;
            // The row may have moved out of view, and only rows in view have cells.
            self->m_table->scrollToRow({0, int(index)}, TableView::ScrollPosition::none, false);
            if (auto *cell = qobject_cast<PriceSetterTableViewCell *>(self->m_table->cellForRowAt({0, int(index)}))) {
                QLineEdit *target = focused->second ? cell->retailSecondaryPriceTextField.data()
                                                    : cell->retailPrimaryPriceTextField.data();
                target->setFocus(Qt::OtherFocusReason);
            }
        }
    });
}

bool PriceSetterPriceTable::textFieldShouldReturn(QLineEdit *field)
{
    return Alerts::focusNextTextField(m_screen, field);
}

// --- Sorting ----------------------------------------------------------------------------------

void PriceSetterPriceTable::sortBy(RowOrdering ordering)
{
    // Kept beyond this call so that rebuildRowsKeepingOrder can repeat it after a price edit.
    // Callers check that productsPerBrandsSelected has a value, as it is dereferenced here without
    // a test.
    m_orderingInForce = std::move(ordering);
    m_orderingInForce(*productsPerBrandsSelected);
    serializeTemporalBrochure();
    m_table->reloadData();
    applyWithoutPriceState();
}

void PriceSetterPriceTable::orderTableRowsByProduct()
{
    if (!productsPerBrandsSelected)
        return;
    // The status holds the step the next press takes: 0 sorts by name ascending, 1 descending, and
    // anything else returns to position order and starts the cycle again.
    switch (sortedByProductButtonStatus) {
    case 0:
        sortBy([](QList<ProductRow> &rows) { Orderings::byBrandName(rows, Direction::ascending); });
        SortImages::show(m_byBrand, SortImages::ascendant);
        sortedByProductButtonStatus = 1;
        break;
    case 1:
        sortBy([](QList<ProductRow> &rows) { Orderings::byBrandName(rows, Direction::descending); });
        SortImages::show(m_byBrand, SortImages::descendant);
        sortedByProductButtonStatus = 2;
        break;
    default:
        sortBy([](QList<ProductRow> &rows) { Orderings::byPosition(rows, Direction::descending); });
        SortImages::show(m_byBrand, SortImages::both);
        sortedByProductButtonStatus = 0;
        break;
    }
    SortImages::show(m_byFormat, SortImages::both);
    SortImages::show(m_byPrimary, SortImages::both);
    SortImages::show(m_bySecondary, SortImages::both);
}

void PriceSetterPriceTable::orderTableRowsByFormatAction()
{
    if (!productsPerBrandsSelected)
        return;
    switch (sortByFormatButtonStatus) {
    case 0:
        sortBy([](QList<ProductRow> &rows) { Orderings::byProductName(rows, Direction::ascending); });
        SortImages::show(m_byFormat, SortImages::ascendant);
        sortByFormatButtonStatus = 1;
        break;
    case 1:
        sortBy([](QList<ProductRow> &rows) { Orderings::byProductName(rows, Direction::descending); });
        SortImages::show(m_byFormat, SortImages::descendant);
        sortByFormatButtonStatus = 2;
        break;
    // The third press returns to position order, ascending for this column, whereas the brand
    // column returns to it descending.
    default:
        sortBy([](QList<ProductRow> &rows) { Orderings::byPosition(rows, Direction::ascending); });
        SortImages::show(m_byFormat, SortImages::both);
        sortByFormatButtonStatus = 0;
        break;
    }
    SortImages::show(m_byBrand, SortImages::both);
    SortImages::show(m_byPrimary, SortImages::both);
    SortImages::show(m_bySecondary, SortImages::both);
}

void PriceSetterPriceTable::orderTableRowsByPVP()
{
    if (!productsPerBrandsSelected)
        return;
    // The price columns alternate between two states, ascending from 0 and descending otherwise,
    // with no press that returns to position order.
    const bool ascending = sortedByFirstPvp == 0;
    const Direction direction = ascending ? Direction::ascending : Direction::descending;
    // The direction is captured by value, since the function is stored and runs again long after
    // this local variable has gone.
    sortBy([direction](QList<ProductRow> &rows) { Orderings::byMainPrice(rows, direction); });
    SortImages::show(m_byPrimary, ascending ? SortImages::ascendant : SortImages::descendant);
    sortedByFirstPvp = ascending ? 1 : 0;
    SortImages::show(m_bySecondary, SortImages::both);
}

void PriceSetterPriceTable::orderTableRowsBySecondaryPVP()
{
    if (!productsPerBrandsSelected)
        return;
    // This column keeps its own state, so pressing it does not change the direction the main price
    // takes next.
    const bool ascending = sortedBySecondaryPvp == 0;
    const Direction direction = ascending ? Direction::ascending : Direction::descending;
    sortBy([direction](QList<ProductRow> &rows) { Orderings::bySecondaryPrice(rows, direction); });
    SortImages::show(m_bySecondary, ascending ? SortImages::ascendant : SortImages::descendant);
    sortedBySecondaryPvp = ascending ? 1 : 0;
    SortImages::show(m_byPrimary, SortImages::both);
}

// --- The buttons of a row ----------------------------------------------------------------------

void PriceSetterPriceTable::editVolume(int row)
{
    if (!productsPerBrandsSelected || row < 0 || row >= productsPerBrandsSelected->size())
        return;
    // A copy, set before the signal so that listeners find the row to edit, and still valid if the
    // rows are sorted or rebuilt meanwhile.
    productToEdit = productsPerBrandsSelected->at(row);
    emit volumeEditRequested();
}

bool PriceSetterPriceTable::updateVolume(std::optional<qint64> volume, const ProductRow &row)
{
    auto order = BrochureIntermediateData::shared();
    // The order is changed first, and a refusal leaves the row as it was. True is returned only
    // when a shown row was updated too, so false can also mean that the product is not in the
    // table.
    if (!order->setVolume(volume, row.productIdentifier, row.brandIdentifier))
        return false;
    if (!productsPerBrandsSelected)
        return false;
    for (ProductRow &shown : *productsPerBrandsSelected) {
        if (!shown.isSameProduct(row))
            continue;
        // The loop variable is a reference, so this changes the stored row itself; an empty volume
        // removes the custom one and the reload hides its label.
        shown.volume = volume;
        serializeTemporalBrochure();
        m_table->reloadData();
        applyWithoutPriceState();
        return true;
    }
    return false;
}

void PriceSetterPriceTable::deleteProduct(int row)
{
    if (!productsPerBrandsSelected || row < 0 || row >= productsPerBrandsSelected->size())
        return;
    // A copy taken before the focus is cleared: ending an edit can rebuild the rows and put
    // another product at this index, and the question must name the one whose button was pressed.
    const ProductRow shown = productsPerBrandsSelected->at(row);
    // Ends editing first, so a price being typed is stored before the rows change.
    if (QWidget *focused = QApplication::focusWidget(); focused && m_screen && m_screen->isAncestorOf(focused))
        focused->clearFocus();
    QPointer<PriceSetterPriceTable> self(this);
    AlertPresenter::shared().showAlert(
        m_screen, QStringLiteral("Atención"),
        QStringLiteral("¿Desea borrar ") + shown.brandName + QStringLiteral(" - ") + shown.productName,
        QStringLiteral("No"), QStringLiteral("Sí"), {}, [self, shown](const AlertTap &tap) {
            // "Sí" is the alert's destructive button; other answers leave the product in place.
            // The rows are tested again because they may have been reset while the alert was open.
            if (!self || tap.buttonIndex != AlertPresenter::destructiveButtonIndex || !self->productsPerBrandsSelected)
                return;
            // The row is found again by its product: a sort may have moved it meanwhile.
            for (qsizetype index = 0; index < self->productsPerBrandsSelected->size(); ++index) {
                if (self->productsPerBrandsSelected->at(index).isSameProduct(shown)) {
                    self->deleteProductConfirmed(int(index));
                    return;
                }
            }
        });
}

void PriceSetterPriceTable::deleteProductConfirmed(int row)
{
    // Copied because removeAt below takes the row out of the list. The index must be valid;
    // deleteProduct makes sure by looking it up just before the call.
    const ProductRow shown = productsPerBrandsSelected->at(row);
    auto order = BrochureIntermediateData::shared();
    // The highlight is taken off while the product is still selected, and the signal goes out at
    // once, before the row leaves the table.
    if (order->isProductHighlighted(shown.productIdentifier, shown.brandIdentifier) == true) {
        order->updateHighlightedProducts(false, shown.productIdentifier, shown.brandIdentifier);
        emit highlightedProductRemoved();
    }
    if (!order->selectProduct(false, shown.productIdentifier, shown.brandIdentifier))
        return;
    productsPerBrandsSelected->removeAt(row);
    serializeTemporalBrochure();
    // Removing row 2 makes the old row 3 the new row 2, so the cells need the reload to receive
    // matching tags; otherwise a later edit would reach the wrong product.
    m_table->reloadData();
    applyWithoutPriceState();
    // Sent last, so that listeners find the order, the rows and the table already without the
    // product.
    emit productRemoved();
}

void PriceSetterPriceTable::showPriceRecommendation(int row)
{
    if (!productsPerBrandsSelected || row < 0 || row >= productsPerBrandsSelected->size())
        return;
    // Only the product identifier goes out; the place and the request for prices are dealt with by
    // whoever receives the signal.
    emit priceGuidanceRequested(productsPerBrandsSelected->at(row).productIdentifier);
}

void PriceSetterPriceTable::toggleNewProduct(QPushButton *button)
{
    if (!button || !productsPerBrandsSelected)
        return;
    const int row = ViewTags::tag(button);
    if (row < 0 || row >= productsPerBrandsSelected->size())
        return;
    const ProductRow &shown = productsPerBrandsSelected->at(row);
    auto order = BrochureIntermediateData::shared();
    auto *selectable = qobject_cast<SelectableStateButton *>(button);
    // A SelectableStateButton keeps a selected state of its own, while a plain QPushButton is read
    // by its checked state.
    const bool selected = selectable ? selectable->isSelected() : button->isChecked();
    // The new flag is the opposite of what the button shows. When the order refuses it, the button
    // stays as it is and nothing is serialized.
    if (!order->setNewProductFlag(!selected, shown.productIdentifier, shown.brandIdentifier))
        return;
    // Read back from the order, so the button shows what was stored and not what was asked for.
    if (const auto flag = order->newProductFlag(shown.productIdentifier, shown.brandIdentifier)) {
        if (selectable)
            selectable->setSelected(*flag);
    }
    serializeTemporalBrochure();
}
