// The price setter's rows: the two tables' rows, price entry, the header sorts, the
// volume, removal and new-product buttons of a row.
#include "brochure/prices/pricesetter/BrochurePriceSetterViewController.h"

#include "app/shared/EditFilters.h"
#include "app/shared/RoundedUITextField.h"
#include "app/shared/SharedStyle.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "core/AppFormatter.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/ViewTags.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

using Direction = PriceSetterOrderings::Direction;

namespace {
QString currency(double value)
{
    return AppFormatter::shared().currencyFormatter.string(value);
}

void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}
}

// --- Row counts and cells -------------------------------------------------------------------

int BrochurePriceSetterViewController::numberOfRowsInSection(TableView *table, int)
{
    const bool carouselHidden = !productsHighlightableCarousel || productsHighlightableCarousel->isHidden();
    const auto setBottomPadding = [this, carouselHidden] { blackBoardBottomPadding = carouselHidden ? 0 : 85; };
    int rows = 0;
    if (table == priceTable) {
        if (!productsPerBrandsSelected || productsPerBrandsSelected->isEmpty()) {
            blackboardProductHeight = 200;
            rows = 1;
        } else {
            if (!blackBoardHeightMutant)
                blackBoardHeightMutant = 200;
            blackboardProductHeight = *blackBoardHeightMutant;
            rows = int(productsPerBrandsSelected->size());
        }
    } else if (table == blackboardProductTable && blackboardProducts) {
        blackBoardHeightMutant = isLandscape && isLandscape() ? 250 : 310;
        blackboardProductHeight = *blackBoardHeightMutant;
        rows = blackboardProducts->isEmpty() ? 1 : int(blackboardProducts->size());
    } else if (table == blackboardProductTable) {
        const auto heightFor = [&carouselHidden](qsizetype offered) { return offered == 0 || carouselHidden ? 80 : 200; };
        if (typeFeature == FeatureType::product)
            blackBoardHeightMutant = heightFor(highlightableProducts ? highlightableProducts->size() : 0);
        else if (typeFeature == FeatureType::brand)
            blackBoardHeightMutant = heightFor(selectedBrands.size());
        blackboardProductHeight = blackBoardHeightMutant.value_or(0);
        setBottomPadding();
    } else {
        setBottomPadding();
    }
    applyBlackboardHeights();
    return rows;
}

int BrochurePriceSetterViewController::priceFieldTag(int row, bool secondColumn) const
{
    const int k = BrochureIntermediateData::shared()->selectedSecondPriceType() ? 2 : 1;
    return secondColumn ? 101 + 2 * row : 100 + k * row;
}

TableViewCell *BrochurePriceSetterViewController::cellForRowAt(TableView *table, const IndexPath &indexPath)
{
    const int r = indexPath.row;
    if (table == priceTable) {
        if (!productsPerBrandsSelected || productsPerBrandsSelected->isEmpty())
            return table->dequeueReusableCell(PriceSetterPlaceholders::withoutProducts, indexPath);
        auto *cell = qobject_cast<PriceSetterTableViewCell *>(
            table->dequeueReusableCell(PriceSetterTableViewCell::reuseIdentifier(), indexPath));
        if (!cell || r < 0 || r >= productsPerBrandsSelected->size())
            return cell;
        const ProductRow &row = productsPerBrandsSelected->at(r);
        const auto order = BrochureIntermediateData::shared();
        cell->setPriceRecommendationAlpha(row.brandIdentifier >= 0 ? 1.0 : 0.0);
        ViewTags::setTag(cell, r);
        cell->delegate = this;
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
        if (order->selectedSecondPriceType() && isSecondaryPriceAllowed.value_or(false)) {
            cell->retailSecondaryPriceTextField->setText(row.secondaryPrice ? currency(*row.secondaryPrice) : QString());
            ViewTags::setTag(cell->retailSecondaryPriceTextField, priceFieldTag(r, true));
            cell->retailSecondaryPriceTextField->show();
        } else {
            ViewTags::setTag(cell->retailSecondaryPriceTextField, 0);
            cell->retailSecondaryPriceTextField->hide();
        }
        cell->retailPrimaryPriceTextField->show();
        cell->newProductButton->setSelected(order->newProductFlag(row.productIdentifier, row.brandIdentifier) == true);

        // The customer's priority products are marked by their format, not by their brand.
        const bool priority = userPriorityProducts && userPriorityProducts->contains(row.productIdentifier);
        cell->productBrandPicosImage->setVisible(priority);
        const QColor colour = priority ? SharedStyle::highlightGreen() : QColor(Qt::white);
        setTextColour(cell->productBrandNameLabel, colour);
        setTextColour(cell->productTypeLabel, colour);
        if (withoutPriceSwitch && withoutPriceSwitch->isChecked()) {
            cell->retailPrimaryPriceTextField->hide();
            cell->retailSecondaryPriceTextField->hide();
        }
        return cell;
    }

    if (!blackboardProducts || blackboardProducts->isEmpty())
        return table->dequeueReusableCell(PriceSetterPlaceholders::withoutBlackboardProducts, indexPath);
    auto *cell = qobject_cast<BlackboardProductTableViewCell *>(
        table->dequeueReusableCell(BlackboardProductTableViewCell::reuseIdentifier(), indexPath));
    if (!cell || r < 0 || r >= blackboardProducts->size())
        return cell;
    const auto &line = blackboardProducts->at(r);
    ViewTags::setTag(cell, r);
    cell->delegate = this;
    cell->productLabel->setText(line.name);
    cell->formatLabel->setText(line.format.value_or(QString()));
    cell->priceLabel->setText(line.price ? currency(*line.price) : QString());
    ViewTags::setTag(cell->deleteProductButton, r);
    ViewTags::setTag(cell->editProductButton, r);
    return cell;
}

