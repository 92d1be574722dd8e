// The highlighted brand or product of a brochure: what the carousel offers, where it
// starts, the default choice offered once, and the reminder shown with it.
#include "brochure/prices/pricesetter/BrochurePriceSetterViewController.h"

#include "app/shared/FittedPictureLabel.h"
#include "app/shared/RemoteImages.h"
#include "app/shared/SharedImages.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "core/AppFormatter.h"
#include "core/AppSingleton.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
// Fills and places the carousel from which the user picks the one brand or product a brochure
// highlights, and writes the pick into the shared BrochureIntermediateData. typeFeature selects
// products, brands or no highlight at all. configureHighlightCarousel is the entry: it loads the
// candidates, reloads the carousel, moves it to the stored highlight or a default, and shows the
// reminder. Item 0 stands for "no highlight", so item n is entry n - 1 of the list throughout.
// m_reloadingCarousel separates moves made by the code from choices that must be recorded.
void setHiddenAll(std::initializer_list<QWidget *> views, bool hidden)
{
    for (QWidget *view : views) {
        if (view)
            view->setHidden(hidden);
    }
}

void setHighlightTextColour(QLabel *label, const QColor &colour)
{
    // The palette is copied and one role changed, so the label's other colours stay as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// Blocks or frees scrolling and input together and sets the matching "alpha" property, 0.25 for a
// blocked carousel.
void setTouchable(CarouselView *view, bool touchable)
{
    view->setScrollEnabled(touchable);
    view->setEnabled(touchable);
    view->setProperty("alpha", touchable ? 1.0 : 0.25);
}
}

void BrochurePriceSetterViewController::loadHighlightableElements()
{
    switch (typeFeature) {
    case FeatureType::product:
        loadHighlightableProducts();
        break;
    case FeatureType::brand:
        loadHighlightableBrands();
        break;
    case FeatureType::empty:
        break;
    }
}

void BrochurePriceSetterViewController::hideHighlightSection()
{
    setHiddenAll({productsHighlightableCarousel, selectorFrameView, informationCarouselLabel, firstLineView,
                  firstArrowView, secondLineView, secondArrowView, brandAndProductHighlightedLabel,
                  withoutHighlightedProductsLabel, roundedRelView, firstLabelInformation},
                 true);
    tableAndBottomCarouselElementsSpacingActive = false;
    // profitButtonCentred makes this happen once; without it each further call would add another
    // stretch to the row and shift its contents.
    if (!isBlackboardProductListEnabled() && !profitButtonCentred) {
        profitButtonCentred = true;
        if (auto *row = qobject_cast<QHBoxLayout *>(profitStackView->layout()))
            row->addStretch(1);
    }
}

void BrochurePriceSetterViewController::loadHighlightableProducts()
{
    const QList<ProductRow> rows = productsPerBrandsSelected.value_or(QList<ProductRow>());
    QList<ProductRow> offered;
    for (const ProductRow &row : rows) {
        if (row.isHighlightable)
            offered.append(row);
    }
    // Stored before the reload below, because the carousel's item count and pictures are read from
    // this list.
    highlightableProducts = offered;

    // Brand places in use: one per brand with a chosen format, and as many more as a
    // highlight takes for every highlighted format.
    const auto order = BrochureIntermediateData::shared();
    const qint64 spaces = numberOfSelectionSpacesOnHighlight;
    qint64 used = 0;
    QList<Product> brands;
    if (const ApplicationInformation *information = catalogue())
        brands = information->products;
    PriceSetterOrderings::brandsByPositionDescending(brands);
    for (const Product &brand : std::as_const(brands)) {
        for (const Product::ProductFormat &format : brand.productList) {
            if (!order->selectedBrands.value(brand.id).contains(format.id))
                continue;
            // selectedBrandList keeps a brand with several chosen formats from being counted
            // twice, and it is emptied after each brand. With spaces at 2, a brand with three
            // chosen formats, one of them highlighted, adds 1 + 2 = 3 to used.
            if (!selectedBrandList.contains(brand.id)) {
                selectedBrandList.append(brand.id);
                ++used;
            }
            if (order->isProductHighlighted(format.id, brand.id) == true)
                used += spaces;
        }
        selectedBrandList.clear();
    }

    // With nothing to offer, the carousel and its labels give way to the "without products" label.
    // The texts and the touch state below are still set, on hidden views.
    if (offered.isEmpty()) {
        setHiddenAll({productsHighlightableCarousel, informationCarouselLabel, firstLineView, firstArrowView,
                      secondLineView, secondArrowView, brandAndProductHighlightedLabel, selectorFrameView},
                     true);
        withoutHighlightedProductsLabel->show();
    } else {
        informationCarouselLabel->show();
        withoutHighlightedProductsLabel->hide();
    }
    productsHighlightableCarousel->dataSource = this;
    productsHighlightableCarousel->delegate = this;
    reloadCarousel();

    const qint64 maximum = maximumNumberOfProducts.value_or(0);
    // A highlight needs its own places free on top of those in use. With a maximum of 10, spaces
    // at 2 and 9 used, 8 is less than 9, so the text asks for 9 - 8 = 1 brand to be deselected and
    // the carousel is blocked. With 8 used the choice is open. An unset maximum counts as 0.
    if (maximum - spaces < used) {
        const qint64 toDeselect = used - (maximum - spaces);
        informationCarouselLabel->setText(QStringLiteral("Deseleccione al menos ")
                                          + AppFormatter::shared().integerFormatter.string(double(toDeselect))
                                          + QStringLiteral(" marcas para poder destacar uno"));
        setTouchable(productsHighlightableCarousel, false);
        firstLabelInformation->show();
        roundedRelView->show();
    } else {
        informationCarouselLabel->setText(QStringLiteral("Seleccione el producto que desee destacar"));
        setHighlightTextColour(informationCarouselLabel, Qt::white);
        setTouchable(productsHighlightableCarousel, true);
        firstLabelInformation->hide();
        roundedRelView->hide();
    }
}

