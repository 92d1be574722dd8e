// The style carousel, the cover logos and the moves of every choice of the style step
// between its controls and the order.
#include "brochure/content/style/BrochureStyleSelectorViewController.h"

#include "app/shared/SharedImages.h"
#include "brochure/content/style/ContentViews.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "core/AppFormatter.h"
#include "core/AppSingleton.h"
#include "model/catalogue/ByPosition.h"

#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The shared integer formatter's reading of a field, or none.
std::optional<qint64> integerOf(const QLineEdit *field)
{
    if (!field)
        return std::nullopt;
    const auto value = AppFormatter::shared().integerFormatter.number(field->text());
    if (!value)
        return std::nullopt;
    return qint64(*value);
}

QString styleIntegerText(qint64 value)
{
    return AppFormatter::shared().integerFormatter.string(double(value));
}

// The value at a picker's chosen row, or none when the picker has no row or the list is
// shorter (the lists and the pickers are filled from the same catalogue).
std::optional<qint64> valueAtSelectedRow(const QList<qint64> &values, const PickerView *picker)
{
    const int row = picker ? picker->selectedRowInComponent(0) : -1;
    if (row < 0 || row >= values.size())
        return std::nullopt;
    return values.at(row);
}
}

// --- derived values ----------------------------------------------------------------

std::optional<Brochures::Style> BrochureStyleSelectorViewController::currentStyle() const
{
    const int index = currentStyleIndex();
    if (index < 0)
        return std::nullopt;
    return brochureStyles->at(index);
}

QList<Brochures::Logo> BrochureStyleSelectorViewController::logosForCurrentStyle() const
{
    const auto style = currentStyle();
    if (!style || !brochure)
        return {};
    QList<Brochures::Logo> logos;
    for (qint64 identifier : style->logotypeIdentifiers) {
        for (const auto &logo : brochure->logos) {
            if (logo.id == identifier && menuBrandSelectIds.contains(logo.brandId)) {
                logos.append(logo);
                break;
            }
        }
    }
    return sortedByPosition(logos);
}

std::optional<Brochures::BottleandlogoType> BrochureStyleSelectorViewController::bottleAndLogoTypeForCurrentStyle() const
{
    const auto style = currentStyle();
    if (!style || !style->bottleandlogoTypeId || !brochure)
        return std::nullopt;
    for (const auto &type : brochure->bottleandlogoTypes) {
        if (type.id == *style->bottleandlogoTypeId)
            return type;
    }
    return std::nullopt;
}

QList<Attribute> BrochureStyleSelectorViewController::attributesForCurrentStyle() const
{
    const auto style = currentStyle();
    return style ? style->attributesList : QList<Attribute>();
}

QList<SaveBrochuresOrder::Menu::MenuStyleAttribute> BrochureStyleSelectorViewController::defaultAttributeValues() const
{
    QList<SaveBrochuresOrder::Menu::MenuStyleAttribute> values;
    const auto style = currentStyle();
    if (!style)
        return values;
    for (const Attribute &attribute : style->attributesList) {
        SaveBrochuresOrder::Menu::MenuStyleAttribute value;
        value.attributeId = attribute.id;
        value.menuStyleId = style->id;
        value.value = QString();
        values.append(value);
    }
    return values;
}

// --- restore and save --------------------------------------------------------------

