#pragma once

#include "app/launch/FormKeyboardViewController.h"
#include "app/kit/PickerView.h"
#include "app/kit/TableView.h"
#include "brochure/content/products/PriorityBrandSelectorView.h"
#include "brochure/content/products/ProductListRules.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/flow/menu/SerializeAutoSave.h"
#include "model/catalogue/Brochures.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QProgressBar>
#include <QSet>

#include <memory>
#include <optional>
#include <utility>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class RoundedUITextField;

// A bar that shows a share from 0 to 1 in a tint of its own.
class SelectionProgressView : public QProgressBar {
    Q_OBJECT
public:
    explicit SelectionProgressView(QWidget *parent = nullptr);
    float progress() const { return m_progress; }
    // Held to [0, 1].
    void setProgress(float progress);
    QColor progressTintColor() const { return m_tint; }
    void setProgressTintColor(const QColor &colour);

private:
    float m_progress = 0;
    QColor m_tint;
};

// The brands-and-products section of a brochure order: the brands of the brochure kind,
// each with a tile per serving format that the order selects or deselects, a filter bar
// (every brand or the customer's priority brands, a name search, a brand property), the
// count of chosen brands against the kind's limits, and a form to add a brand the
// catalogue lacks. Every choice goes into the order the moment it is made, so nothing
// is left to store when the menu leaves the section.
class BrochureProductListViewController : public FormKeyboardViewController,
                                          public PriorityFilterDelegate,
                                          public SerializeAutoSave,
                                          public SelectHighlightCheckerDelegate,
                                          public TableViewDataSource,
                                          public TableViewDelegate,
                                          public PickerViewDataSource,
                                          public PickerViewDelegate {
    Q_OBJECT
public:
    static inline const QString sceneIdentifier = QStringLiteral("BrochureProductListViewController");
    static inline const QString headerIdentifier = QStringLiteral("BeerCategoryHeader");
    static inline const QString unselectedString = QStringLiteral("Sin selección");

    explicit BrochureProductListViewController(QWidget *parent = nullptr);
    ~BrochureProductListViewController() override;

    // --- Outlets, by group ----------------------------------------------------------------
    QPointer<SelectionProgressView> progressBar;
    QPointer<QLabel> informationLabel;
    QPointer<QLabel> minimumProductsSelectedLabel;
    QPointer<QLabel> maximumBrandsSelectedLabel;
    QPointer<QLabel> currentProductsSelectedLabel;
    QPointer<QLabel> setOfBrandsChoicesLabel;
    // Says that a search found no brand, and where else to look (hidden otherwise).
    QPointer<QLabel> noBrandFoundLabel;
    QPointer<PriorityBrandSelectorView> priorityBrandsFilter;
    QPointer<QWidget> priorityBrandsStack1;
    QPointer<QWidget> priorityBrandsStack2;
    QPointer<QWidget> propertyStack;
    QPointer<TableView> brandsTableView;
    QPointer<QWidget> newBrandStack;
    QPointer<QPushButton> addNewBrandButton;
    QPointer<QWidget> formAddNewBrandView;
    QPointer<QWidget> veloView;
    QPointer<RoundedUITextField> brandNameTextField;
    QPointer<QPlainTextEdit> brandDescriptionTextView;
    QPointer<PickerView> brandTypologyPicker;
    QPointer<PickerView> brandSubTipologyPicker;
    QPointer<PickerView> brandTastePicker;
    QPointer<PickerView> brandAgePicker;
    QPointer<PickerView> brandSegmentPicker;
    QPointer<QPushButton> createNewBrandButton;
    QPointer<QPushButton> closeFormNewBrandButton;
    QList<QPointer<QWidget>> elementsToHideOnChalkboard;
    QPointer<QWidget> veloWithoutBeerView;
    QPointer<QWidget> veloActivityIndicator;

    // --- State ----------------------------------------------------------------------------
    std::shared_ptr<BrochureIntermediateData> actualOrder;
    std::optional<ProductListRules::BrandList> unfilteredBrandsList;
    std::optional<QSet<qint64>> userPriorityBrands;
    std::optional<QSet<qint64>> userPriorityProducts;
    std::optional<ProductListRules::BrandList> brandsList;
    QList<std::pair<double, double>> brandRowHeightsProportions;
    std::optional<qint64> minimumNumberOfProducts;
    std::optional<qint64> maximumNumberOfBrands;
    std::optional<int> currentNumberOfSelections;
    QList<qint64> brandsSelectedList;
    QList<qint64> numberOfFormatsToSelect;
    std::optional<Brochures> brochure;
    std::optional<Brochures::Type> informationBrochureType;
    std::optional<QList<Brochures::BrandProperty>> brandPropertyList;
    std::optional<QList<Brochures::BrandTaste>> brandTasteList;
    std::optional<QList<Brochures::BrandTipology>> brandTypologyList;
    std::optional<QList<Brochures::BrandSubTipology>> brandSubTypologyList;
    std::optional<QList<Brochures::BrandAge>> brandAgeList;
    std::optional<QList<Brochures::ProductType>> productTypeList;
    std::optional<QList<Brochures::BrandSegment>> brandSegmentList;

    // --- Actions --------------------------------------------------------------------------
    void searchTextFieldEditingChanged();
    void addNewBrandBtn();
    void closeFormNewBrandBtn();
    void createNewBrandBtn();

    // --- Operations -----------------------------------------------------------------------
    // The brands the open brochure kind offers (see ProductListRules::buildBrandList),
    // from the session's catalogue.
    ProductListRules::BrandList buildBrandList(ApplicationFather applicationFather) const;
    // The same list built ahead of the step's opening, for the open brochure kind over the
    // session's catalogue as it is now; the step's openings over that catalogue show it
    // rather than build their own, while the returned holder (or another) keeps it.
    // Null when no brochure kind is open.
    static std::shared_ptr<void> prepareBrandList();
    void applyFilters() override;
    // What the list says when a search finds no brand; empty without a search.
    static QString noBrandFoundText(const ProductListRules::FilterState &state);
    void updateSelectionSummary();
    // The menu's auto-save: every choice is already in the order.
    void saveSelectionsToOrder() override {}
    bool textFieldShouldReturn(QLineEdit *field);
    Product::ProductFormat makeNewBrandFormat(const Brochures::ProductType &productType,
                                              std::optional<qint64> segmentIdentifier,
                                              std::optional<qint64> tasteIdentifier, qint64 &formatIdentifier) const;

    // The tiles' questions: the order decides; an accepted change recounts the brands.
    bool selectProduct(bool select, qint64 productIdentifier, qint64 brandIdentifier) override;
    std::optional<bool> isProductFormatSelected(qint64 productIdentifier, qint64 brandIdentifier) const override;

    // The brand table.
    int numberOfSections(TableView *table) override;
    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAt(TableView *table, const IndexPath &indexPath) override;
    QWidget *viewForHeaderInSection(TableView *table, int section) override;
    std::optional<int> heightForHeaderInSection(TableView *table, int section) override;
    std::optional<int> heightForRowAt(TableView *table, const IndexPath &indexPath) override;

    // The new-brand form's pickers.
    int numberOfComponents(PickerView *picker) override;
    int numberOfRowsInComponent(PickerView *picker, int component) override;
    QString titleForRow(PickerView *picker, int row, int component) override;
    QWidget *viewForRow(PickerView *picker, int row, int component, QWidget *reusing) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildNewBrandForm();
    void layoutOverlays();
    void resetRowHeightsProportions();
    void reloadBrandsTable();
    // The list prepared ahead when it is over the session's catalogue, else one built now
    // (which the next opening then finds prepared, while the prepared list is held).
    ProductListRules::BrandList preparedOrBuiltBrandList(ApplicationFather applicationFather) const;
    // The no-brand notice for the rows shown, filtered with `state`.
    void showWhetherTheSearchFoundBrands(const ProductListRules::FilterState &state);

    // What the rows of `brandsList` were last filtered with: the filter bar's state, the
    // list they came from and the list that came out. A filter asked again with nothing
    // changed keeps the rows, and the table as it is.
    struct AppliedFilter {
        ProductListRules::FilterState state;
        quint64 from = 0;
        quint64 made = 0;
    };
    std::optional<AppliedFilter> m_appliedFilter;
    // The table was filled by this appearance's viewWillAppear: viewDidAppear, right
    // after, has nothing new to show.
    bool m_reloadedOnAppearance = false;
    // The new-brand form's pickers have their rows (from its first opening on).
    bool m_newBrandPickersFilled = false;
    static bool isSameBrandCategory(const Product &brand, qint64 segmentId, qint64 typologyId, qint64 tasteId);
};
