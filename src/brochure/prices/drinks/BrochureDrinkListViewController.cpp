/*
 * Drives three linked pick lists and the table of drinks on the menu, all fed from the catalogue
 * and the shared order. The constructor turns the catalogue's drinks into entries, viewDidLoad
 * builds the widgets, data sources and callbacks, and viewWillAppear clears the selection and
 * refills the lists. Picking a category fills the products, picking a product fills the formats,
 * and picking a format writes the drink into the order. The refresh methods use data sources that
 * viewDidLoad creates, so they must not run before it.
 */
#include "brochure/prices/drinks/BrochureDrinkListViewController.h"

#include "app/kit/SharedStyle.h"
#include "app/kit/TableView.h"
#include "brochure/prices/drinks/BeveragesTableView.h"
#include "brochure/prices/drinks/TableArrayDataSource.h"
#include "session/AppSingleton.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using BeverageRef = BrochureIntermediateData::BeverageRef;
using Order = BrochureIntermediateData;

namespace {

// Lends a pointer into the session's own data, null when there is none. Callers look it up again
// at each use instead of storing it, so they never hold on to a replaced catalogue.
const ApplicationInformation *catalogue()
{
    // Bound by reference, so that the address returned is not that of a local copy.
    const auto &information = AppSingleton::shared().applicationInformation;
    return information ? &*information : nullptr;
}

// Puts a catalogue category or product in the form that the order uses for drinks typed by the
// user, so that both kinds can stand in one list.
BeverageRef makeEntry(qint64 identifier, bool isCategory, const QString &name, qint64 position,
                      const std::optional<QString> &description, std::optional<double> price1,
                      std::optional<double> price2, const std::optional<QString> &formatName)
{
    return std::make_shared<Order::BeverageIdentifier>(identifier, isCategory, name, position, description, price1,
                                                       price2, formatName);
}

QLineEdit *makeSearchBar(QWidget *parent, const char *name, const QString &placeholder)
{
    auto *bar = new QLineEdit(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setPlaceholderText(placeholder);
    // The placeholder goes once the person types: a screen reader keeps the field's name.
    bar->setAccessibleName(placeholder);
    bar->setClearButtonEnabled(true);
    return bar;
}

} // namespace

// The catalogue's drinks are read once, here, so a catalogue replaced later does not change the
// drinks of an open screen. Without a catalogue the list stays empty and the pick lists offer only
// what the user typed.
BrochureDrinkListViewController::BrochureDrinkListViewController(QWidget *parent)
    : FormKeyboardViewController(parent)
{
    setObjectName(sceneIdentifier);
    SharedStyle::applyDarkScreen(this);
    const ApplicationInformation *information = catalogue();
    if (!information || !information->brochures)
        return;
    // A copy, because the sort works in place and the shared catalogue is read-only here.
    QList<Brochures::Drink> drinks = information->brochures->drinks;
    sortDrinksByPosition(drinks);
    for (const Brochures::Drink &drink : std::as_const(drinks)) {
        // A category carries the flag true and neither prices nor a format; its products carry
        // false and their own values.
        const BeverageRef category =
            makeEntry(drink.id, true, drink.name, drink.position, drink.description, std::nullopt, std::nullopt,
                      std::nullopt);
        QList<BeverageRef> products;
        for (const Brochures::Drink::Product &product : drink.products)
            products.append(makeEntry(product.id, false, product.name, product.position, product.description,
                                      product.price1, product.price2, product.formatName));
        m_allCategoriesWithProductsFromServer.append({category, products});
    }
}

// Members are destroyed before the QWidget base deletes its child widgets. The tables therefore
// live a little longer than the data sources, and must be detached here or they would point at
// freed objects.
BrochureDrinkListViewController::~BrochureDrinkListViewController()
{
    // An edit under way ends now, while the screen that takes it is still whole.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    // The tables go with the screen; their data sources must not outlive the pointers.
    for (TableView *table : {availableCategoriesTableView.data(), availableProductsTableView.data(),
                             availableFormatsTableView.data()}) {
        // Null when viewDidLoad never ran or the table has already been deleted.
        if (table) {
            table->dataSource = nullptr;
            table->delegate = nullptr;
        }
    }
}

// Must run before the data sources are made, since they take the table pointers created here.
void BrochureDrinkListViewController::buildView()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);

    auto *pickers = new QGridLayout;
    pickers->setHorizontalSpacing(12);
    // Each column stacks its caption, search bar, list and button in grid rows 0 to 3, so the
    // three columns line up whatever the widgets' heights.
    const auto addColumn = [&](int column, const QString &caption, QLineEdit *bar, TableView *list,
                               QPushButton *button) {
        auto *title = new QLabel(caption, this);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        pickers->addWidget(title, 0, column);
        pickers->addWidget(bar, 1, column);
        list->setFrameShape(QFrame::StyledPanel);
        pickers->addWidget(list, 2, column);
        pickers->addWidget(button, 3, column);
    };
    categorySearchBar = makeSearchBar(this, "categorySearchBar", QStringLiteral("Buscar categoría"));
    productSearchBar = makeSearchBar(this, "productSearchBar", QStringLiteral("Buscar producto"));
    formatSearchBar = makeSearchBar(this, "formatSearchBar", QStringLiteral("Buscar formato"));
    availableCategoriesTableView = new TableView(this);
    availableCategoriesTableView->setObjectName(QStringLiteral("availableCategoriesTableView"));
    availableProductsTableView = new TableView(this);
    availableProductsTableView->setObjectName(QStringLiteral("availableProductsTableView"));
    availableFormatsTableView = new TableView(this);
    availableFormatsTableView->setObjectName(QStringLiteral("availableFormatsTableView"));
    newCategoryButton = new QPushButton(QStringLiteral("Nueva categoría"), this);
    newCategoryButton->setObjectName(QStringLiteral("newCategoryButton"));
    newProductButton = new QPushButton(QStringLiteral("Nuevo producto"), this);
    newProductButton->setObjectName(QStringLiteral("newProductButton"));
    newFormatButton = new QPushButton(QStringLiteral("Nuevo formato"), this);
    newFormatButton->setObjectName(QStringLiteral("newFormatButton"));
    addColumn(0, QStringLiteral("Categorías"), categorySearchBar, availableCategoriesTableView, newCategoryButton);
    addColumn(1, QStringLiteral("Productos"), productSearchBar, availableProductsTableView, newProductButton);
    addColumn(2, QStringLiteral("Formatos"), formatSearchBar, availableFormatsTableView, newFormatButton);
    // Stretch 2 here against 3 for the menu table: of 500 pixels to share, the pickers get about
    // 200 and the table about 300, minimum sizes permitting.
    layout->addLayout(pickers, 2);

    auto *prices = new QHBoxLayout;
    auto *onMenu = new QLabel(QStringLiteral("En la carta"), this);
    QFont bold = onMenu->font();
    bold.setBold(true);
    onMenu->setFont(bold);
    firstPriceLabel = new QLabel(this);
    firstPriceLabel->setObjectName(QStringLiteral("firstPriceLabel"));
    secondPriceLabel = new QLabel(this);
    secondPriceLabel->setObjectName(QStringLiteral("secondPriceLabel"));
    prices->addWidget(onMenu, 1);
    prices->addWidget(firstPriceLabel);
    prices->addSpacing(16);
    prices->addWidget(secondPriceLabel);
    layout->addLayout(prices);

    selectedProductsTable = new BeveragesTableView(this);
    selectedProductsTable->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(selectedProductsTable, 3);
    // The inherited scrollView is set to the menu table, the part of the screen where descriptions
    // and prices are typed.
    scrollView = selectedProductsTable;

    connect(newCategoryButton, &QPushButton::clicked, this, &BrochureDrinkListViewController::addNewCategory);
    connect(newProductButton, &QPushButton::clicked, this, &BrochureDrinkListViewController::addNewProduct);
    connect(newFormatButton, &QPushButton::clicked, this, &BrochureDrinkListViewController::addNewFormat);
    // The bar is captured by value, so one handler can tell which list to filter. Since textEdited
    // is not emitted by setText, filling a bar from code after a pick does not start a search.
    for (QLineEdit *bar : {categorySearchBar.data(), productSearchBar.data(), formatSearchBar.data()}) {
        // Only what the person types counts as a search, as with a search bar's delegate.
        connect(bar, &QLineEdit::textEdited, this, [this, bar](const QString &text) { searchTextChanged(bar, text); });
    }
}

