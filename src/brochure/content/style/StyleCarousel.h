#pragma once

#include "app/kit/CarouselView.h"
#include "app/kit/CollectionView.h"
#include "model/catalogue/Brochures.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <optional>

class QLabel;

// The styles of the style step: the big carousel (a style's cover or back, marked when
// the style suits one of the order's brands), the thumbnail strip below it, the "n/m"
// counter and the turn-over.
class StyleCarousel : public QObject,
                      public CarouselDataSource,
                      public CarouselDelegate,
                      public CollectionViewDataSource,
                      public CollectionViewDelegate {
    Q_OBJECT
public:
    struct CoverState {
        qint64 styleIdentifier = 0;
        bool isCover = true;
    };

    // The screen's views of the styles; `screen` tells a landscape window.
    struct Views {
        QPointer<QWidget> screen;
        QPointer<CarouselView> detailedCarousel;
        QPointer<CollectionView> miniatureCollection;
        QPointer<QLabel> selectedAndTotalNumberOfStylesLabel;
    };

    explicit StyleCarousel(QObject *parent);

    // Registers the strip's cells, follows both views' sizes and serves them.
    void attach(const Views &views);

    std::optional<QList<Brochures::Style>> brochureStyles;
    std::optional<QList<CoverState>> isCoverStileList;
    std::optional<QSize> initialSize;
    std::optional<QList<qint64>> selectedBrandIdentifiers;

    // The styles offered, those that suit the order's brands first, each by position,
    // every one showing its cover; then both views show them.
    void showStyles(const QList<Brochures::Style> &styles, const QList<qint64> &brandIdentifiers);

    int currentStyleIndex() const;
    std::optional<Brochures::Style> currentStyle() const;
    // Whether one of a style's preferred brands is among the order's chosen brands.
    bool suitsSelectedBrand(const Brochures::Style &style) const;
    bool anySuitsSelectedBrand() const;
    // The picture of the current style as it is turned (cover or back).
    std::optional<HashedResource> shownImage() const;

    void flipCurrentStyle();
    void updateStyleCounter();
    // The style's picture fitted into the strip's width and the carousel's height.
    QSize styleImageSize() const;
    // The size of a style item: initialSize, smaller in a landscape window.
    QSize styleItemSize() const;
    // The strip's item size, computed at the first layout and then kept.
    QSize thumbnailSize();

    // --- carousel ---
    int numberOfItemsInCarousel(CarouselView *carousel) override;
    QWidget *viewForItemAt(CarouselView *carousel, int index, QWidget *reusing) override;
    void carouselCurrentItemIndexDidChange(CarouselView *carousel) override;
    qreal valueForOption(CarouselView *carousel, CarouselOption option, qreal defaultValue) override;
    void carouselDidScroll(CarouselView *carousel) override;
    void carouselDidEndScrollingAnimation(CarouselView *carousel) override;

    // --- thumbnail strip ---
    int numberOfItemsInSection(CollectionView *view, int section) override;
    CollectionViewCell *cellForItemAt(CollectionView *view, const IndexPath &indexPath) override;
    void didSelectItemAt(CollectionView *view, const IndexPath &indexPath) override;

signals:
    // The styles are moving.
    void scrolling();
    // The styles came to rest on a style.
    void cameToRest();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutStrip();
    // initialSize again from the present sizes, and the style items resized to it.
    void relayoutStyleItems();

    Views m_views;
    std::optional<QSize> m_thumbnailSize;
};
