#pragma once

#include "app/launch/FormKeyboardViewController.h"
#include "app/kit/CarouselView.h"
#include "app/kit/CollectionView.h"
#include "app/kit/PickerView.h"
#include "brochure/flow/menu/SerializeAutoSave.h"
#include "model/catalogue/ApplicationInformation.h"
#include "model/orders/SaveBrochuresOrder.h"

#include <QList>
#include <QPointer>
#include <QSize>

#include <memory>
#include <optional>

class BrochureIntermediateData;
class QCheckBox;
class QLabel;
class QPushButton;

// One serving format that can be printed on a pennant.
struct PennantProductEntry {
    qint64 productIdentifier = 0;
    std::optional<HashedResource> productImage;
    bool showInPennant = false;
    qint64 brandIdentifier = 0;
    QString productName;
    QString brandName;
    qint64 positionBrand = 0;
    qint64 positionProduct = 0;
};

// A product row of the places' pickers: picture, brand and format side by side.
class PennantProductRowView : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 52;

    explicit PennantProductRowView(const PennantProductEntry &entry, QWidget *parent = nullptr);
    QSize sizeHint() const override;
};

// The pennants of a brochure order, behind "Banderines": whether they are ordered and
// printed without prices, their style (a carousel with a strip, turned over and zoomed)
// and the product of each of the eight places. Every control writes into the order at
// once; the screen rebuilds itself from the order each time it is shown.
class BrochureOrderPennantViewController : public FormKeyboardViewController,
                                           public SerializeAutoSave,
                                           public CarouselDataSource,
                                           public CarouselDelegate,
                                           public CollectionViewDataSource,
                                           public CollectionViewDelegate,
                                           public PickerViewDataSource,
                                           public PickerViewDelegate {
    Q_OBJECT
public:
    explicit BrochureOrderPennantViewController(QWidget *parent = nullptr);

    enum class TypeZooms { zoomStyle };
    struct CoverState {
        qint64 styleIdentifier = 0;
        bool isCover = true;
    };

    TypeZooms zoomSelected = TypeZooms::zoomStyle;
    QPointer<QCheckBox> withPennantSwitch;
    QPointer<QLabel> infoPennantLabel;
    QPointer<QCheckBox> withoutPricePennantSwitch;
    QPointer<CarouselView> detailedCarousel;
    QPointer<QLabel> selectedAndTotalNumberOfStylesLabel;
    QPointer<QWidget> withoutPriceStack;
    QPointer<QWidget> styleOptionStack;
    QPointer<QWidget> productSelectorStackView;
    QList<QPointer<PickerView>> productPickers; // places 1 to 8
    QPointer<PickerView> product01Picker;
    QPointer<PickerView> product02Picker;
    QPointer<PickerView> product03Picker;
    QPointer<PickerView> product04Picker;
    QPointer<PickerView> product05Picker;
    QPointer<PickerView> product06Picker;
    QPointer<PickerView> product07Picker;
    QPointer<PickerView> product08Picker;
    QPointer<CollectionView> miniatureCollection;
    QPointer<QPushButton> flipStyleButton;
    QPointer<QPushButton> zoomStyleButton;

    std::optional<Validations> validations;
    std::optional<QList<Brochures::Style>> brochureStyles;
    std::optional<QList<Brochures::Style>> unorderedStyles;
    std::optional<QList<CoverState>> isCoverStileList;
    std::optional<QSize> initialSize;
    std::optional<Brochures::Type> orderType;
    std::shared_ptr<BrochureIntermediateData> actualOrder;
    std::optional<QList<PennantProductEntry>> showInPennantProducts;
    std::optional<QList<PennantProductEntry>> productsPerBrandsSelected;

    // Nothing is left to store: every choice reaches the order when it is made.
    void saveSelectionsToOrder() override {}

    void flipStyleButtonAction() { flipCurrentStyle(); }
    void zoomStyleButtonAction();

    // The screen's operations, in their slot order.
    virtual void flipCurrentStyle();
    virtual void actionwithPennantClick(QObject *sender);
    virtual void actionWithoutPriceClick(QObject *sender);
    virtual void loadProductsPerBrandsSelected();
    virtual void loadShowInPennantProducts();
    virtual void setPennantOptionsEnabled(bool enabled);
    virtual void restoreSelectionsFromOrder();
    virtual void restoreProductPicker(const QList<SaveBrochuresOrder::Menu::ProductPennant> &saved, PickerView *picker);
    virtual void currentItemDidChange();
    virtual QSize styleImageSize();
    virtual int numberOfCarouselItems(CarouselView *carousel);
    virtual QWidget *makeCarouselItemView(CarouselView *carousel, int index, QWidget *reusing);
    virtual void storeCurrentStyle(CarouselView *carousel);

    // Whether the without-price option is locked on (the beer list has no prices and
    // the brochure kind does not require them).
    bool isWithoutPriceLocked() const;

    // Carousel.
    int numberOfItemsInCarousel(CarouselView *carousel) override { return numberOfCarouselItems(carousel); }
    QWidget *viewForItemAt(CarouselView *carousel, int index, QWidget *reusing) override
    {
        return makeCarouselItemView(carousel, index, reusing);
    }
    void carouselCurrentItemIndexDidChange(CarouselView *carousel) override;
    qreal valueForOption(CarouselView *carousel, CarouselOption option, qreal defaultValue) override;
    void carouselDidEndScrollingAnimation(CarouselView *carousel) override { storeCurrentStyle(carousel); }

    // Strip.
    int numberOfItemsInSection(CollectionView *view, int section) override;
    CollectionViewCell *cellForItemAt(CollectionView *view, const IndexPath &indexPath) override;
    void didSelectItemAt(CollectionView *view, const IndexPath &indexPath) override;

    // Product pickers.
    int numberOfComponents(PickerView *) override { return 1; }
    int numberOfRowsInComponent(PickerView *picker, int component) override;
    QWidget *viewForRow(PickerView *picker, int row, int component, QWidget *reusing) override;
    void didSelectRow(PickerView *picker, int row, int component) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildView();
    QSize itemSize() const;
    bool isProductPicker(const PickerView *picker) const;
};
