/*
 * Runs the highlight carousel of the price step: it gathers the products or brands that can be
 * highlighted, offers them, and writes the choice into the shared brochure order. The feature type
 * in the settings decides which of the two lists is used. Loading fills that list and reloads the
 * carousel, which is then placed on the highlight the order holds. Item 0 means no highlight, so
 * item n is entry n - 1 of the list. A flag keeps reloads and silent moves from being recorded as
 * choices. The views must be attached before anything is loaded or moved.
 */
#include "brochure/prices/pricesetter/PriceSetterHighlight.h"

#include "app/kit/FittedPictureLabel.h"
#include "app/shared/RemoteImages.h"
#include "app/kit/SharedImages.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/prices/pricesetter/PriceSetterCells.h"
#include "brochure/prices/pricesetter/PriceSetterHighlightRules.h"
#include "brochure/prices/pricesetter/PriceSetterPriceTable.h"
#include "brochure/prices/pricesetter/PriceSetterSettings.h"
#include "core/base/AppFormatter.h"
#include "session/AppSingleton.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"

#include <QLabel>

using FeatureType = PriceSetterFeatureType;

namespace {
// Null views are skipped, so callers can list views without checking each one.
void setHiddenAll(std::initializer_list<QWidget *> views, bool hidden)
{
    for (QWidget *view : views) {
        if (view)
            view->setHidden(hidden);
    }
}

// A locked carousel is not hidden: it stops scrolling and taking input, and its alpha property
// drops to 0.25.
void setTouchable(CarouselView *view, bool touchable)
{
    view->setScrollEnabled(touchable);
    view->setEnabled(touchable);
    view->setProperty("alpha", touchable ? 1.0 : 0.25);
}

// While there is no application information the list is empty, and no brand can be found in it.
QList<Product> catalogueBrands()
{
    const auto &information = AppSingleton::shared().applicationInformation;
    return information ? information->products : QList<Product>();
}
}

PriceSetterHighlight::PriceSetterHighlight(const PriceSetterSettings &settings, const PriceSetterPriceTable &prices,
                                           QObject *parent)
    : QObject(parent), m_settings(settings), m_prices(prices)
{
}

// The carousel gets its data source and delegate later, in showOffer, once there is a list to
// answer from.
void PriceSetterHighlight::attach(const Views &views)
{
    m_views = views;
    m_carousel = views.productsHighlightableCarousel;
}

// Counts the real entries without item 0. A product list that has not been loaded counts as 0.
qsizetype PriceSetterHighlight::offeredCount() const
{
    switch (m_settings.typeFeature) {
    case FeatureType::product:
        return highlightableProducts ? highlightableProducts->size() : 0;
    case FeatureType::brand:
        return selectedBrands.size();
    case FeatureType::empty:
        break;
    }
    return 0;
}

