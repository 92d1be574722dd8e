#pragma once

#include "app/kit/CarouselView.h"
#include "brochure/prices/pricesetter/PriceSetterProductRow.h"
#include "model/catalogue/Product.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

class PriceSetterPriceTable;
class QLabel;
struct PriceSetterSettings;

// The highlighted brand or product of a brochure on the price step: what the carousel
// offers, where it starts, the default choice offered once, the reminder shown with it,
// and the order's highlight as the person turns the carousel.
class PriceSetterHighlight : public QObject, public CarouselDataSource, public CarouselDelegate {
    Q_OBJECT
public:
    using ProductRow = PriceSetterProductRow;

    // The screen's views of the highlight section. `screen` is where alerts show.
    struct Views {
        QWidget *screen = nullptr;
        CarouselView *productsHighlightableCarousel = nullptr;
        QWidget *selectorFrameView = nullptr;
        QWidget *firstArrowView = nullptr;
        QWidget *secondArrowView = nullptr;
        QWidget *firstLineView = nullptr;
        QWidget *secondLineView = nullptr;
        QWidget *roundedRelView = nullptr;
        QLabel *informationCarouselLabel = nullptr;
        QLabel *brandAndProductHighlightedLabel = nullptr;
        QLabel *withoutHighlightedProductsLabel = nullptr;
        QLabel *firstLabelInformation = nullptr;
    };

    // The product highlight offers rows of `prices`.
    PriceSetterHighlight(const PriceSetterSettings &settings, const PriceSetterPriceTable &prices, QObject *parent);

    void attach(const Views &views);

    std::optional<QList<ProductRow>> highlightableProducts;
    // The catalogue brands of the order's selection; the brand carousel's items.
    QList<Product> selectedBrands;

    // The number of elements the carousel offers besides no highlight.
    qsizetype offeredCount() const;

    // Places the carousel on the order's highlight and, with `showAlert`, reminds the
    // person to mark the new products (with the default choice when one was made).
    void configureHighlightCarousel(bool showAlert);
    void hideHighlightSection();
    void loadHighlightableElements();
    void loadHighlightableProducts();
    void loadHighlightableBrands();
    void reloadCarousel();
    // The carousel on no highlight, without recording it as a choice.
    void showNoHighlight();
    // After a row went: the offer, the carousel and its place anew, without the reminder.
    void reloadAfterRowChange();

    // --- Carousel ------------------------------------------------------------------------------
    int numberOfItemsInCarousel(CarouselView *carousel) override;
    QWidget *viewForItemAt(CarouselView *carousel, int index, QWidget *reusing) override;
    qreal valueForOption(CarouselView *carousel, CarouselOption option, qreal defaultValue) override;
    void carouselCurrentItemIndexDidChange(CarouselView *carousel) override;

signals:
    // The section went out of the screen: the screen lays out what stood beside it.
    void sectionHidden();

private:
    void moveCarouselTo(int index, bool recordChoice);
    void showHighlightedLabel(int index);
    void showOffer(bool anything);

    const PriceSetterSettings &m_settings;
    const PriceSetterPriceTable &m_prices;
    Views m_views;
    QPointer<CarouselView> m_carousel;
    // The carousel's own reload must not read as the person choosing an item.
    bool m_reloadingCarousel = false;
};