void BrochureStyleSelectorViewController::restoreSelectionsFromOrder()
{
    const auto order = BrochureIntermediateData::shared();
    // 1. The style.
    const auto held = isSectionStyleDigital ? order->selectedStyleDigital() : order->selectedStyle();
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
    firstBrandPicker->reloadAllComponents();
    secondBrandPicker->reloadAllComponents();
    thirdBrandPicker->reloadAllComponents();

    // 2. The cover logos: the order's complete set, or else the pickers as the user left
    // them for this style (an incomplete set is kept there, not in the order).
    if (!isSectionStyleDigital) {
        const QList<Brochures::Logo> offered = logosForCurrentStyle();
        auto indexOf = [&offered](qint64 identifier) {
            for (int index = 0; index < offered.size(); ++index)
                if (offered.at(index).id == identifier)
                    return index;
            return -1;
        };
        PickerView *pickers[] = {firstBrandPicker, secondBrandPicker, thirdBrandPicker};
        QLabel *labels[] = {firstBrandLabel, secondBrandLabel, thirdBrandLabel};
        bool restored = false;
        if (const auto logos = order->selectedLogos()) {
            const int first = indexOf(logos->firstIdentifier);
            const int second = indexOf(logos->secondIdentifier);
            const int third = indexOf(logos->thirdIdentifier);
            if (first >= 0 && second >= 0 && third >= 0) {
                const int rows[] = {first, second, third};
                for (int k = 0; k < 3; ++k) {
                    pickers[k]->selectRow(rows[k] + 1, 0);
                    labels[k]->setText(offered.at(rows[k]).brand);
                }
                restored = true;
            }
        }
        const auto style = currentStyle();
        const auto &picks = order->coverLogoPicks;
        if (!restored && style && picks && picks->styleIdentifier == style->id) {
            for (int k = 0; k < 3; ++k) {
                const std::optional<qint64> &picked = picks->logoIdentifiers.at(k);
                const int row = picked ? indexOf(*picked) : -1;
                if (row >= 0) {
                    pickers[k]->selectRow(row + 1, 0);
                    labels[k]->setText(offered.at(row).brand);
                } else if (!picked) {
                    pickers[k]->selectRow(0, 0);
                    labels[k]->setText(QStringLiteral("--"));
                }
            }
        }
    }

    // 3. The brand QR code.
    int qrIndex = -1;
    if (const auto qr = order->selectedBrandQr()) {
        for (int index = 0; index < filteredBrandQrs.size(); ++index) {
            if (filteredBrandQrs.at(index).id == *qr) {
                qrIndex = index;
                break;
            }
        }
    }
    if (qrIndex >= 0) {
        brandQrCarousel->scrollToItemAtIndex(qrIndex, false);
        brandQrTacoCarousel->scrollToItemAtIndex(qrIndex, false);
        brandQrMetaCarousel->scrollToItemAtIndex(qrIndex, false);
        brandQrCarouselLabel->setText(filteredBrandQrs.at(qrIndex).name);
    } else if (!filteredBrandQrs.isEmpty()) {
        brandQrCarouselLabel->setText(filteredBrandQrs.first().name);
    } else {
        brandQrCarouselLabel->clear();
    }

    // 4. The QR type.
    int typeRow = -1;
    if (const auto type = order->selectedBrandQrType()) {
        for (int index = 0; index < brandQrTypes.size(); ++index) {
            if (brandQrTypes.at(index).id == *type) {
                typeRow = index;
                break;
            }
        }
    }
    if (typeRow >= 0) {
        brandQrTypePicker->selectRow(typeRow, 0);
        updateBrandQrSection(brandQrTypes.at(typeRow).id);
    } else if (!brandQrTypes.isEmpty()) {
        brandQrTypePicker->selectRow(0, 0);
        updateBrandQrSection(brandQrTypes.first().id);
    } else {
        updateBrandQrSection(std::nullopt);
    }

    // 5. The QR quantities.
    auto restoreQuantity = [](const std::optional<Brochures::BrandQrSubtype> &subtype,
                              const std::optional<qint64> &quantity, PickerView *picker) {
        if (!subtype || !quantity)
            return;
        const qsizetype row = subtype->values.indexOf(*quantity);
        if (row >= 0)
            picker->selectRow(int(row), 0);
    };
    restoreQuantity(brandQrSubtypeMesa, order->selectedQuantityQr, brandQrQuantityTablePicker);
    restoreQuantity(brandQrSubtypePuerta, order->selectedQuantityQrCircular, brandQrQuantityDoorPicker);
    restoreQuantity(brandQrSubtypeTaco, order->selectedQuantityQrTaco, brandQrQuantityTacoPicker);
    restoreQuantity(brandQrSubtypeMeta, order->selectedQuantityQrMeta, brandQrQuantityMetaPicker);

    // 6. The numbers.
    const bool numbersKnown = order->selectedLanguageIdentifiers && order->selectedNumberOfBrochures;
    const qint64 main = numbersKnown ? order->selectedNumberOfBrochures->main : 0;
    const qint64 second = numbersKnown ? order->selectedNumberOfBrochures->secondary.value_or(0) : 0;
    const qint64 holders = order->menuHolderQuantity.value_or(0);
    const QList<qint64> range = brochureTypeParameters ? brochureTypeParameters->rangeOrderQuantity : QList<qint64>();
    if (range.isEmpty()) {
        numberBrochuresTextField->setText(styleIntegerText(main));
        secondPriceNumberBrochuresTextField->setText(styleIntegerText(second));
        numberHolderTextField->setText(styleIntegerText(holders));
    } else {
        auto choose = [&range](PickerView *picker, qint64 value) {
            const qsizetype row = range.indexOf(value);
            if (row >= 0)
                picker->selectRow(int(row), 0);
        };
        choose(selectorQuantity1Picker, main);
        choose(selectorQuantity2Picker, second);
        choose(selectorHolderPicker, holders);
    }
    if (numbersKnown) {
        numberBrochuresTextField->setText(styleIntegerText(main));
        if (order->selectedNumberOfBrochures->secondary)
            secondPriceNumberBrochuresTextField->setText(styleIntegerText(*order->selectedNumberOfBrochures->secondary));
        numberHolderTextField->setText(styleIntegerText(holders));
    }

    // 7. The attributes.
    if (!attributesForCurrentStyle().isEmpty() && order->valuesMenuStyleAttributes &&
        !order->valuesMenuStyleAttributes->isEmpty())
        attributeTable->reloadData();
}