void PriceSetterHighlight::loadHighlightableElements()
{
    switch (m_settings.typeFeature) {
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

// The signal goes out last, so a directly connected slot that looks at the carousel finds it
// already hidden.
void PriceSetterHighlight::hideHighlightSection()
{
    setHiddenAll({m_carousel, m_views.selectorFrameView, m_views.informationCarouselLabel, m_views.firstLineView,
                  m_views.firstArrowView, m_views.secondLineView, m_views.secondArrowView,
                  m_views.brandAndProductHighlightedLabel, m_views.withoutHighlightedProductsLabel,
                  m_views.roundedRelView, m_views.firstLabelInformation},
                 true);
    emit sectionHidden();
}

// The list for the current feature must be filled before this call, because the reload reads its
// count and entries. With nothing to offer the carousel is hidden but still reloaded, so it drops
// the items of an earlier offer and keeps only item 0.
void PriceSetterHighlight::showOffer(bool anything)
{
    if (!anything) {
        setHiddenAll({m_carousel, m_views.informationCarouselLabel, m_views.firstLineView, m_views.firstArrowView,
                      m_views.secondLineView, m_views.secondArrowView, m_views.brandAndProductHighlightedLabel,
                      m_views.selectorFrameView},
                     true);
        m_views.withoutHighlightedProductsLabel->show();
    } else {
        m_views.informationCarouselLabel->show();
        m_views.withoutHighlightedProductsLabel->hide();
    }
    m_carousel->dataSource = this;
    m_carousel->delegate = this;
    reloadCarousel();
}

void PriceSetterHighlight::loadHighlightableProducts()
{
    QList<ProductRow> offered;
    for (const ProductRow &row : m_prices.productsPerBrandsSelected.value_or(QList<ProductRow>())) {
        if (row.isHighlightable)
            offered.append(row);
    }
    // Stored before showOffer runs, since the reload there takes its items from this member. The
    // rows keep the order of the price table.
    highlightableProducts = offered;

    const qint64 spaces = m_settings.numberOfSelectionSpacesOnHighlight;
    const qint64 used =
        PriceSetterHighlightRules::brandPlacesInUse(catalogueBrands(), *BrochureIntermediateData::shared(), spaces);
    showOffer(!offered.isEmpty());

    // A maximum that is not set is passed on as 0.
    const auto toDeselect =
        PriceSetterHighlightRules::brandsToDeselect(used, m_settings.maximumNumberOfProducts.value_or(0), spaces);
    // A number here is how many brands the message asks the user to deselect. Until then the
    // carousel is locked and the two extra views are shown; the other branch undoes both, since
    // this method runs again after row changes.
    if (toDeselect) {
        m_views.informationCarouselLabel->setText(QStringLiteral("Deseleccione al menos ")
                                                  + AppFormatter::shared().integerFormatter.string(double(*toDeselect))
                                                  + QStringLiteral(" marcas para poder destacar uno"));
        setTouchable(m_carousel, false);
        m_views.firstLabelInformation->show();
        m_views.roundedRelView->show();
    } else {
        m_views.informationCarouselLabel->setText(QStringLiteral("Seleccione el producto que desee destacar"));
        setPriceSetterTextColour(m_views.informationCarouselLabel, Qt::white);
        setTouchable(m_carousel, true);
        m_views.firstLabelInformation->hide();
        m_views.roundedRelView->hide();
    }
}

// Brands have no check of places, so the carousel is unlocked on every load and the extra views of
// the product branch are hidden.
void PriceSetterHighlight::loadHighlightableBrands()
{
    selectedBrands = BrochureIntermediateData::shared()->selectedProducts();
    showOffer(!selectedBrands.isEmpty());
    m_views.informationCarouselLabel->setText(QStringLiteral("Seleccione la marca que desee destacar"));
    setPriceSetterTextColour(m_views.informationCarouselLabel, Qt::white);
    setTouchable(m_carousel, true);
    m_views.firstLabelInformation->hide();
    m_views.roundedRelView->hide();
}

// While the flag is set, carouselCurrentItemIndexDidChange returns at once, so an index change
// reported during the reload leaves the order alone.
void PriceSetterHighlight::reloadCarousel()
{
    m_reloadingCarousel = true;
    m_carousel->reloadData();
    m_reloadingCarousel = false;
}

// Goes to item 0 without recording it: the order keeps its highlight and the label keeps its text.
void PriceSetterHighlight::showNoHighlight()
{
    moveCarouselTo(0, false);
}

// The lists are loaded here and not left to configureHighlightCarousel, which returns before
// loading when showMessage is off.
void PriceSetterHighlight::reloadAfterRowChange()
{
    loadHighlightableElements();
    reloadCarousel();
    configureHighlightCarousel(false);
}

// With `recordChoice` the move counts as the user's own and reaches the order; without it only the
// carousel's position changes.
void PriceSetterHighlight::moveCarouselTo(int index, bool recordChoice)
{
    CarouselView *carousel = m_carousel;
    if (carousel->currentItemIndex() == index) {
        // Already there: a choice still has to be recorded as if the carousel had moved.
        if (recordChoice)
            carouselCurrentItemIndexDidChange(carousel);
        return;
    }
    // The flag stays off on this path, so the index change the carousel reports is recorded just
    // like a swipe.
    if (recordChoice) {
        carousel->scrollToItemAtIndex(index, true);
        return;
    }
    m_reloadingCarousel = true;
    carousel->scrollToItemAtIndex(index);
    m_reloadingCarousel = false;
}

// Item 2 shows the name of entry 1. Item 0 and an index beyond the list both give the text for no
// highlight, and the empty feature leaves the label as it is.
void PriceSetterHighlight::showHighlightedLabel(int index)
{
    QLabel *label = m_views.brandAndProductHighlightedLabel;
    if (m_settings.typeFeature == FeatureType::product) {
        const QList<ProductRow> offered = highlightableProducts.value_or(QList<ProductRow>());
        if (index >= 1 && index <= offered.size())
            label->setText(offered.at(index - 1).brandName + QStringLiteral(" - ") + offered.at(index - 1).productName);
        else
            label->setText(QStringLiteral("Sin producto destacado"));
    } else if (m_settings.typeFeature == FeatureType::brand) {
        if (index >= 1 && index <= selectedBrands.size())
            label->setText(selectedBrands.at(index - 1).name);
        else
            label->setText(QStringLiteral("Sin marca destacada"));
    }
}

// Brings the carousel, the label and the order into agreement, then shows the reminder if asked.
// With showMessage off nothing happens, not even the alert.
void PriceSetterHighlight::configureHighlightCarousel(bool showAlert)
{
    if (!m_settings.showMessage)
        return;
    QString message = QStringLiteral("Recuerda que has de marcar las referencias que sean nuevas para este cliente.");
    auto order = BrochureIntermediateData::shared();
    if (m_settings.typeFeature == FeatureType::empty) {
        hideHighlightSection();
    } else {
        loadHighlightableElements();
        if (m_settings.typeFeature == FeatureType::brand) {
            selectedBrands = order->selectedProducts();
            bool known = false;
            if (order->highlightedBrand) {
                for (const Product &brand : catalogueBrands())
                    known = known || brand.id == *order->highlightedBrand;
            }
            // A stored brand that the catalogue does not hold is removed from the order itself,
            // not just left out of the display.
            if (!known)
                order->highlightedBrand.reset();
            const int item = PriceSetterHighlightRules::brandItem(selectedBrands, order->highlightedBrand);
            // A silent move does not reach the code that updates the label, so the label is set by
            // hand below.
            moveCarouselTo(item, false);
            if (item > 0)
                showHighlightedLabel(item);
            else
                m_views.brandAndProductHighlightedLabel->setText(QStringLiteral("Sin marca destacada"));
        } else {
            const auto start = PriceSetterHighlightRules::productStart(
                highlightableProducts.value_or(QList<ProductRow>()), *order);
            if (start.defaultChoice) {
                // The mark is kept in the order, which productStart is given, so a later call can
                // see that the default was already made.
                order->defaultHighlightedElementVisited = true;
                // This move is the choice: the carousel records it as the highlight.
                moveCarouselTo(start.item, true);
                // With `showAlert` false the default is still recorded, but this sentence is not
                // shown.
                message += QStringLiteral("\nSe ha seleccionado ") + start.defaultChoice->brandName
                           + QStringLiteral(" - ") + start.defaultChoice->productName
                           + QStringLiteral(" por defecto.");
            } else {
                moveCarouselTo(start.item, false);
                if (start.item > 0)
                    showHighlightedLabel(start.item);
                else
                    m_views.brandAndProductHighlightedLabel->setText(QStringLiteral("Sin producto destacado"));
            }
        }
    }
    // Reached for the empty feature too, where the message is the plain reminder without a default
    // product.
    if (showAlert)
        Alerts::showOneButtonAlert(AlertPresenter::shared(), m_views.screen, QStringLiteral("Atención"), message);
}

// --- The carousel ---------------------------------------------------------------------------

int PriceSetterHighlight::numberOfItemsInCarousel(CarouselView *)
{
    if (m_settings.typeFeature == FeatureType::empty)
        return 0;
    // The extra one is item 0: four products make five items, and an empty offer still makes one.
    return int(offeredCount()) + 1;
}

// Only a new view is given a size, a sixth of the carousel's width: 600 wide gives 100. The lower
// bound of 1 keeps the box from being empty when the carousel has no size yet. A reused label
// keeps its size.
QWidget *PriceSetterHighlight::viewForItemAt(CarouselView *carousel, int index, QWidget *reusing)
{
    auto *view = qobject_cast<QLabel *>(reusing);
    if (!view) {
        // The picture whole, fitted into the item.
        view = new FittedPictureLabel;
        view->setAlignment(Qt::AlignCenter);
        view->resize(qMax(1, carousel->width() / 6), qMax(1, carousel->height()));
    }
    // Removes the picture of the item the view showed before, which would otherwise stay when the
    // new item has no image.
    view->clear();
    if (m_settings.typeFeature == FeatureType::empty)
        return view;
    const QSize box = view->size();
    if (index == 0) {
        view->setPixmap(SharedImages::named(QStringLiteral("0")).scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        return view;
    }
    std::optional<HashedResource> image;
    if (m_settings.typeFeature == FeatureType::product) {
        const QList<ProductRow> offered = highlightableProducts.value_or(QList<ProductRow>());
        if (index - 1 < offered.size())
            image = offered.at(index - 1).productImage;
    } else if (index - 1 < selectedBrands.size()) {
        image = selectedBrands.at(index - 1).image;
    }
    if (image)
        RemoteImages::setImage(view, *image);
    return view;
}

qreal PriceSetterHighlight::valueForOption(CarouselView *, CarouselOption option, qreal defaultValue)
{
    // The options left to the carousel's default are listed by name instead of under a default
    // label, so a compiler can warn when an option is added and not handled.
    switch (option) {
    case CarouselOption::wrap:
        return 1.0;
    case CarouselOption::visibleItems:
        return 5;
    case CarouselOption::spacing:
        return 1.2;
    case CarouselOption::arc:
    case CarouselOption::fadeMin:
    case CarouselOption::fadeMax:
    case CarouselOption::fadeMinAlpha:
        break;
    }
    return defaultValue;
}

// Updates the label first and then the order. Swipes and the default product are both recorded
// through here.
void PriceSetterHighlight::carouselCurrentItemIndexDidChange(CarouselView *carousel)
{
    // The carousel's own reloads and the screen's placing on the stored highlight are
    // not choices: recording them would clear the order's highlight on every showing.
    if (m_reloadingCarousel)
        return;
    const int index = carousel->currentItemIndex();
    auto order = BrochureIntermediateData::shared();
    if (m_settings.typeFeature == FeatureType::product) {
        showHighlightedLabel(index);
        const QList<ProductRow> offered = highlightableProducts.value_or(QList<ProductRow>());
        if (offered.isEmpty())
            return;
        if (index >= 1 && index <= offered.size()) {
            const ProductRow &row = offered.at(index - 1);
            order->updateHighlightedProducts(true, row.productIdentifier, row.brandIdentifier);
        } else if (index == 0) {
            // Item 0 takes the highlight off each offered row without looking up which one had it:
            // three offered rows mean three updates. Rows that are not offered are not touched.
            for (const ProductRow &row : offered)
                order->updateHighlightedProducts(false, row.productIdentifier, row.brandIdentifier);
        }
    } else if (m_settings.typeFeature == FeatureType::brand) {
        showHighlightedLabel(index);
        if (selectedBrands.isEmpty())
            return;
        // The order holds a single highlighted brand, so clearing that one value is enough, with
        // no loop as for products.
        if (index == 0)
            order->highlightedBrand.reset();
        else if (index <= selectedBrands.size())
            order->setHighlightedBrand(true, selectedBrands.at(index - 1).id);
    }
}
