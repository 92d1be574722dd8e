#pragma once

#include "app/launch/FormKeyboardViewController.h"
#include "app/shared/BrandQrSection.h"
#include "app/kit/CarouselView.h"
#include "app/kit/CollectionView.h"
#include "app/kit/EditFilters.h"
#include "app/kit/PickerView.h"
#include "app/kit/TableView.h"
#include "brochure/content/style/CoverLogoPickers.h"
#include "brochure/content/style/StyleAttributeTable.h"
#include "brochure/content/style/StyleCarousel.h"
#include "brochure/content/style/StyleQuantities.h"
#include "brochure/flow/menu/SerializeAutoSave.h"
#include "model/catalogue/ApplicationInformation.h"
#include "model/orders/SaveBrochuresOrder.h"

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
class BrochureStyleSelectorViewController : public FormKeyboardViewController, public SerializeAutoSave {
    Q_OBJECT
public:
    explicit BrochureStyleSelectorViewController(QWidget *parent = nullptr);
    ~BrochureStyleSelectorViewController() override;

    // Which image the zoom shows.
    enum class TypeZooms { zoomStyle, zoomStyleQr };

    using CoverState = StyleCarousel::CoverState;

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
    // How many brands with a logo the cover needs and how many the order has.
    QPointer<QLabel> logoCountLabel;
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
    bool isSectionStyleDigital = false;
    std::optional<Brochures> brochure;
    std::optional<Brochures::Type> infoBrochureType;
    std::optional<Brochures::Type::Parameters> brochureTypeParameters;
    QList<Brochures::BrandQr> unfilteredBrandQrs;
    std::optional<QList<qint64>> brandQrTypesIds = QList<qint64>();
    // The styles in the carousel and the strip.
    StyleCarousel *const styles;
    // The brand QR codes, QR types and subtypes offered, behind the QR type picker, the
    // quantity rows and the QR carousels.
    BrandQrSection *qrSection = nullptr;
    // The numbers of brochures, second-price brochures and holders.
    StyleQuantities *const quantities;
    // The three cover logo pickers and their block.
    CoverLogoPickers *const coverLogos;
    // The attribute rows of the style shown.
    StyleAttributeTable *const attributes;
    QList<Product> selectedBrands;
    QList<qint64> menuBrandSelectIds;
    std::shared_ptr<BrochureIntermediateData> actualOrder;

    // The style the carousel shows.
    std::optional<Brochures::Style> currentStyle() const { return styles->currentStyle(); }

    // Actions.
    void flipStyleButtonAction();
    void zoomStyleButtonAction();
    void zoomStyleQrButtonAction();
    void bannerCloseAction();
    void showPreferredBrandsBannerNotification();

    void saveSelectionsToOrder() override { saveSelectionsToOrderImpl(); }

    // The screen's operations, in their slot order.
    virtual void restoreSelectionsFromOrder();
    virtual void saveSelectionsToOrderImpl();
    // Settles on the style shown: blank attribute answers for a style the order does not
    // hold yet, and the style into the order.
    virtual void updateForCurrentStyle();
    // While the styles move, the logo block and the attributes are out of sight.
    virtual void updateLogoAndAttributeVisibility();
    // Once they rest: the style's logos, its logo block and its attributes.
    virtual void reloadBrandPickers();
    virtual void updateBrandQrSection(std::optional<qint64> typeId);
    void showPreferredBrandsBannerIfNeeded();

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

private:
    void buildView();
    QWidget *buildStyleColumn();
    QWidget *buildChoicesColumn();
    QWidget *buildQuantities(QWidget *parent);
    QWidget *buildBrandQrs(QWidget *parent);
    void layoutVeilAndBanner();
    void removeObservers();
    QList<quint64> m_observers;
};
