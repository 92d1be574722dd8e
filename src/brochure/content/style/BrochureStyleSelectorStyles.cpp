// The style carousel, the cover logos and the moves of every choice of the style step
// between its controls and the order.
#include "brochure/content/style/BrochureStyleSelectorViewController.h"

#include "app/shared/SharedImages.h"
#include "brochure/content/style/ContentViews.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "core/AppSingleton.h"

#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The value at a picker's chosen row, or none when the picker has no row or the list is
// shorter (the lists and the pickers are filled from the same catalogue).
std::optional<qint64> valueAtSelectedRow(const QList<qint64> &values, const PickerView *picker)
{
    // A null picker is read as row -1, so it takes the same way out as a picker without rows.
    const int row = picker ? picker->selectedRowInComponent(0) : -1;
    if (row < 0 || row >= values.size())
        return std::nullopt;
    return values.at(row);
}
}

// --- derived values ----------------------------------------------------------------

std::optional<Brochures::Style> BrochureStyleSelectorViewController::currentStyle() const
{
    // A negative index stands for no style. Any other index goes straight into at(), so
    // currentStyleIndex must answer only with positions inside brochureStyles.
    const int index = currentStyleIndex();
    if (index < 0)
        return std::nullopt;
    return brochureStyles->at(index);
}

// --- restore and save --------------------------------------------------------------

void BrochureStyleSelectorViewController::restoreSelectionsFromOrder()
{
    // The steps run from what others depend on to what depends on them: the style decides which
    // logos are offered, so the logo pickers are reloaded before their rows are restored, and the
    // QR type is settled before the quantities under it.
    const auto order = BrochureIntermediateData::shared();
    // 1. The style.
    const auto held = isSectionStyleDigital ? order->selectedStyleDigital() : order->selectedStyle();
    // Index 0 is also the fallback: with no held style, or one that the list does not contain, the
    // carousel goes to its first item.
    int styleIndex = 0;
    if (held && brochureStyles) {
        for (int index = 0; index < brochureStyles->size(); ++index) {
            if (brochureStyles->at(index).id == *held) {
                styleIndex = index;
                break;
            }
        }
    }
    detailedCarousel->scrollToItemAtIndex(styleIndex, false);
    // The logo pickers offer the logos of the style now shown.
    coverLogos->reloadPickers();

    // 2. The cover logos.
    if (!isSectionStyleDigital)
        coverLogos->restoreFromOrder(*order);

    // 3. The brand QR code.
    const QList<Brochures::BrandQr> &qrs = qrSection->brandQrs;
    // -1 covers an order without a code, and the carousels are then left where they are while the
    // label takes the name of the first code.
    const int qrIndex = order->selectedBrandQr() ? qrSection->indexOfQr(*order->selectedBrandQr()) : -1;
    if (qrIndex >= 0) {
        brandQrCarousel->scrollToItemAtIndex(qrIndex, false);
        brandQrTacoCarousel->scrollToItemAtIndex(qrIndex, false);
        brandQrMetaCarousel->scrollToItemAtIndex(qrIndex, false);
        brandQrCarouselLabel->setText(qrs.at(qrIndex).name);
    } else if (!qrs.isEmpty()) {
        brandQrCarouselLabel->setText(qrs.first().name);
    } else {
        brandQrCarouselLabel->clear();
    }

    // 4. The QR type.
    const QList<Brochures::BrandQrType> &types = qrSection->brandQrTypes;
    // The row is looked up by id, because the order holds an id and the position of a type depends
    // on which types are offered. It stays -1 when the held type is not among them.
    int typeRow = -1;
    if (const auto type = order->selectedBrandQrType()) {
        for (int index = 0; index < types.size(); ++index) {
            if (types.at(index).id == *type) {
                typeRow = index;
                break;
            }
        }
    }
    if (typeRow >= 0) {
        brandQrTypePicker->selectRow(typeRow, 0);
        // The section is switched by a direct call, so its carousel and quantity rows follow even
        // if selectRow does not report the new row.
        updateBrandQrSection(types.at(typeRow).id);
    } else if (!types.isEmpty()) {
        brandQrTypePicker->selectRow(0, 0);
        updateBrandQrSection(types.first().id);
    } else {
        updateBrandQrSection(std::nullopt);
    }

    // 5. The QR quantities.
    using Row = BrandQrSection::QuantityRow;
    // A quantity is restored by its value, not by a stored row: with the values 10, 20 and 50 and
    // a held 20, indexOf gives 1 and row 1 is selected. A value that is not in the list leaves the
    // picker as it stands.
    auto restoreQuantity = [this](Row row, const std::optional<qint64> &quantity, PickerView *picker) {
        const std::optional<Brochures::BrandQrSubtype> &subtype = qrSection->subtype(row);
        if (!subtype || !quantity)
            return;
        const qsizetype index = subtype->values.indexOf(*quantity);
        if (index >= 0)
            picker->selectRow(int(index), 0);
    };
    restoreQuantity(Row::mesa, order->selectedQuantityQr, brandQrQuantityTablePicker);
    restoreQuantity(Row::puerta, order->selectedQuantityQrCircular, brandQrQuantityDoorPicker);
    restoreQuantity(Row::taco, order->selectedQuantityQrTaco, brandQrQuantityTacoPicker);
    restoreQuantity(Row::meta, order->selectedQuantityQrMeta, brandQrQuantityMetaPicker);

    // 6. The numbers.
    quantities->restoreFromOrder(*order);

    // 7. The attributes.
    if (!attributes->attributesForCurrentStyle().isEmpty() && order->valuesMenuStyleAttributes &&
        !order->valuesMenuStyleAttributes->isEmpty())
        attributes->reloadData();
}