// Offers the selected brands as they are. Unlike the products, they are not measured against the
// places in use, so the carousel is left touchable and the warning views hidden.
void BrochurePriceSetterViewController::loadHighlightableBrands()
{
    selectedBrands = BrochureIntermediateData::shared()->selectedProducts();
    if (selectedBrands.isEmpty()) {
        setHiddenAll({productsHighlightableCarousel, informationCarouselLabel, firstLineView, firstArrowView,
                      secondLineView, secondArrowView, brandAndProductHighlightedLabel, selectorFrameView},
                     true);
        withoutHighlightedProductsLabel->show();
    } else {
        informationCarouselLabel->show();
        withoutHighlightedProductsLabel->hide();
    }
    productsHighlightableCarousel->dataSource = this;
    productsHighlightableCarousel->delegate = this;
    reloadCarousel();
    informationCarouselLabel->setText(QStringLiteral("Seleccione la marca que desee destacar"));
    setHighlightTextColour(informationCarouselLabel, Qt::white);
    setTouchable(productsHighlightableCarousel, true);
    firstLabelInformation->hide();
    roundedRelView->hide();
}

// Reloads with the flag raised, so that an index change reported during the reload is not taken
// for a choice by carouselCurrentItemIndexDidChange.
void BrochurePriceSetterViewController::reloadCarousel()
{
    m_reloadingCarousel = true;
    productsHighlightableCarousel->reloadData();
    m_reloadingCarousel = false;
}

// Moves the carousel to an item and settles whether the move counts as the user's choice. With
// recordChoice the flag stays down and the change handler writes the highlight into the order;
// without it the order is left alone, and the caller must set the label itself because the handler
// returns before doing so.
void BrochurePriceSetterViewController::moveCarouselTo(int index, bool recordChoice)
{
    CarouselView *carousel = productsHighlightableCarousel;
    if (carousel->currentItemIndex() == index) {
        // Already there: a choice still has to be recorded as if the carousel had moved.
        if (recordChoice)
            carouselCurrentItemIndexDidChange(carousel);
        return;
    }
    if (recordChoice) {
        carousel->scrollToItemAtIndex(index, true);
        return;
    }
    m_reloadingCarousel = true;
    carousel->scrollToItemAtIndex(index);
    m_reloadingCarousel = false;
}