void BrochureStyleSelectorViewController::saveSelectionsToOrderImpl()
{
    const auto order = BrochureIntermediateData::shared();
    const auto style = currentStyle();
    const std::optional<qint64> styleIdentifier = style ? std::optional<qint64>(style->id) : std::nullopt;

    if (!isSectionStyleDigital) {
        order->selectStyle(styleIdentifier);
        const int r1 = firstBrandPicker->selectedRowInComponent(0);
        const int r2 = secondBrandPicker->selectedRowInComponent(0);
        const int r3 = thirdBrandPicker->selectedRowInComponent(0);
        const QList<Brochures::Logo> logos = logosForCurrentStyle();
        auto picked = [&logos](int row) -> std::optional<qint64> {
            return row > 0 && row - 1 < logos.size() ? std::optional<qint64>(logos.at(row - 1).id) : std::nullopt;
        };
        // Every pick is kept for the page, whether or not the three make a set.
        if (styleIdentifier)
            order->coverLogoPicks =
                BrochureIntermediateData::CoverLogoPicks{*styleIdentifier, {picked(r1), picked(r2), picked(r3)}};
        if (r1 != -1 && r2 != -1 && r3 != -1 && !logos.isEmpty()) {
            auto identifier = [&picked](int row) -> qint64 { return picked(row).value_or(-1); };
            order->selectLogos(identifier(r1), identifier(r2), identifier(r3), 1, 2, 3);
        }

        const QList<qint64> range = brochureTypeParameters ? brochureTypeParameters->rangeOrderQuantity : QList<qint64>();
        qint64 main = 0;
        if (!range.isEmpty())
            main = valueAtSelectedRow(range, selectorQuantity1Picker).value_or(0);
        else
            main = integerOf(numberBrochuresTextField).value_or(0);

        std::optional<qint64> second;
        if (!order->selectedSecondPriceType()) {
            removeSecondPriceViews();
        } else if (!range.isEmpty()) {
            second = valueAtSelectedRow(range, selectorQuantity2Picker);
        } else {
            second = integerOf(secondPriceNumberBrochuresTextField);
        }

        std::optional<qint64> holders;
        if (!brochureTypeParameters || !brochureTypeParameters->withMenuHolder) {
            unitsHolderStackView->hide();
        } else if (!range.isEmpty()) {
            holders = valueAtSelectedRow(range, selectorHolderPicker).value_or(0);
        } else {
            holders = integerOf(numberHolderTextField).value_or(0);
        }

        if (order->selectedLanguageIdentifiers)
            order->selectedNumberOfBrochures = BrochureIntermediateData::MainAndSecondary{main, second};
        order->menuHolderQuantity = holders;
        return;
    }

    order->selectStyleDigital(styleIdentifier);
    // A type picker or carousel without rows, or a type without the subtype its quantity
    // needs, stores nothing for that value rather than reading past a list.
    const int typeRow = brandQrTypePicker->selectedRowInComponent(0);
    if (typeRow < 0 || typeRow >= brandQrTypes.size())
        return;
    const Brochures::BrandQrType type = brandQrTypes.at(typeRow);
    order->selectBrandQrType(type);
    auto quantity = [&type](qint64 forType, const std::optional<Brochures::BrandQrSubtype> &subtype,
                            const PickerView *picker, std::optional<qint64> &field) {
        if (type.id != forType) {
            field = 0;
            return;
        }
        if (!subtype)
            return;
        if (const auto value = valueAtSelectedRow(subtype->values, picker))
            field = *value;
    };
    quantity(1, brandQrSubtypeMesa, brandQrQuantityTablePicker, order->selectedQuantityQr);
    quantity(1, brandQrSubtypePuerta, brandQrQuantityDoorPicker, order->selectedQuantityQrCircular);
    quantity(2, brandQrSubtypeTaco, brandQrQuantityTacoPicker, order->selectedQuantityQrTaco);
    quantity(3, brandQrSubtypeMeta, brandQrQuantityMetaPicker, order->selectedQuantityQrMeta);

    int qrIndex = 0;
    if (type.id == 1)
        qrIndex = brandQrCarousel->currentItemIndex();
    else if (type.id == 2)
        qrIndex = brandQrTacoCarousel->currentItemIndex();
    else if (type.id == 3)
        qrIndex = brandQrMetaCarousel->currentItemIndex();
    if (qrIndex >= 0 && qrIndex < filteredBrandQrs.size())
        order->selectBrandQr(filteredBrandQrs.at(qrIndex));
}