// Writes the controls back in the form that restoreSelectionsFromOrder reads. The paper and
// digital sections keep separate styles in the order, so each branch writes only its own.
void BrochureStyleSelectorViewController::saveSelectionsToOrderImpl()
{
    const auto order = BrochureIntermediateData::shared();
    const auto style = currentStyle();
    // Without a current style an empty identifier is passed on, so the order is told that there is
    // none.
    const std::optional<qint64> styleIdentifier = style ? std::optional<qint64>(style->id) : std::nullopt;

    if (!isSectionStyleDigital) {
        order->selectStyle(styleIdentifier);
        coverLogos->saveToOrder(*order, styleIdentifier);
        quantities->saveToOrder(*order);
        return;
    }

    order->selectStyleDigital(styleIdentifier);
    // A type picker or carousel without rows, or a type without the subtype its quantity
    // needs, stores nothing for that value rather than reading past a list.
    const std::optional<Brochures::BrandQrType> type = qrSection->chosenType();
    if (!type)
        return;
    order->selectBrandQrType(*type);
    using Row = BrandQrSection::QuantityRow;
    // Rows that do not belong to the chosen type are set to 0, so that a quantity chosen earlier
    // under another type does not stay in the order. A matching row gets the value at its picker's
    // row, and keeps its former value if there is none to read.
    auto quantity = [this, &type](Row row, const PickerView *picker, std::optional<qint64> &field) {
        if (type->id != Brochures::BrandQrType::supportTypeId(row)) {
            field = 0;
            return;
        }
        const std::optional<Brochures::BrandQrSubtype> &subtype = qrSection->subtype(row);
        if (!subtype)
            return;
        if (const auto value = valueAtSelectedRow(subtype->values, picker))
            field = *value;
    };
    quantity(Row::mesa, brandQrQuantityTablePicker, order->selectedQuantityQr);
    quantity(Row::puerta, brandQrQuantityDoorPicker, order->selectedQuantityQrCircular);
    quantity(Row::taco, brandQrQuantityTacoPicker, order->selectedQuantityQrTaco);
    quantity(Row::meta, brandQrQuantityMetaPicker, order->selectedQuantityQrMeta);

    CarouselView *carousel = qrSection->carouselForType(type->id);
    // A type without a carousel falls back to index 0, the first code. The range check below then
    // covers both an empty code list and a carousel that has no current item.
    const int qrIndex = carousel ? carousel->currentItemIndex() : 0;
    if (qrIndex >= 0 && qrIndex < qrSection->brandQrs.size())
        order->selectBrandQr(qrSection->brandQrs.at(qrIndex));
}