void BrochureDrinkListViewController::viewDidLoad()
{
    FormKeyboardViewController::viewDidLoad();
    buildView();
    // The limits are copied. Without a catalogue they stay empty, and allowsAnotherFormat then
    // refuses any format.
    if (const ApplicationInformation *information = catalogue())
        validations = information->validations;

    // Each source starts with one empty section, the same shape that setItems keeps later. The
    // handlers may capture a plain this because the sources are members and go with the screen.
    categoriesDataSource = std::make_unique<CategoriesDataSource>(availableCategoriesTableView,
                                                                  QList<QList<BeverageRef>>{{}});
    categoriesDataSource->tableItemSelectionHandler = [this](const IndexPath &path) { selectCategory(path); };
    categoriesDataSource->registerCellNib();
    productsDataSource = std::make_unique<ProductDataSource>(availableProductsTableView, QList<QList<BeverageRef>>{{}});
    productsDataSource->tableItemSelectionHandler = [this](const IndexPath &path) { selectProductAtIndexPath(path); };
    productsDataSource->registerCellNib();
    formatsDataSource = std::make_unique<FormatDataSource>(
        availableFormatsTableView, QList<QList<BrochureIntermediateData::ProductFormatIdentifier>>{{}});
    formatsDataSource->tableItemSelectionHandler = [this](const IndexPath &path) { selectFormat(path); };
    formatsDataSource->registerCellNib();

    // The menu table reports identifiers and typed values, not entries. A product can be on the
    // menu in several formats, so a price change or a format removal also needs the format's name
    // to find its line.
    selectedProductsTable->categoryDeleteButtonDelegateMethod = [this](qint64 id) { confirmCategoryRemoval(id); };
    selectedProductsTable->categoryDescriptionModified = [this](qint64 id, const QString &text) {
        changeCategoryDescription(id, text);
    };
    selectedProductsTable->productDeleteButtonDelegateMethod = [this](qint64 id, const std::optional<QString> &format) {
        confirmProductRemoval(id, format);
    };
    selectedProductsTable->formatDeleteButtonDelegateMethod = [this](qint64 id, const std::optional<QString> &format) {
        confirmFormatRemoval(id, format);
    };
    selectedProductsTable->productModifyPriceDelegateMethod = [this](qint64 id, const QString &format, bool first,
                                                                     double value) {
        changeProductPrice(id, format, first, value);
    };
    selectedProductsTable->productDescriptionButtonDelegateMethod = [this](qint64 id, const QString &text) {
        changeProductDescription(id, text);
    };
    selectedProductsTable->parentScreen = this;
}