// Takes a carousel index, not a list index: 1 shows the first entry, while 0 or an index past the
// end shows the "none" text. With FeatureType::empty the label is left untouched.
void BrochurePriceSetterViewController::showHighlightedLabel(int index)
{
    if (typeFeature == FeatureType::product) {
        const QList<ProductRow> offered = highlightableProducts.value_or(QList<ProductRow>());
        if (index >= 1 && index <= offered.size())
            brandAndProductHighlightedLabel->setText(offered.at(index - 1).brandName + QStringLiteral(" - ")
                                                     + offered.at(index - 1).productName);
        else
            brandAndProductHighlightedLabel->setText(QStringLiteral("Sin producto destacado"));
    } else if (typeFeature == FeatureType::brand) {
        if (index >= 1 && index <= selectedBrands.size())
            brandAndProductHighlightedLabel->setText(selectedBrands.at(index - 1).name);
        else
            brandAndProductHighlightedLabel->setText(QStringLiteral("Sin marca destacada"));
    }
}

// Brings the section in line with typeFeature and the order. It does nothing at all while
// showMessage is false, neither loading the carousel nor showing the reminder. The candidates must
// be loaded before the carousel is moved, since the target index is a position in the freshly
// loaded list.
void BrochurePriceSetterViewController::configureHighlightCarousel(bool showAlert)
{
    if (!showMessage)
        return;
    QString message = QStringLiteral("Recuerda que has de marcar las referencias que sean nuevas para este cliente.");
    auto order = BrochureIntermediateData::shared();
    if (typeFeature == FeatureType::empty) {
        hideHighlightSection();
    } else {
        loadHighlightableElements();
        if (typeFeature == FeatureType::brand) {
            selectedBrands = order->selectedProducts();
            bool known = false;
            if (order->highlightedBrand) {
                if (const ApplicationInformation *information = catalogue()) {
                    for (const Product &brand : information->products)
                        known = known || brand.id == *order->highlightedBrand;
                }
            }
            // A stored brand that is no longer in the catalogue is dropped from the order. This
            // also covers a missing catalogue, where no brand can be confirmed. The loop below
            // reads highlightedBrand only while known is true, so it does not touch the emptied
            // value.
            if (!known)
                order->highlightedBrand.reset();
            int found = -1;
            for (qsizetype index = 0; known && found < 0 && index < selectedBrands.size(); ++index) {
                if (selectedBrands.at(index).id == *order->highlightedBrand)
                    found = int(index);
            }
            if (found >= 0) {
                // The +1 steps over the "none" item: a brand found at position 2 of selectedBrands
                // is carousel item 3. The highlight is already in the order, so the move is not
                // recorded.
                moveCarouselTo(found + 1, false);
                showHighlightedLabel(found + 1);
            } else {
                moveCarouselTo(0, false);
                brandAndProductHighlightedLabel->setText(QStringLiteral("Sin marca destacada"));
            }
        } else {
            const QList<ProductRow> offered = highlightableProducts.value_or(QList<ProductRow>());
            std::optional<ProductRow> highlighted;
            for (const ProductRow &row : offered) {
                // Compared with true because the answer may be something other than a plain yes or
                // no; only a definite yes counts as highlighted.
                if (order->isProductHighlighted(row.productIdentifier, row.brandIdentifier) == true) {
                    highlighted = row;
                    break;
                }
            }
            std::optional<ProductRow> candidate;
            // A default is looked for only when nothing offered is highlighted and none has been
            // proposed for this order yet. The flag is set once a candidate is used, so a user who
            // goes back to "none" is not given the default again; an empty candidate list leaves
            // the flag down and a later call may still propose one.
            if (!highlighted && !order->defaultHighlightedElementVisited) {
                const QList<ProductRow> candidates = PriceSetterOrderings::defaultHighlightCandidates(offered);
                if (!candidates.isEmpty())
                    candidate = candidates.first();
            }
            if (highlighted) {
                int last = 0;
                for (qsizetype index = 0; index < offered.size(); ++index) {
                    if (offered.at(index).productIdentifier == highlighted->productIdentifier)
                        last = int(index);
                }
                moveCarouselTo(last + 1, false);
                showHighlightedLabel(last + 1);
            } else if (candidate) {
                int first = 0;
                for (qsizetype index = 0; index < offered.size(); ++index) {
                    if (offered.at(index).isSameProduct(*candidate)) {
                        first = int(index);
                        break;
                    }
                }
                order->defaultHighlightedElementVisited = true;
                // This move is the choice: the carousel records it as the highlight.
                moveCarouselTo(first + 1, true);
                // The default was chosen on the user's behalf, so the reminder names it on a
                // second line.
                message += QStringLiteral("\nSe ha seleccionado ") + candidate->brandName + QStringLiteral(" - ")
                           + candidate->productName + QStringLiteral(" por defecto.");
            } else {
                moveCarouselTo(0, false);
                brandAndProductHighlightedLabel->setText(QStringLiteral("Sin producto destacado"));
            }
        }
    }
    // Without showAlert the section is still placed, and a default still recorded, but no message
    // appears.
    if (showAlert)
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Atención"), message);
}

