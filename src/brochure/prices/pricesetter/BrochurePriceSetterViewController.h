#pragma once

#include "app/launch/FormKeyboardViewController.h"
#include "app/kit/CarouselView.h"
#include "app/kit/TableView.h"
#include "brochure/flow/menu/SerializeAutoSave.h"
#include "brochure/prices/pricesetter/PriceSetterBlackboard.h"
#include "brochure/prices/pricesetter/PriceSetterHighlight.h"
#include "brochure/prices/pricesetter/PriceSetterPriceGuidance.h"
#include "brochure/prices/pricesetter/PriceSetterPriceTable.h"
#include "brochure/prices/pricesetter/PriceSetterProductRow.h"
#include "brochure/prices/pricesetter/PriceSetterSettings.h"

#include <QPointer>
#include <QUrl>

#include <memory>
#include <optional>

class BrochureIntermediateData;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class RoundedUITextField;

// The price step of a brochure order: one row per chosen serving format with its main
// and, when the order has one, second sale price; the highlighted brand or product on
// a carousel; the switch that prints the beer list without prices; on a blackboard, the
// board's own lines with a progress bar against the format's limits; and the catalogue's
// price file. The screen lays out its views and hands each part to the class that runs
// it: the price table, the highlight, the blackboard and the price guidance.
class BrochurePriceSetterViewController : public FormKeyboardViewController, public SerializeAutoSave {
    Q_OBJECT
public:
    using ProductRow = PriceSetterProductRow;
    using FeatureType = PriceSetterFeatureType;
    // The highlight kinds' texts, read and written exactly: a text of no kind (another
    // case included) reads as no kind.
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

    // --- Stored properties ---------------------------------------------------------------
    std::optional<QUrl> previewURL;
    std::shared_ptr<BrochureIntermediateData> actualOrder;
    // What the step fixed when it loaded.
    PriceSetterSettings settings;

    // --- The parts the screen hands its views to ---------------------------------------------
    PriceSetterPriceTable *const prices;
    PriceSetterHighlight *const highlight;
    PriceSetterBlackboard *const blackboard;
    PriceSetterPriceGuidance *const guidance;

    void withoutPriceFunction();
    void showPriceRecomendedBtn();
    virtual std::optional<QUrl> cachedDocumentURL(const QString &address);

    // --- SerializeAutoSave ------------------------------------------------------------------
    void saveSelectionsToOrder() override;

    // --- Price entry ----------------------------------------------------------------------------
    void textFieldDidBeginEditing(QLineEdit *field) override;
    void textFieldDidEndEditing(QLineEdit *field) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildHighlightSection(QWidget *parent, QVBoxLayout *layout);
    void buildBlackboardSection(QWidget *parent, QVBoxLayout *layout);
    void buildBlackboardForm();
    void centreProfitButton();
};
