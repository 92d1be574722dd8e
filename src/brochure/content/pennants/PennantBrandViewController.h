#pragma once

#include "app/kit/CarouselView.h"
#include "app/kit/CollectionView.h"
#include "brochure/flow/menu/SerializeAutoSave.h"
#include "model/catalogue/ApplicationInformation.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>
#include <QSize>

#include <memory>
#include <optional>

class BrochureIntermediateData;
class QLabel;
class QPushButton;

// A brand's logo in the pennant brand screen's strip, framed green when the brand
// pennant belongs to a brand of the order and red otherwise.
class PennantLogoCell : public CollectionViewCell {
    Q_OBJECT
public:
    explicit PennantLogoCell(QWidget *parent = nullptr);
    QPointer<QWidget> borderView;
    QPointer<QLabel> logoImage;
    void configure(const HashedResource &image);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);

private:
    QColor m_borderColor;
};

// The brand pennant of a brochure order, behind "Banderín de marca": item 0 for none,
// then the brand pennants of the brands in the order; the choice is stored when the
// carousel comes to rest. A strip shows the logo of every brand pennant.
class PennantBrandViewController : public ViewController,
                                   public SerializeAutoSave,
                                   public CarouselDataSource,
                                   public CarouselDelegate,
                                   public CollectionViewDataSource,
                                   public CollectionViewDelegate {
    Q_OBJECT
public:
    explicit PennantBrandViewController(QWidget *parent = nullptr);

    enum class TypeZooms { zoomStyle };
    struct CoverState {
        qint64 styleIdentifier = 0;
        bool isCover = true;
    };

    TypeZooms zoomSelected = TypeZooms::zoomStyle;
    QPointer<CarouselView> detailedCarousel;
    QPointer<QWidget> infoPennantBrandStack;
    QPointer<QLabel> selectedAndTotalNumberOfStylesLabel;
    QPointer<QLabel> infoPennantBrandLabel;
    QPointer<QLabel> helpTextPennantLabel;
    QPointer<CollectionView> brandLogosCollection;
    QPointer<QPushButton> flipStyleButton;
    QPointer<QPushButton> zoomStyleButton;

    std::optional<QList<Brochures::PennantBrand>> pennantStyles;
    std::optional<QList<Brochures::PennantBrand>> pennantStylesFilter;
    std::optional<QList<Brochures::PennantBrand>> unorderedStyles;
    std::optional<QList<CoverState>> isCoverStileList;
    std::shared_ptr<BrochureIntermediateData> actualOrder;

    void saveSelectionsToOrder() override {}

    void flipStyleButtonAction() { flipCurrentStyle(); }
    void zoomStyleButtonAction();

    virtual void restoreSelectionsFromOrder();
    virtual void currentItemDidChange();
    virtual void flipCurrentStyle();
    virtual int numberOfCarouselItems(CarouselView *carousel);
    virtual QWidget *makeCarouselItemView(CarouselView *carousel, int index, QWidget *reusing);
    virtual void storeCurrentPennantBrand(CarouselView *carousel);
    bool isPennantBrandOfSelectedBrands(const Brochures::PennantBrand &pennant) const;
    QSize brandLogoItemSize() const;
    // The opacity of the information group (0 on the without-pennant item).
    qreal infoOpacity() const { return m_infoOpacity; }

    int numberOfItemsInCarousel(CarouselView *carousel) override { return numberOfCarouselItems(carousel); }
    QWidget *viewForItemAt(CarouselView *carousel, int index, QWidget *reusing) override
    {
        return makeCarouselItemView(carousel, index, reusing);
    }
    void carouselCurrentItemIndexDidChange(CarouselView *carousel) override;
    qreal valueForOption(CarouselView *carousel, CarouselOption option, qreal defaultValue) override;
    void carouselDidEndScrollingAnimation(CarouselView *carousel) override { storeCurrentPennantBrand(carousel); }

    int numberOfItemsInSection(CollectionView *view, int section) override;
    CollectionViewCell *cellForItemAt(CollectionView *view, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildView();
    void setInfoOpacity(qreal opacity);

    qreal m_infoOpacity = 1.0;
};