// --- The carousel ---------------------------------------------------------------------------

int BrochurePriceSetterViewController::numberOfItemsInCarousel(CarouselView *)
{
    switch (typeFeature) {
    case FeatureType::product:
        // One more than the entries, for the "none" item: three products make four items, and an
        // empty list still gives one.
        return int(highlightableProducts.value_or(QList<ProductRow>()).size()) + 1;
    case FeatureType::brand:
        return int(selectedBrands.size()) + 1;
    case FeatureType::empty:
        return 0;
    }
    return 0;
}

// Builds or reuses the label for one item. A reused label keeps its size; a new one is a sixth of
// the carousel's width, so 600 wide gives 100, and at least 1 by 1, so the picture is not scaled
// into an empty box.
QWidget *BrochurePriceSetterViewController::viewForItemAt(CarouselView *carousel, int index, QWidget *reusing)
{
    auto *view = qobject_cast<QLabel *>(reusing);
    if (!view) {
        // The picture whole, fitted into the item.
        view = new FittedPictureLabel;
        view->setAlignment(Qt::AlignCenter);
        view->resize(qMax(1, carousel->width() / 6), qMax(1, carousel->height()));
    }
    // A reused label may still hold another item's picture, which would remain if this item has no
    // image.
    view->clear();
    if (typeFeature == FeatureType::empty)
        return view;
    const QSize box = view->size();
    if (index == 0) {
        view->setPixmap(SharedImages::named(QStringLiteral("0")).scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        return view;
    }
    std::optional<HashedResource> image;
    if (typeFeature == FeatureType::product) {
        const QList<ProductRow> offered = highlightableProducts.value_or(QList<ProductRow>());
        // The bound is tested here because an index beyond the list should give an empty label
        // instead of reading past the end.
        if (index - 1 < offered.size())
            image = offered.at(index - 1).productImage;
    } else if (index - 1 < selectedBrands.size()) {
        image = selectedBrands.at(index - 1).image;
    }
    if (image)
        RemoteImages::setImage(view, *image);
    return view;
}

qreal BrochurePriceSetterViewController::valueForOption(CarouselView *, CarouselOption option, qreal defaultValue)
{
    switch (option) {
    case CarouselOption::wrap:
        return 1.0;
    case CarouselOption::visibleItems:
        return 5;
    case CarouselOption::spacing:
        return 1.2;
    }
    // Reached only for an option outside the three cases above, since each of those returns its
    // own value.
    return defaultValue;
}

void BrochurePriceSetterViewController::carouselCurrentItemIndexDidChange(CarouselView *carousel)
{
    // The carousel's own reloads and the screen's placing on the stored highlight are
    // not choices: recording them would clear the order's highlight on every showing.
    if (m_reloadingCarousel)
        return;
    const int index = carousel->currentItemIndex();
    auto order = BrochureIntermediateData::shared();
    if (typeFeature == FeatureType::product) {
        // The label is refreshed before the empty-list return, so it reads "none" even when there
        // is nothing to record.
        showHighlightedLabel(index);
        const QList<ProductRow> offered = highlightableProducts.value_or(QList<ProductRow>());
        if (offered.isEmpty())
            return;
        if (index >= 1 && index <= offered.size()) {
            const ProductRow &row = offered.at(index - 1);
            order->updateHighlightedProducts(true, row.productIdentifier, row.brandIdentifier);
        } else if (index == 0) {
            // "None" does not say which product was highlighted before, so the mark is taken off
            // every offered row.
            for (const ProductRow &row : offered)
                order->updateHighlightedProducts(false, row.productIdentifier, row.brandIdentifier);
        }
    } else if (typeFeature == FeatureType::brand) {
        showHighlightedLabel(index);
        if (selectedBrands.isEmpty())
            return;
        // Brands keep a single stored identifier, so clearing it is enough here, where products
        // need a pass over the rows.
        if (index == 0)
            order->highlightedBrand.reset();
        else if (index <= selectedBrands.size())
            order->setHighlightedBrand(true, selectedBrands.at(index - 1).id);
    }
}