// --- the style carousel ------------------------------------------------------------

qreal BrochureStyleSelectorViewController::valueForOption(CarouselView *, CarouselOption option, qreal defaultValue)
{
    // The carousel argument is not looked at, so any carousel that asks here gets the same look.
    return ContentViews::carouselOption(option, defaultValue);
}

int BrochureStyleSelectorViewController::numberOfCarouselItems(CarouselView *carousel)
{
    if (carousel == detailedCarousel)
        return brochureStyles ? int(brochureStyles->size()) : 0;
    return 0;
}

// The size for a new carousel item. In a window wider than it is high both sides are divided by
// 1.8, so 360 by 540 becomes 200 by 300. Before initialSize is set the result is 1 by 1, and no
// side ever falls below 1.
QSize BrochureStyleSelectorViewController::styleItemSize() const
{
    QSize size = initialSize.value_or(QSize(1, 1));
    const QWidget *top = window();
    if (top && top->width() > top->height())
        size = QSize(qRound(size.width() / 1.8), qRound(size.height() / 1.8));
    return size.expandedTo(QSize(1, 1));
}

// Builds the item once and only refills it when the carousel hands it back. The picture and the
// mark are found again by their object names, so the names set here and those looked up below must
// stay the same.
QWidget *BrochureStyleSelectorViewController::makeCarouselItemView(CarouselView *carousel, int index, QWidget *reusing)
{
    if (carousel != detailedCarousel)
        return reusing;

    QWidget *item = reusing;
    if (!item) {
        const QSize size = styleItemSize();
        item = new QWidget;
        item->resize(size);
        auto *picture = new FittedPictureLabel(item);
        picture->setObjectName(QStringLiteral("styleImage"));
        auto *layout = new QVBoxLayout(item);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(picture);
        auto *mark = new QLabel(item);
        mark->setObjectName(QStringLiteral("preferredMark"));
        mark->setPixmap(SharedImages::named(QStringLiteral("preferente_big")));
        mark->setScaledContents(true);
        mark->setFixedSize(36, 36);
        // The mark's trailing edge lies 0.08 of the width inside the item's.
        mark->move(size.width() - int(0.08 * size.width()) - mark->width(), 0);
    }
    // An index outside the list still returns a valid widget, only without a new picture or mark
    // state.
    if (!brochureStyles || index < 0 || index >= brochureStyles->size())
        return item;
    const Brochures::Style &style = brochureStyles->at(index);
    // A style without an entry in isCoverStileList counts as showing its cover, so a shorter or
    // absent list gives the first image.
    const bool cover = isCoverStileList && index < isCoverStileList->size() ? isCoverStileList->at(index).isCover : true;
    if (auto *picture = item->findChild<FittedPictureLabel *>(QStringLiteral("styleImage")))
        ContentViews::loadImage(picture, cover ? style.firstImage : style.secondImage);
    if (auto *mark = item->findChild<QLabel *>(QStringLiteral("preferredMark"))) {
        // The place is worked out again from the present width, since a reused item may have been
        // resized since it was made. At a width of 200 the mark goes to 200 - 16 - 36 = 148.
        mark->move(item->width() - int(0.08 * item->width()) - mark->width(), 0);
        mark->setVisible(suitsSelectedBrand(style));
        // The mark and the picture share the same area, so the mark has to be on top to be seen.
        mark->raise();
    }
    return item;
}

// Fits the first style's picture into the miniature row's width and the carousel's height, keeping
// its proportions. A 600 by 800 picture has a = 0.75; in a 300 by 200 area r = 1.5, so the height
// stays 200 and the width becomes 150.
QSize BrochureStyleSelectorViewController::styleImageSize()
{
    qreal width = miniatureCollection ? miniatureCollection->width() : 0;
    qreal height = detailedCarousel ? detailedCarousel->height() : 0;
    if (brochureStyles && !brochureStyles->isEmpty() && width > 0 && height > 0) {
        // Only a cached picture is consulted. Until there is one, the whole area is the answer, so
        // the size can change once the picture has been loaded.
        if (const auto image = ContentViews::cachedImage(brochureStyles->first().firstImage);
            image && image->height() > 0 && image->width() > 0) {
            const qreal a = qreal(image->width()) / image->height();
            const qreal r = width / height;
            if (a < r)
                width = height * a;
            else if (a > r)
                height = width / a;
        }
    }
    return QSize(qMax(1, qRound(width)), qMax(1, qRound(height)));
}

