#pragma once

#include "app/launch/FormKeyboardViewController.h"
#include "app/shared/BrandQrSection.h"
#include "app/shared/CarouselView.h"
#include "app/shared/CollectionView.h"
#include "app/shared/EditFilters.h"
#include "app/shared/PickerView.h"
#include "app/shared/TableView.h"
#include "brochure/content/style/CoverLogoPickers.h"
#include "brochure/content/style/StyleAttributeTable.h"
#include "brochure/content/style/StyleQuantities.h"
#include "brochure/flow/menu/SerializeAutoSave.h"
#include "model/brochure/SaveBrochuresOrder.h"
#include "model/catalogue/ApplicationInformation.h"

#include <QList>
#include <QPointer>
#include <QSize>

#include <memory>
#include <optional>

class BrochureIntermediateData;
class QLabel;
class QLineEdit;
class QPushButton;

// The style step of a brochure order, behind "Papel" and "Digital": the styles that
// suit the brochure kind in a carousel with a thumbnail strip (turned over, zoomed),
// up to three cover logos of the chosen brands, the numbers of brochures, holders and
// second-price brochures, the brand QR type, code and quantities of the digital
// section, and the answers to the style's attributes. The choices reach the order when
// the menu leaves the step (saveSelectionsToOrder), except the style itself and the
// attribute answers, which are stored as they change.
class BrochureStyleSelectorViewController : public FormKeyboardViewController,
                                            public SerializeAutoSave,
                                            public CarouselDataSource,
                                            public CarouselDelegate,
                                            public CollectionViewDataSource,
                                            public CollectionViewDelegate {
    Q_OBJECT
public:
    explicit BrochureStyleSelectorViewController(QWidget *parent = nullptr);
    ~BrochureStyleSelectorViewController() override;

    // Which image the zoom shows.
    enum class TypeZooms { zoomStyle, zoomStyleQr };

    struct CoverState {
        qint64 styleIdentifier = 0;
        bool isCover = true;
    };

    TypeZooms zoomSelected = TypeZooms::zoomStyle;

    // styles
    QPointer<CollectionView> miniatureCollection;
    QPointer<CarouselView> detailedCarousel;
    QPointer<QLabel> selectedAndTotalNumberOfStylesLabel;
    QPointer<QPushButton> flipStyleButton;
    QPointer<QPushButton> zoomStyleButton;
    // cover brands
    QPointer<PickerView> firstBrandPicker;
    QPointer<QLabel> firstBrandLabel;
    QPointer<PickerView> secondBrandPicker;
    QPointer<QLabel> secondBrandLabel;
    QPointer<PickerView> thirdBrandPicker;
    QPointer<QLabel> thirdBrandLabel;
    // logo
    QPointer<QLabel> logoSelectorRequiredLabel;
    QPointer<QLabel> logoSelectorLabel;
    std::optional<QList<QPointer<QWidget>>> logoSelectorHideableViews;
    QPointer<QWidget> logoSelectorBlock;
    // banner and veil
    QPointer<QWidget> preferredBrandWarningBannerView;
    QPointer<QPushButton> bannerCloseButton;
    QPointer<QWidget> veilView;
    QPointer<QLabel> veilLabel;
    // quantities
    QPointer<QWidget> numberOfBrochuresStackView;
    std::optional<QList<QPointer<QWidget>>> firstPriceHideableViews;
    QPointer<QWidget> unitsHolderStackView;
    std::optional<QList<QPointer<QWidget>>> secondPriceValuesHideableViews;
    QPointer<QLabel> numberOfBrochuresLabel;
    QPointer<QLabel> numberOfBrochuresSecondLabel;
    QPointer<QLineEdit> numberBrochuresTextField;
    QPointer<QLineEdit> numberHolderTextField;
    QPointer<QLineEdit> secondPriceNumberBrochuresTextField;
    std::optional<QList<QPointer<QLabel>>> minimumAndMaximumNumberOfBrochureLabel;
    std::optional<QList<QPointer<QLabel>>> minimumAndMaximumNumberOfHolderLabel;
    QPointer<PickerView> selectorQuantity1Picker;
    QPointer<PickerView> selectorQuantity2Picker;
    QPointer<PickerView> selectorHolderPicker;
    // brand QR codes
    QPointer<QWidget> selectorBrandQrStackView;
    QPointer<PickerView> brandQrTypePicker;
    QPointer<QLabel> brandQrQuantityTableLabel;
    QPointer<PickerView> brandQrQuantityTablePicker;
    QPointer<QLabel> brandQrQuantityDoorLabel;
    QPointer<PickerView> brandQrQuantityDoorPicker;
    QPointer<QLabel> brandQrQuantityTacoLabel;
    QPointer<PickerView> brandQrQuantityTacoPicker;
    QPointer<QLabel> brandQrQuantityMetaLabel;
    QPointer<PickerView> brandQrQuantityMetaPicker;
    QPointer<CarouselView> brandQrCarousel;
    QPointer<CarouselView> brandQrTacoCarousel;
    QPointer<CarouselView> brandQrMetaCarousel;
    QPointer<QLabel> brandQrCarouselLabel;
    QPointer<QPushButton> zoomStyleQrButton;
    // attributes
    QPointer<QWidget> attributeTableStackView;
    QPointer<QLabel> attributeTableTitleLabel;
    QPointer<TableView> attributeTable;
    QPointer<QLabel> brandQrTypeLabel;
    QPointer<QWidget> qrsFormStackView;

    std::optional<QList<Brochures::Style>> unorderedStyles;
    std::optional<QList<Brochures::Style>> brochureStyles;
    bool isSectionStyleDigital = false;
    std::optional<Brochures> brochure;
    std::optional<Brochures::Type> infoBrochureType;
    std::optional<Brochures::Type::Parameters> brochureTypeParameters;
    QList<Brochures::BrandQr> unfilteredBrandQrs;
    std::optional<QList<qint64>> brandQrTypesIds = QList<qint64>();
    // The brand QR codes, QR types and subtypes offered, behind the QR type picker, the
    // quantity rows and the QR carousels.
    BrandQrSection *qrSection = nullptr;
    // The numbers of brochures, second-price brochures and holders.
    StyleQuantities *const quantities;
    // The three cover logo pickers and their block.
    CoverLogoPickers *const coverLogos;
    // The attribute rows of the style shown.
    StyleAttributeTable *const attributes;
    std::optional<QSize> initialSize;
    std::optional<QList<CoverState>> isCoverStileList;
    QList<Product> selectedBrands;
    QList<qint64> menuBrandSelectIds;
    std::shared_ptr<BrochureIntermediateData> actualOrder;
    std::optional<QList<qint64>> selectedBrandIdentifiers;

    // The strip's item size, computed at the first layout and then kept.
    QSize thumbnailSize();
    bool hasThumbnailSize() const { return m_thumbnailSize.has_value(); }

    // Derived from the style carousel's current item.
    std::optional<Brochures::Style> currentStyle() const;
    // Whether one of a style's preferred brands is among the order's chosen brands.
    bool suitsSelectedBrand(const Brochures::Style &style) const;

    // Actions.
    void flipStyleButtonAction();
    void zoomStyleButtonAction();
    void zoomStyleQrButtonAction();
    void bannerCloseAction();
    void showPreferredBrandsBannerNotification();

    void saveSelectionsToOrder() override { saveSelectionsToOrderImpl(); }

    // The screen's operations, in their slot order.
    virtual void flipCurrentStyle();
    virtual void restoreSelectionsFromOrder();
    virtual void saveSelectionsToOrderImpl();
    virtual void updateStyleCounter();
    virtual void updateForCurrentStyle();
    virtual QSize styleImageSize();
    virtual int numberOfCarouselItems(CarouselView *carousel);
    virtual QWidget *makeCarouselItemView(CarouselView *carousel, int index, QWidget *reusing);
    virtual void currentItemDidChange(CarouselView *carousel);
    virtual void updateLogoAndAttributeVisibility(CarouselView *carousel);
    virtual void reloadBrandPickers(CarouselView *carousel);
    virtual void updateBrandQrSection(std::optional<qint64> typeId);
    void showPreferredBrandsBannerIfNeeded();
    // The size of a style item: initialSize, smaller in a landscape window.
    QSize styleItemSize() const;

    // Carousel data source and delegate.
    int numberOfItemsInCarousel(CarouselView *carousel) override { return numberOfCarouselItems(carousel); }
    QWidget *viewForItemAt(CarouselView *carousel, int index, QWidget *reusing) override
    {
        return makeCarouselItemView(carousel, index, reusing);
    }
    void carouselCurrentItemIndexDidChange(CarouselView *carousel) override { currentItemDidChange(carousel); }
    qreal valueForOption(CarouselView *carousel, CarouselOption option, qreal defaultValue) override;
    void carouselDidScroll(CarouselView *carousel) override { updateLogoAndAttributeVisibility(carousel); }
    void carouselDidEndScrollingAnimation(CarouselView *carousel) override { reloadBrandPickers(carousel); }

    // Thumbnail strip.
    int numberOfItemsInSection(CollectionView *view, int section) override;
    CollectionViewCell *cellForItemAt(CollectionView *view, const IndexPath &indexPath) override;
    void didSelectItemAt(CollectionView *view, const IndexPath &indexPath) override;

    // Text fields: the attribute rows' own.
    void textFieldDidBeginEditing(QLineEdit *field) override;
    void textFieldDidEndEditing(QLineEdit *field) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;
    void viewDidDisappear() override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildView();
    QWidget *buildStyleColumn();
    QWidget *buildChoicesColumn();
    QWidget *buildQuantities(QWidget *parent);
    QWidget *buildBrandQrs(QWidget *parent);
    void layoutVeilAndBanner();
    void removeObservers();
    void viewDidLayoutSubviews();
    // initialSize again from the present sizes, and the style items resized to it.
    void relayoutStyleItems();
    int currentStyleIndex() const;

    std::optional<QSize> m_thumbnailSize;
    QList<quint64> m_observers;
};