// --- Price entry ----------------------------------------------------------------------------

bool BrochurePriceSetterViewController::isPriceField(const QLineEdit *field) const
{
    return field && priceTable && priceTable->isAncestorOf(field) && ViewTags::tag(field) >= 100;
}

void BrochurePriceSetterViewController::textFieldDidBeginEditing(QLineEdit *field)
{
    FormKeyboardViewController::textFieldDidBeginEditing(field);
    if (!isPriceField(field))
        return;
    const AppFormatter &formatter = AppFormatter::shared();
    if (const auto value = formatter.currencyFormatter.number(field->text()))
        field->setText(formatter.numberFormatter.string(*value));
}

void BrochurePriceSetterViewController::textFieldDidEndEditing(QLineEdit *field)
{
    FormKeyboardViewController::textFieldDidEndEditing(field);
    if (!isPriceField(field) || !productsPerBrandsSelected)
        return;
    auto order = BrochureIntermediateData::shared();
    const int tag = ViewTags::tag(field);
    const int k = order->selectedSecondPriceType() ? 2 : 1;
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

    rebuildRowsKeepingOrder();
    serializeTemporalBrochure();
}

void BrochurePriceSetterViewController::rebuildRowsKeepingOrder()
{
    const QList<ProductRow> shown = productsPerBrandsSelected.value_or(QList<ProductRow>());
    QList<ProductRow> rebuilt = buildProductRows(brandsForRows());
    // The rebuilt rows take the places the table shows them in, then the ordering in
    // force is applied again: every field keeps leading, by its tag, to the product its
    // row shows.
    QList<ProductRow> arranged;
    for (const ProductRow &old : shown) {
        for (qsizetype index = 0; index < rebuilt.size(); ++index) {
            if (rebuilt.at(index).isSameProduct(old)) {
                arranged.append(rebuilt.takeAt(index));
                break;
            }
        }
    }
    arranged.append(rebuilt);
    if (m_orderingInForce)
        m_orderingInForce(arranged);
    productsPerBrandsSelected = arranged;

    bool sameOrder = arranged.size() == shown.size();
    for (qsizetype index = 0; sameOrder && index < arranged.size(); ++index)
        sameOrder = arranged.at(index).isSameProduct(shown.at(index));
    if (!sameOrder)
        reloadPriceTableKeepingFocus(shown);
}

void BrochurePriceSetterViewController::reloadPriceTableKeepingFocus(const QList<ProductRow> &shownInTable)
{
    if (m_reloadPending)
        return;
    m_reloadPending = true;
    // After the focus change that ended the edit: the field the person moved to gets the
    // focus back in its row's new place.
    QPointer<BrochurePriceSetterViewController> self(this);
    QTimer::singleShot(0, this, [self, shownInTable] {
        if (!self)
            return;
        self->m_reloadPending = false;
        std::optional<std::pair<ProductRow, bool>> focused;
        auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        if (self->isPriceField(field)) {
            for (TableViewCell *cell : self->priceTable->visibleCells()) {
                auto *row = qobject_cast<PriceSetterTableViewCell *>(cell);
                if (!row || (row->retailPrimaryPriceTextField != field && row->retailSecondaryPriceTextField != field))
                    continue;
                const int index = ViewTags::tag(row);
                if (index >= 0 && index < shownInTable.size())
                    focused = {shownInTable.at(index), row->retailSecondaryPriceTextField == field};
            }
        }
        self->priceTable->reloadData();
        self->applyWithoutPriceState();
        if (!focused)
            return;
        const QList<ProductRow> rows = self->productsPerBrandsSelected.value_or(QList<ProductRow>());
        for (qsizetype index = 0; index < rows.size(); ++index) {
            if (!rows.at(index).isSameProduct(focused->first))
                continue;
            // The row may have moved out of view, and only rows in view have cells.
            self->priceTable->scrollToRow({0, int(index)}, TableView::ScrollPosition::none, false);
            if (auto *cell = qobject_cast<PriceSetterTableViewCell *>(self->priceTable->cellForRowAt({0, int(index)}))) {
                QLineEdit *target = focused->second ? cell->retailSecondaryPriceTextField.data()
                                                    : cell->retailPrimaryPriceTextField.data();
                target->setFocus(Qt::OtherFocusReason);
            }
        }
    });
}

bool BrochurePriceSetterViewController::textFieldShouldReturn(QLineEdit *field)
{
    return Alerts::focusNextTextField(this, field);
}