// --- the style carousel ------------------------------------------------------------

qreal BrochureStyleSelectorViewController::valueForOption(CarouselView *, CarouselOption option, qreal defaultValue)
{
    return ContentViews::stylesCarousel().option(option, defaultValue);
}

int BrochureStyleSelectorViewController::numberOfCarouselItems(CarouselView *carousel)
{
    if (carousel == detailedCarousel)
        return brochureStyles ? int(brochureStyles->size()) : 0;
    if (carousel == brandQrCarousel || carousel == brandQrTacoCarousel || carousel == brandQrMetaCarousel)
        return int(filteredBrandQrs.size());
    return 0;
}

QSize BrochureStyleSelectorViewController::styleItemSize() const
{
    QSize size = initialSize.value_or(QSize(1, 1));
    const QWidget *top = window();
    if (top && top->width() > top->height())
        size = QSize(qRound(size.width() / 1.8), qRound(size.height() / 1.8));
    return size.expandedTo(QSize(1, 1));
}

QWidget *BrochureStyleSelectorViewController::makeCarouselItemView(CarouselView *carousel, int index, QWidget *reusing)
{
    if (carousel != detailedCarousel) {
        // A brand QR image of the carousel's own QR type.
        auto *view = qobject_cast<FittedPictureLabel *>(reusing);
        if (!view) {
            view = new FittedPictureLabel;
            view->resize(qMax(1, carousel->width() / 5), qMax(1, carousel->height()));
        }
        const qint64 typeId = carousel == brandQrCarousel ? 1 : carousel == brandQrTacoCarousel ? 2 : 3;
        HashedResource image;
        if (index >= 0 && index < filteredBrandQrs.size()) {
            for (const auto &entry : filteredBrandQrs.at(index).types) {
                if (entry.id == typeId) {
                    image = entry.image;
                    break;
                }
            }
        }
        ContentViews::loadImage(view, image);
        return view;
    }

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
    if (!brochureStyles || index < 0 || index >= brochureStyles->size())
        return item;
    const Brochures::Style &style = brochureStyles->at(index);
    const bool cover = isCoverStileList && index < isCoverStileList->size() ? isCoverStileList->at(index).isCover : true;
    if (auto *picture = item->findChild<FittedPictureLabel *>(QStringLiteral("styleImage")))
        ContentViews::loadImage(picture, cover ? style.firstImage : style.secondImage);
    if (auto *mark = item->findChild<QLabel *>(QStringLiteral("preferredMark"))) {
        mark->move(item->width() - int(0.08 * item->width()) - mark->width(), 0);
        mark->setVisible(suitsSelectedBrand(style));
        mark->raise();
    }
    return item;
}

