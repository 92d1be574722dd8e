#pragma once

// The other drinks of a brochure menu: three searchable pick lists (categories, the
// chosen category's products, the formats the chosen product may still get), buttons
// that create a category, product or format of the user's own, and the table of drinks
// on the menu, where descriptions and prices are typed and entries removed. Every choice
// goes straight into the order being edited; every list is computed afresh from it and
// from the catalogue, so the screen keeps nothing but its selection and search texts.

#include "app/launch/FormKeyboardViewController.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/editing/DrinkList.h"
#include "brochure/flow/menu/SerializeAutoSave.h"
#include "model/catalogue/Validations.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class BeveragesTableView;
class CategoriesDataSource;
class FormatDataSource;
class ProductDataSource;
class QLabel;
class QLineEdit;
class QPushButton;
class TableView;
struct IndexPath;
struct TextRange;

class BrochureDrinkListViewController : public FormKeyboardViewController, public SerializeAutoSave {
    Q_OBJECT
public:
    static inline const QString sceneIdentifier = QStringLiteral("BrochureDrinkListViewController");

    explicit BrochureDrinkListViewController(QWidget *parent = nullptr);
    ~BrochureDrinkListViewController() override;

    // --- Outlets ------------------------------------------------------------------------
    QPointer<QLineEdit> categorySearchBar;
    QPointer<QLineEdit> productSearchBar;
    QPointer<QLineEdit> formatSearchBar;
    QPointer<BeveragesTableView> selectedProductsTable;
    QPointer<TableView> availableCategoriesTableView;
    QPointer<TableView> availableProductsTableView;
    QPointer<TableView> availableFormatsTableView;
    QPointer<QLabel> firstPriceLabel;
    QPointer<QLabel> secondPriceLabel;
    QPointer<QPushButton> newCategoryButton;
    QPointer<QPushButton> newProductButton;
    QPointer<QPushButton> newFormatButton;

    // --- State --------------------------------------------------------------------------
    BrochureIntermediateData::BeverageRef selectedCategory;
    BrochureIntermediateData::BeverageRef selectedProduct;
    std::unique_ptr<CategoriesDataSource> categoriesDataSource;
    std::unique_ptr<ProductDataSource> productsDataSource;
    std::unique_ptr<FormatDataSource> formatsDataSource;
    std::optional<Validations> validations;

    // The catalogue's categories by position, each with its catalogue products followed
    // by the products typed into it, then the typed categories.
    virtual DrinkList allCategoriesWithProducts() const;

    // --- Lists, selection and search ----------------------------------------------------
    virtual void selectCategory(const IndexPath &indexPath);
    void selectProductAtIndexPath(const IndexPath &indexPath);
    virtual void productSelected(const BrochureIntermediateData::BeverageRef &product);
    virtual void selectFormat(const IndexPath &indexPath);
    virtual void reloadFormats();
    virtual void searchTextChanged(QLineEdit *searchBar, const QString &text);
    void refreshCategoryList();
    void refreshProductList();
    void fillFormatList();

    // --- Creating (the three buttons and their prompts' "Crear") ------------------------
    void addNewCategory();
    void addNewProduct();
    void addNewFormat();
    virtual void showNewCategoryPrompt();
    virtual void showNewProductPrompt();
    virtual void showNewFormatPrompt();
    void createCategory(const QString &text);
    void createProduct(const QString &text);
    void createFormat(const QString &text);
    // The prompts' name filter, for a field tagged with its length limit (0: none), as a
    // change of the field; the prompts themselves judge the whole text (allowsNameText).
    bool textFieldShouldChangeCharacters(int tag, const QString &current, TextRange range,
                                         const QString &replacement) const;
    // The same on the whole text the edit would leave.
    static bool allowsNameText(int tag, const QString &newText);

    // --- Removing and the table's edits ---------------------------------------------------
    void confirmCategoryRemoval(qint64 identifier);
    void confirmProductRemoval(qint64 identifier, const std::optional<QString> &formatName);
    void confirmFormatRemoval(qint64 identifier, const std::optional<QString> &formatName);
    void removeCategory(qint64 identifier, const BrochureIntermediateData::BeverageRef &category);
    void removeProduct(const BrochureIntermediateData::BeverageRef &category, qint64 identifier,
                       const BrochureIntermediateData::BeverageRef &entry);
    void removeFormat(const BrochureIntermediateData::BeverageRef &category, qint64 identifier,
                      const QString &formatName, const BrochureIntermediateData::BeverageRef &entry);
    void changeCategoryDescription(qint64 identifier, const QString &text);
    void changeProductPrice(qint64 identifier, const QString &formatName, bool firstPrice, double value);
    void changeProductDescription(qint64 identifier, const QString &text);

    // Every choice is in the order already; a description or price still being typed is
    // finished first, so that it is kept too.
    void saveSelectionsToOrder() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    void buildView();
    // The number of formats the order holds for the selected product.
    qsizetype selectedProductFormatCount() const;
    qint64 productFormatLimit() const;
    bool allowsAnotherFormat() const;
    // Whether the selected product is one of the selected category's (a format can be
    // given to it); shows "Seleccione primero un producto." when not.
    bool checkProductOfSelectedCategory();
    void showSearchTexts(const QString &category, bool clearOthers);

    DrinkList m_allCategoriesWithProductsFromServer;
    // The category the selected product was picked from or created in. A product typed
    // by the user drops out of its category's selection while it has no format, so the
    // lists alone cannot tell whose product it is.
    std::optional<qint64> m_selectedProductCategory;
};