// Runs at each appearance and starts from an empty selection. The selected product and its
// category are cleared together, because checkProductOfSelectedCategory compares the two as a
// pair.
void BrochureDrinkListViewController::viewWillAppear()
{
    FormKeyboardViewController::viewWillAppear();
    selectedCategory.reset();
    selectedProduct.reset();
    m_selectedProductCategory.reset();
    for (QLineEdit *bar : {categorySearchBar.data(), productSearchBar.data(), formatSearchBar.data()})
        bar->setText(QString());
    // setText does not trigger searchTextChanged, so the filters are cleared by hand. This must
    // come before refreshCategoryList, which would otherwise still apply the old text under an
    // empty search bar.
    categoriesDataSource->filterText.clear();
    productsDataSource->filterText.clear();
    formatsDataSource->filterText.clear();

    // The standard price comes first. A second name joins it only if the order has a second price
    // type and the catalogue has a price with that id; otherwise the list keeps one name and the
    // second label is hidden.
    QStringList names{QStringLiteral("Estándar")};
    if (const std::optional<PriceType> second = BrochureIntermediateData::shared()->selectedSecondPriceType()) {
        const ApplicationInformation *information = catalogue();
        if (information && information->brochures) {
            for (const Brochures::Price &price : information->brochures->prices) {
                if (price.id == *second) {
                    names.append(price.name);
                    break;
                }
            }
        }
    }
    selectedProductsTable->pricesNames = names;

    // Only the categories can be filled now: products and formats depend on a selection that has
    // just been cleared.
    refreshCategoryList();
    productsDataSource->setItems({});
    formatsDataSource->setItems({});
    firstPriceLabel->setText(QStringLiteral("PVP Recomendado ") + names.first());
    secondPriceLabel->setVisible(names.size() == 2);
    if (names.size() == 2)
        secondPriceLabel->setText(QStringLiteral("PVP Recomendado ") + names.at(1));
    selectedProductsTable->reloadData();
}