QSize BrochureStyleSelectorViewController::styleImageSize()
{
    qreal width = miniatureCollection ? miniatureCollection->width() : 0;
    qreal height = detailedCarousel ? detailedCarousel->height() : 0;
    if (brochureStyles && !brochureStyles->isEmpty() && width > 0 && height > 0) {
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
    if (carousel == detailedCarousel) {
        updateStyleCounter();
        return;
    }
    const int index = carousel ? carousel->currentItemIndex() : -1;
    if (index >= 0 && index < filteredBrandQrs.size())
        brandQrCarouselLabel->setText(filteredBrandQrs.at(index).name);
}

void BrochureStyleSelectorViewController::updateStyleCounter()
{
    detailedCarousel->setScrollEnabled(true);
    const int index = currentStyleIndex();
    if (index < 0)
        return;
    selectedAndTotalNumberOfStylesLabel->setText(QStringLiteral("%1/%2").arg(index + 1).arg(brochureStyles->size()));
    if (isCoverStileList && index < isCoverStileList->size())
        (*isCoverStileList)[index].isCover = true;
    detailedCarousel->reloadItemAtIndex(index, false);
}

void BrochureStyleSelectorViewController::updateLogoAndAttributeVisibility(CarouselView *carousel)
{
    if (carousel != detailedCarousel)
        return;
    logoSelectorRequiredLabel->hide();
    logoSelectorLabel->hide();
    if (logoSelectorHideableViews)
        for (const auto &view : std::as_const(*logoSelectorHideableViews))
            if (view)
                view->hide();
    attributeTableStackView->hide();
}

void BrochureStyleSelectorViewController::reloadBrandPickers(CarouselView *carousel)
{
    if (carousel != detailedCarousel)
        return;
    firstBrandPicker->reloadAllComponents();
    secondBrandPicker->reloadAllComponents();
    thirdBrandPicker->reloadAllComponents();
    if (bottleAndLogoTypeForCurrentStyle()) {
        QPointer<BrochureStyleSelectorViewController> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self)
                    self->showLogoSelector();
            },
            Qt::QueuedConnection);
    }
    updateForCurrentStyle();
}

void BrochureStyleSelectorViewController::showLogoSelector()
{
    const auto type = bottleAndLogoTypeForCurrentStyle();
    if (!type)
        return;
    logoSelectorHeightConstraint = int(type->heightSampleApp);
    if (logoSelectorHideableViews)
        for (const auto &view : std::as_const(*logoSelectorHideableViews))
            if (view)
                view->setFixedHeight(qMax(60, logoSelectorHeightConstraint));
    logoSelectorRequiredLabel->show();
    logoSelectorLabel->show();
    logoSelectorRequiredLabel->setText(type->isRequired ? QStringLiteral("* Obligatorio.") : QStringLiteral("Opcional."));
    if (logoSelectorHideableViews)
        for (const auto &view : std::as_const(*logoSelectorHideableViews))
            if (view)
                view->show();
}

void BrochureStyleSelectorViewController::showAttributeTable()
{
    const QList<Attribute> attributes = attributesForCurrentStyle();
    if (attributes.isEmpty()) {
        attributeTableStackView->hide();
        return;
    }
    int height = 0;
    for (const Attribute &attribute : attributes)
        height += attribute.rowKind() == Attribute::RowKind::picker ? 114 : 68;
    attributesConstrains = height;
    attributeTable->setFixedHeight(attributesConstrains + 4);
    attributeTableStackView->show();
    attributeTable->reloadData();
}

void BrochureStyleSelectorViewController::updateForCurrentStyle()
{
    const auto style = currentStyle();
    const auto order = BrochureIntermediateData::shared();
    if (!attributesForCurrentStyle().isEmpty()) {
        // The section's own style decides: the digital style in the digital section.
        const auto held = isSectionStyleDigital ? order->selectedStyleDigital() : order->selectedStyle();
        if (!held || !style || *held != style->id)
            order->valuesMenuStyleAttributes = defaultAttributeValues();
        showAttributeTable();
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
    const bool any = std::any_of(brochureStyles->cbegin(), brochureStyles->cend(),
                                 [this](const Brochures::Style &style) { return suitsSelectedBrand(style); });
    if (any)
        preferredBrandWarningBannerView->show();
}
