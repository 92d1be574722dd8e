#pragma once

#include "app/launch/FormKeyboardViewController.h"
#include "app/shared/CarouselView.h"
#include "app/shared/TableView.h"
#include "brochure/flow/menu/SerializeAutoSave.h"
#include "brochure/prices/pricesetter/PriceSetterCells.h"
#include "brochure/prices/pricesetter/PriceSetterProductRow.h"
#include "core/PriceType.h"
#include "core/SearchMapsResponse.h"
#include "model/brochure/PriceRecommendationResponse.h"
#include "model/brochure/SaveBrochuresOrder.h"
#include "model/catalogue/ApplicationInformation.h"
#include "model/catalogue/Brochures.h"
#include "model/catalogue/Validations.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class BrochureIntermediateData;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class ReverseLocationManager;
class RoundedUITextField;
struct LocationError;
struct Placemark;

// The price step of a brochure order: one row per chosen serving format with its main
// and, when the order has one, second sale price; the highlighted brand or product on
// a carousel; the switch that prints the beer list without prices; on a blackboard, the
// board's own lines with a progress bar against the format's limits; and the catalogue's
// price file.
class BrochurePriceSetterViewController : public FormKeyboardViewController,
                                          public SerializeAutoSave,
                                          public TableViewDataSource,
                                          public TableViewDelegate,
                                          public CarouselDataSource,
                                          public CarouselDelegate,
                                          public SelectedCell,
                                          public BlackboardProductSelectedCell {
    Q_OBJECT
public:
    using ProductRow = PriceSetterProductRow;

    // What the highlight carousel offers.
    enum class FeatureType { empty, brand, product };
    static std::optional<FeatureType> featureTypeFromRawValue(const QString &raw);
    static QString rawValue(FeatureType type);

    enum class SegueIdentifier { showPriceAssistant, showProfitAccount, changeVolume, preview };
    static std::optional<SegueIdentifier> segueIdentifierFromRawValue(const QString &raw);
    static QString rawValue(SegueIdentifier identifier);

    explicit BrochurePriceSetterViewController(QWidget *parent = nullptr);
    ~BrochurePriceSetterViewController() override;

    // --- Outlets -----------------------------------------------------------------------
    QPointer<TableView> priceTable;
    QPointer<QPushButton> orderByBrandButton;
    QPointer<QPushButton> orderByFormatButton;
    QPointer<QPushButton> orderByPrimaryPVPButton;
    QPointer<QPushButton> orderBySecondaryPVPButton;

    QPointer<CarouselView> productsHighlightableCarousel;
    QPointer<QWidget> selectorFrameView;
    QPointer<QWidget> firstArrowView;
    QPointer<QWidget> secondArrowView;
    QPointer<QWidget> firstLineView;
    QPointer<QWidget> secondLineView;
    QPointer<QWidget> roundedRelView;
    QPointer<QLabel> informationCarouselLabel;
    QPointer<QLabel> brandAndProductHighlightedLabel;
    QPointer<QLabel> withoutHighlightedProductsLabel;
    QPointer<QLabel> firstLabelInformation;

    QPointer<QWidget> profitStackView;
    QPointer<QPushButton> profitAccountButton;
    QPointer<QWidget> groupPriceRecomended;
    QPointer<QPushButton> priceFileButton;

    QPointer<QWidget> withoutPriceStackView;
    QPointer<QLabel> withoutPriceLabel;
    QPointer<QLabel> withoutPriceInfoLabel;
    QPointer<QCheckBox> withoutPriceSwitch;

    QPointer<QWidget> blackboardProductStackView;
    QPointer<TableView> blackboardProductTable;
    QPointer<QLabel> blackboardProductCountLabel;
    QPointer<QPushButton> headerProductBlackboadBtn;
    QPointer<QPushButton> headerFormatBlackboadBtn;
    QPointer<QPushButton> headerPriceBlackboadBtn;
    QPointer<QPushButton> addNewBlackboardProductButton;

    QPointer<QWidget> veloView;
    QPointer<QWidget> formAddNewBlackboardProductView;
    QPointer<QLabel> newProductLabel;
    QPointer<QLabel> newFormatLabel;
    QPointer<RoundedUITextField> newProductTextField;
    QPointer<RoundedUITextField> newFormatTextField;
    QPointer<RoundedUITextField> newPriceTextField;
    QPointer<QPushButton> createNewBlackboardProductButton;
    QPointer<QPushButton> closeFormNewBlackboardButton;

    QPointer<QWidget> veloWithoutBeerView;

    QPointer<QWidget> progressBarStackView;
    QPointer<QLabel> progressBarInfoLabel;
    QPointer<QLabel> progressBarMinLabel;
    QPointer<QLabel> progressBarCurrentLabel;
    QPointer<QLabel> progressBarMaxLabel;
    QPointer<QProgressBar> blackboardProgressBar;

    // The layout values the screen sets (constraint constants and switches).
    int blackboardProductHeight = 200;
    int blackBoardBottomPadding = 0;
    double topSpacingNewBlackboard = 313.5;
    bool tableAndBottomCarouselElementsSpacingActive = true;
    bool profitButtonCentred = false;
    bool withoutPriceTopProgressActive = false;
    // The bar's fraction (0…1) and colour, as last set.
    float blackboardProgress = 0;
    QColor blackboardProgressTint;

    // --- Stored properties ---------------------------------------------------------------
    std::optional<ProductRow> productToEdit;
    std::optional<qint64> selectedProductIdentifier;
    std::optional<QUrl> previewURL;
    QList<qint64> selectedBrandList;
    std::optional<PriceType> secondPriceType;
    qint64 numberOfSelectionSpacesOnHighlight = 0;
    std::optional<qint64> maximumNumberOfProducts;
    std::optional<QList<ProductRow>> highlightableProducts;
    std::optional<QList<ProductRow>> productsPerBrandsSelected;
    int sortedByProductButtonStatus = 0;
    int sortByFormatButtonStatus = 0;
    int sortedByFirstPvp = 0;
    int sortedBySecondaryPvp = 0;
    std::optional<bool> isSecondaryPriceAllowed;
    std::optional<Validations> validations;
    std::shared_ptr<BrochureIntermediateData> actualOrder;
    std::optional<Brochures::Type> orderType;
    std::optional<HashedResource> archivePrice;
    std::optional<QSet<qint64>> userPriorityProducts;
    bool showMessage = true;
    std::optional<Brochures::BlackBoardFormat> blackboardFormatModel;
    std::optional<Brochures::BlackboardFormatType> blackboardFormatTypeModel;
    std::optional<QList<SaveBrochuresOrder::Menu::BlackboardProduct>> blackboardProducts;
    std::optional<int> blackboardProductEditTag;
    int sortedByBlackboardProductButtonStatus = 0;
    int sortedByBlackboardFormatButtonStatus = 0;
    int sortedByBlackboardPriceButtonStatus = 0;
    std::optional<int> blackBoardHeightMutant;
    QList<Product> selectedBrands;
    FeatureType typeFeature = FeatureType::empty;

    std::optional<PriceRecommendationResponse> priceRecommendations;

    // The screen's orientation as the layout sees it (wider than high).
    std::function<bool()> isLandscape;

    // --- Set-up and the highlight ---------------------------------------------------------
    virtual FeatureType featureTypeForOrder() const;
    virtual void updateBlackboardProgress();
    virtual bool isBlackboardProductListEnabled() const;
    virtual void configureHighlightCarousel(bool showAlert);
    virtual void hideHighlightSection();
    virtual void loadHighlightableElements();
    virtual void loadHighlightableProducts();
    virtual void loadHighlightableBrands();

    // --- Rows ------------------------------------------------------------------------------
    QList<ProductRow> buildProductRows(const QList<Product> &brands) const;
    // The brands of the order that belong to the brochure type's application, highest
    // position first.
    QList<Product> brandsForRows() const;
    virtual bool updateVolume(std::optional<qint64> volume, const ProductRow &row);
    virtual void applyWithoutPriceState();
    void withoutPriceFunction();
    // The tag of a row's price field; the row and column a tag leads back to.
    int priceFieldTag(int row, bool secondColumn) const;

    // --- Sorting ------------------------------------------------------------------------------
    virtual void orderTableRowsByProduct();
    virtual void orderTableRowsByFormatAction();
    virtual void orderTableRowsByPVP();
    virtual void orderTableRowsBySecondaryPVP();
    virtual void orderTableRowsByProductBlackboard();
    virtual void orderTableRowsByFormatBlackboard();
    virtual void orderTableRowsByPriceBlackboard();

    // --- Blackboard lines and the price file ------------------------------------------------
    virtual void addNewBlackboardProductBtn();
    void closeFormNewBrandBtn();
    virtual void createNewBlackboardProductBtn();
    virtual void showPriceRecomendedBtn();
    virtual std::optional<QUrl> cachedDocumentURL(const QString &address);

    // --- Price guidance ------------------------------------------------------------------------
    // Made on first need; it lives as long as the screen.
    ReverseLocationManager *locationManager();
    virtual void startPriceRecommendation(int row);
    void handleLocation(const std::optional<Placemark> &placemark, const std::optional<LocationError> &error);
    void retryLocation(int buttonIndex);
    void handleLocationChoice(int buttonIndex, const Placemark &placemark);
    virtual void askForAddress();
    void searchAddress(const QString &address);
    virtual void showAddressOptions(const QList<SearchMapsResponse::Address> &addresses);
    void useAddressOption(const SearchMapsResponse::Address &address);
    void requestPriceRecommendation(const QString &postalCode, const QString &locality);
    // What the place confirmation shows of a placemark.
    static QString placemarkDescription(const Placemark &placemark);

    // --- SerializeAutoSave ------------------------------------------------------------------
    void saveSelectionsToOrder() override;

    // --- Table data source and delegate ---------------------------------------------------
    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAt(TableView *table, const IndexPath &indexPath) override;

    // --- Carousel ------------------------------------------------------------------------------
    int numberOfItemsInCarousel(CarouselView *carousel) override;
    QWidget *viewForItemAt(CarouselView *carousel, int index, QWidget *reusing) override;
    qreal valueForOption(CarouselView *carousel, CarouselOption option, qreal defaultValue) override;
    void carouselCurrentItemIndexDidChange(CarouselView *carousel) override;

    // --- Cells ----------------------------------------------------------------------------------
    void editVolume(int row) override;
    void deleteProduct(int row) override;
    void showPriceRecommendation(int row) override;
    void toggleNewProduct(QPushButton *button) override;
    void deleteBlackboardProduct(int line) override;
    void editBlackboardProduct(int line) override;

    // --- Price entry ----------------------------------------------------------------------------
    void textFieldDidBeginEditing(QLineEdit *field) override;
    void textFieldDidEndEditing(QLineEdit *field) override;
    bool textFieldShouldReturn(QLineEdit *field);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildHighlightSection(QWidget *parent, class QVBoxLayout *layout);
    void buildBlackboardSection(QWidget *parent, class QVBoxLayout *layout);
    void buildBlackboardForm();
    void placeBlackboardForm();
    void reloadCarousel();
    void moveCarouselTo(int index, bool recordChoice);
    void showHighlightedLabel(int index);
    void deleteProductConfirmed(int row);
    void setSortImage(QPushButton *button, const QString &name);
    void rebuildRowsKeepingOrder();
    void reloadPriceTableKeepingFocus(const QList<ProductRow> &shownInTable);
    void applyBlackboardHeights();
    bool isPriceField(const QLineEdit *field) const;
    const ApplicationInformation *catalogue() const;
    std::optional<BrochureType> openBrochureType() const;

    using RowOrdering = std::function<void(QList<ProductRow> &)>;
    // The last ordering a header applied, applied again whenever the rows are rebuilt.
    RowOrdering m_orderingInForce;
    // The carousel's own reload must not read as the person choosing an item.
    bool m_reloadingCarousel = false;
    bool m_reloadPending = false;
    QPointer<ReverseLocationManager> m_locationManager;
};