// Put together anew at each call, so a typed drink that was added or removed shows at the next
// refresh. A catalogue category with 3 products and 2 typed into it comes out with 5, while the
// stored catalogue list stays at 3.
DrinkList BrochureDrinkListViewController::allCategoriesWithProducts() const
{
    const auto order = BrochureIntermediateData::shared();
    DrinkList list;
    for (const auto &[category, products] : m_allCategoriesWithProductsFromServer)
        list.append({category, products + order->customBeverages(category->identifier, false)});
    // The typed categories are asked for with identifier 0 and the category flag. They have no
    // catalogue part, so their products are the typed ones alone.
    for (const BeverageRef &category : order->customBeverages(0, true))
        list.append({category, order->customBeverages(category->identifier, false)});
    return list;
}

// Hands over the full list and leaves the filtering to the data source, so a new filterText has to
// be set before this call.
void BrochureDrinkListViewController::refreshCategoryList()
{
    QList<BeverageRef> categories;
    for (const DrinkListElement &element : allCategoriesWithProducts())
        categories.append(element.first);
    categoriesDataSource->setItems(categories);
}

// The category is matched by identifier and not by pointer, because entries fetched again from the
// order need not be the objects held in the selection.
void BrochureDrinkListViewController::refreshProductList()
{
    if (!selectedCategory) {
        productsDataSource->setItems({});
        return;
    }
    for (const DrinkListElement &element : allCategoriesWithProducts()) {
        if (element.first->identifier == selectedCategory->identifier) {
            productsDataSource->setItems(element.second);
            return;
        }
    }
    // Reached when the selected category is no longer in the list; emptying the products avoids
    // showing those of the earlier category.
    productsDataSource->setItems({});
}

// With a category and a product chosen, the formats are narrowed against the order, so this has to
// run again after each format given. Without both, the full list is shown.
void BrochureDrinkListViewController::fillFormatList()
{
    QList<BrochureIntermediateData::ProductFormatIdentifier> formats = allOtherFormats(catalogue());
    if (selectedCategory && selectedProduct)
        formats = unselectedFormats(formats, selectedProduct, *BrochureIntermediateData::shared());
    formatsDataSource->setItems(formats);
}

// Shows the picked category in its search bar. The category filter is not touched, so the list
// does not shrink to the picked name.
void BrochureDrinkListViewController::showSearchTexts(const QString &category, bool clearOthers)
{
    categorySearchBar->setText(category);
    if (clearOthers) {
        productSearchBar->setText(QString());
        formatSearchBar->setText(QString());
    }
    categorySearchBar->clearFocus();
}

// The selected product is kept when the category changes. Until a product is picked again,
// checkProductOfSelectedCategory compares its recorded category with the new one and refuses
// formats if they differ.
void BrochureDrinkListViewController::selectCategory(const IndexPath &indexPath)
{
    // The list has a single section, so only the row of the tap counts. An empty result means a
    // row outside the list, and a null entry is turned away as well.
    const std::optional<BeverageRef> category = categoriesDataSource->itemAtIndexPath(IndexPath{0, indexPath.row});
    if (!category || !*category)
        return;
    selectedCategory = *category;
    showSearchTexts(selectedCategory->name, true);
    refreshProductList();
    formatsDataSource->setItems({});
}

void BrochureDrinkListViewController::selectProductAtIndexPath(const IndexPath &indexPath)
{
    const std::optional<BeverageRef> product = productsDataSource->itemAtIndexPath(indexPath);
    if (!product || !*product)
        return;
    selectedProduct = *product;
    // Recorded at the moment of the pick, because selectedCategory can change later while the
    // product stays selected.
    m_selectedProductCategory =
        selectedCategory ? std::optional<qint64>(selectedCategory->identifier) : std::nullopt;
    productSelected(selectedProduct);
}

