#pragma once

#include "app/kit/CarouselView.h"
#include "app/kit/CollectionView.h"
#include "brochure/flow/menu/SerializeAutoSave.h"
#include "model/catalogue/Brochures.h"
#include "model/catalogue/Product.h"
#include "platform/ui/ViewController.h"

#include <QLabel>
#include <QList>
#include <QPointer>

#include <optional>

class RoundedUIView;

// The first card of the order-sheet carousel: no order sheet.
class EmptyView : public QWidget {
    Q_OBJECT
public:
    explicit EmptyView(QWidget *parent = nullptr);
    // "SIN COMANDERO", white, centred, Montserrat 24; made on first use.
    QLabel *mainLabel();
    // The width of the card the text stands on, inside the view (which may be wider);
    // 0: the whole view.
    void setCardWidth(int width);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect textArea() const;
    QPointer<QLabel> m_mainLabel;
    int m_cardWidth = 0;
};

// The order-sheet section of a brochure order: a carousel of "SIN COMANDERO" and the
// catalogue's order sheets. Coming to rest on a sheet chooses it at once, tells how
// many units of it go with the order and shows the logos of the brands printed on it,
// framed green when the order contains the brand and red otherwise.
class BrochureOrderSheetViewController : public ViewController,
                                         public CarouselDataSource,
                                         public CarouselDelegate,
                                         public CollectionViewDataSource,
                                         public CollectionViewDelegate,
                                         public SerializeAutoSave {
    Q_OBJECT
public:
    static inline const QString sceneIdentifier = QStringLiteral("BrochureOrderSheetViewController");

    struct AvailableBrand {
        bool isSelected = false;
        Product brand;
    };

    explicit BrochureOrderSheetViewController(QWidget *parent = nullptr);
    ~BrochureOrderSheetViewController() override;

    // --- Outlets --------------------------------------------------------------------------
    QPointer<CarouselView> carousel;
    QPointer<QLabel> numberOrderBrochuresToSend;
    QPointer<RoundedUIView> selectedOrderSheetFrame;
    QPointer<CollectionView> brandLogosCollection;
    QPointer<QLabel> noBrandAvailableLabel;
    // The heights of the brand area and of the carousel, as the orientation sets them.
    int heightBrandsConstraint = 260;
    int heightCarouselConstraint = 480;

    const std::optional<QList<AvailableBrand>> &availableBrands() const { return m_availableBrands; }
    // Shows the grid's message exactly while the list is empty and reloads the grid.
    void setAvailableBrands(const std::optional<QList<AvailableBrand>> &brands);

    // The catalogue's order sheets by ascending position (ties in catalogue order).
    static QList<Brochures::OrderSheet> sortedOrderSheets();

    void scrollToSelectedOrderSheet();
    void applyCurrentOrderSheet();
    void showNumberToSend(bool show);
    void updateLayoutForOrientation();
    void deviceOrientationDidChange();
    // Landscape while the window is wider than it is tall.
    bool isLandscape() const;
    // The menu's auto-save: the choice is already in the order.
    void saveSelectionsToOrder() override {}

    // The carousel.
    int numberOfItemsInCarousel(CarouselView *view) override;
    QWidget *viewForItemAt(CarouselView *view, int index, QWidget *reusing) override;
    qreal valueForOption(CarouselView *view, CarouselOption option, qreal defaultValue) override;
    void carouselCurrentItemIndexDidChange(CarouselView *view) override;
    void carouselDidEndScrollingAnimation(CarouselView *view) override;

    // The brand grid.
    int numberOfItemsInSection(CollectionView *view, int section) override;
    CollectionViewCell *cellForItemAt(CollectionView *view, const IndexPath &indexPath) override;
    // Five logos a row, two rows in view.
    QSizeF sizeForItem() const;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyHeights();
    QSize cardSize() const;

    std::optional<QList<AvailableBrand>> m_availableBrands;
    QPointer<QWidget> m_brandsArea;
    QPointer<QWidget> m_observedWindow;
    std::optional<bool> m_lastLandscape;
};