void BrochureStyleSelectorViewController::currentItemDidChange(CarouselView *carousel)
{
    if (carousel == detailedCarousel)
        updateStyleCounter();
}

void BrochureStyleSelectorViewController::updateStyleCounter()
{
    // Done before the early return, so that scrolling is enabled even when no style is current.
    detailedCarousel->setScrollEnabled(true);
    const int index = currentStyleIndex();
    if (index < 0)
        return;
    // The index counts from 0 and the label from 1: index 2 of 12 styles reads "3/12".
    selectedAndTotalNumberOfStylesLabel->setText(QStringLiteral("%1/%2").arg(index + 1).arg(brochureStyles->size()));
    // A style that becomes current is turned back to its cover. This has to come before the reload
    // below, which picks the image by this flag.
    if (isCoverStileList && index < isCoverStileList->size())
        (*isCoverStileList)[index].isCover = true;
    detailedCarousel->reloadItemAtIndex(index, false);
}

void BrochureStyleSelectorViewController::updateLogoAndAttributeVisibility(CarouselView *carousel)
{
    if (carousel != detailedCarousel)
        return;
    coverLogos->hideLogoSelector();
    attributes->hideAttributeTable();
}

// Brings the logos and attributes in line with the style the carousel shows, as the counterpart of
// updateLogoAndAttributeVisibility, which hides both.
void BrochureStyleSelectorViewController::reloadBrandPickers(CarouselView *carousel)
{
    if (carousel != detailedCarousel)
        return;
    coverLogos->reloadPickers();
    if (coverLogos->bottleAndLogoTypeForCurrentStyle()) {
        // The call is queued, so the logo block appears only after this method has returned and
        // updateForCurrentStyle has done its work. The guarded pointer covers the pickers being
        // deleted in between.
        QPointer<CoverLogoPickers> logos(coverLogos);
        QMetaObject::invokeMethod(
            coverLogos,
            [logos] {
                if (logos)
                    logos->showLogoSelector();
            },
            Qt::QueuedConnection);
    }
    updateForCurrentStyle();
}

// Makes the shown style the order's style. Attribute answers are replaced by defaults only when
// the style differs from the held one, so coming back to the same style keeps what was answered.
void BrochureStyleSelectorViewController::updateForCurrentStyle()
{
    const auto style = currentStyle();
    const auto order = BrochureIntermediateData::shared();
    if (!attributes->attributesForCurrentStyle().isEmpty()) {
        // The section's own style decides: the digital style in the digital section.
        const auto held = isSectionStyleDigital ? order->selectedStyleDigital() : order->selectedStyle();
        // This comparison needs the previous style, so it must run before selectStyle or
        // selectStyleDigital below; after them the two ids would match and the old style's answers
        // would remain.
        if (!held || !style || *held != style->id)
            order->valuesMenuStyleAttributes = attributes->defaultAttributeValues();
        attributes->showAttributeTable();
    }
    if (!style)
        return;
    if (isSectionStyleDigital)
        order->selectStyleDigital(style->id);
    else
        order->selectStyle(style->id);
}

void BrochureStyleSelectorViewController::showPreferredBrandsBannerIfNeeded()
{
    if (!brochureStyles)
        return;
    // One suitable style is enough. The banner is only ever shown here, never hidden, so a
    // negative answer leaves its state alone.
    const bool any = std::any_of(brochureStyles->cbegin(), brochureStyles->cend(),
                                 [this](const Brochures::Style &style) { return suitsSelectedBrand(style); });
    if (any)
        preferredBrandWarningBannerView->show();
}