// The caller must set selectedProduct first: the argument only supplies the text, and
// fillFormatList reads the field.
void BrochureDrinkListViewController::productSelected(const BeverageRef &product)
{
    productSearchBar->setText(product ? product->name : QString());
    productSearchBar->clearFocus();
    fillFormatList();
}

// A product without an entry in the order yields an empty list, hence 0, and the lookup adds
// nothing to the order.
qsizetype BrochureDrinkListViewController::selectedProductFormatCount() const
{
    if (!selectedProduct)
        return 0;
    return BrochureIntermediateData::shared()->selectedProductFormat.value(selectedProduct->identifier).size();
}

qint64 BrochureDrinkListViewController::productFormatLimit() const
{
    return validations ? validations->productFormatNumber : 0;
}

bool BrochureDrinkListViewController::allowsAnotherFormat() const
{
    // Without the catalogue's limits the product takes no format.
    return validations && validations->allowsAnotherProductFormat(selectedProductFormatCount());
}

// A product picked under category 4 no longer counts once category 9 is selected, since 4 differs
// from 9. An empty recorded category equals no identifier, so it fails too.
bool BrochureDrinkListViewController::checkProductOfSelectedCategory()
{
    if (selectedCategory && selectedProduct && m_selectedProductCategory == selectedCategory->identifier)
        return true;
    Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Atención"),
                               QStringLiteral("Seleccione primero un producto."));
    return false;
}

// The limit is checked before the row and the selection. With no product chosen the count is 0,
// and it is left to checkProductOfSelectedCategory to report the missing product.
void BrochureDrinkListViewController::selectFormat(const IndexPath &indexPath)
{
    const qint64 limit = productFormatLimit();
    if (!allowsAnotherFormat()) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Atención"),
                                   QStringLiteral("El número maximo de formatos para un producto es ") + QString::number(limit));
        return;
    }
    const auto format = formatsDataSource->itemAtIndexPath(indexPath);
    if (!format)
        return;
    // A format belongs to a product of a category: without both, or after the category
    // changed under the product, there is nothing to give it to.
    if (!checkProductOfSelectedCategory())
        return;
    // Only an accepted choice refreshes the format list and the menu table; after a refusal both
    // stay as they were and an alert is shown.
    if (BrochureIntermediateData::shared()->selectBeverage(true, selectedCategory->identifier,
                                                           selectedProduct->identifier, false, format->formatName))
        reloadFormats();
    else
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Error"),
                                   QStringLiteral("El producto no ha podido ser seleccionado."));
}

void BrochureDrinkListViewController::reloadFormats()
{
    fillFormatList();
    selectedProductsTable->reloadData();
}

// Stores the text as the filter of the bar's own list, then refills the lists that hang on the
// selection. Emptying the category bar also drops the selected category, which empties products
// and formats, whereas editing it to other text keeps the category.
void BrochureDrinkListViewController::searchTextChanged(QLineEdit *searchBar, const QString &text)
{
    if (searchBar == categorySearchBar) {
        if (text.isEmpty())
            selectedCategory.reset();
        categoriesDataSource->filterText = text;
        refreshCategoryList();
    } else if (searchBar == productSearchBar) {
        // Only stored here: the filter takes effect when refreshProductList hands the list over
        // again below.
        productsDataSource->filterText = text;
    } else if (searchBar == formatSearchBar) {
        formatsDataSource->filterText = text;
    }
    // Without a category there is nothing to list, but text typed for products or formats stays
    // stored and applies once they are filled.
    if (!selectedCategory) {
        productsDataSource->setItems({});
        formatsDataSource->setItems({});
        return;
    }
    refreshProductList();
    if (selectedProduct)
        fillFormatList();
}

// Only a field of this screen that still has the focus can hold an unfinished edit, so a null
// field or one belonging to another screen is left alone.
void BrochureDrinkListViewController::saveSelectionsToOrder()
{
    // Ending the edit reports the typed value to the order, as leaving the field would.
    if (activeTextInput && isAncestorOf(activeTextInput) && activeTextInput->hasFocus())
        activeTextInput->clearFocus();
}
