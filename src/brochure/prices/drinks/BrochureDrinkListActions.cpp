// The drinks editor's actions: the prompts that create a category, product or format of
// the user's own, the confirmed removals, and the answers to the table's edits.

#include "brochure/prices/drinks/BrochureDrinkListViewController.h"

#include "app/kit/EditFilters.h"
#include "brochure/prices/drinks/BeveragesTableView.h"
#include "brochure/prices/drinks/TableArrayDataSource.h"
#include "session/AppSingleton.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"

#include <QLineEdit>

using BeverageRef = BrochureIntermediateData::BeverageRef;

namespace {

// Shared by the three creation prompts; the removal alerts ask with "No" and "Sí" instead.
const QString cancelTitle = QStringLiteral("Cancelar");
const QString createTitle = QStringLiteral("Crear");

} // namespace

// --- prompts ----------------------------------------------------------------------------

void BrochureDrinkListViewController::addNewCategory()
{
    showNewCategoryPrompt();
}

void BrochureDrinkListViewController::addNewProduct()
{
    showNewProductPrompt();
}

void BrochureDrinkListViewController::addNewFormat()
{
    showNewFormatPrompt();
}

// `tag` serves as the maximum length, and 0 means no limit. With a tag of 5, "Ron" passes and
// "Cerveza", with 7 letters, does not.
bool BrochureDrinkListViewController::allowsNameText(int tag, const QString &newText)
{
    // Empty text skips the character test, so a name can be deleted completely while it is being
    // edited.
    if (!newText.isEmpty() && !EditFilters::isSpanishText(newText))
        return false;
    // The limit is judged on the text the edit leaves, also when the field was empty, so
    // a pasted name cannot pass it.
    return tag == 0 || Validations::fitsLimit(newText, tag);
}

// Builds the whole resulting text and judges that, not the replacement alone: adding "es" at the
// end of "Ron" is judged as "Rones".
bool BrochureDrinkListViewController::textFieldShouldChangeCharacters(int tag, const QString &current,
                                                                     TextRange range, const QString &replacement) const
{
    const std::optional<QString> newText = EditFilters::replacingCharacters(current, range, replacement);
    // When the replacement yields no text, the edit is refused without further judgement.
    return newText && allowsNameText(tag, *newText);
}

void BrochureDrinkListViewController::showNewCategoryPrompt()
{
    // Without validations the limit is 0, which allowsNameText takes as no limit; the other two
    // prompts do the same.
    const int limit = validations ? int(validations->categoryName) : 0;
    // The limit is captured by value because the check may run after this method has returned.
    // createCategory gets the text once the person confirms.
    Alerts::showTextInputAlert(
        AlertPresenter::shared(), this, QStringLiteral("Nueva categoría"),
        QStringLiteral("Introduzca un nombre para la nueva categoría (max: ") + QString::number(limit) + u')',
        createTitle, [this](const QString &text) { createCategory(text); }, cancelTitle, {},
        [limit](const QString &text) { return allowsNameText(limit, text); }, limit);
}

void BrochureDrinkListViewController::showNewProductPrompt()
{
    // A new product is added under its category's identifier, so one must be selected before a
    // name is asked for. createProduct tests this again when the answer comes.
    if (!selectedCategory) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Atención"),
                                   QStringLiteral("Seleccione primero una categoría."));
        return;
    }
    const int limit = validations ? int(validations->productName) : 0;
    Alerts::showTextInputAlert(
        AlertPresenter::shared(), this, QStringLiteral("Nuevo producto"),
        QStringLiteral("Introduzca un nombre para el nuevo producto (max: ") + QString::number(limit) + u')',
        createTitle, [this](const QString &text) { createProduct(text); }, cancelTitle, {},
        [limit](const QString &text) { return allowsNameText(limit, text); }, limit);
}

void BrochureDrinkListViewController::showNewFormatPrompt()
{
    const qint64 maximum = productFormatLimit();
    // Asked before checkProductOfSelectedCategory, so allowsAnotherFormat must cope with no
    // product being selected.
    if (!allowsAnotherFormat()) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Atención"),
                                   QStringLiteral("El número maximo de formatos para un producto es ") + QString::number(maximum));
        return;
    }
    // Stops without an alert here, so any message to the person is up to the check itself.
    if (!checkProductOfSelectedCategory())
        return;
    const int limit = validations ? int(validations->productFormatLength) : 0;
    Alerts::showTextInputAlert(
        AlertPresenter::shared(), this, QStringLiteral("Nuevo formato"),
        QStringLiteral("Introduzca un nombre para el nuevo formato (max: ") + QString::number(limit) + u')',
        createTitle, [this](const QString &text) { createFormat(text); }, cancelTitle, {},
        [limit](const QString &text) { return allowsNameText(limit, text); }, limit);
}

void BrochureDrinkListViewController::createCategory(const QString &text)
{
    // The 0 stands where createProduct passes the parent category, and the last argument marks the
    // entry as a category. The result becomes the selection at once, replacing the earlier one.
    selectedCategory = BrochureIntermediateData::shared()->addBeverage(text, 0, true);
    // A null result is shown as an empty text.
    showSearchTexts(selectedCategory ? selectedCategory->name : QString(), true);
    refreshProductList();
    // The formats on show belong to an earlier choice, not to the new category, so the list is
    // emptied.
    formatsDataSource->setItems({});
    refreshCategoryList();
}

void BrochureDrinkListViewController::createProduct(const QString &text)
{
    // The selection may have changed while the prompt was open, and the category's identifier is
    // needed below.
    if (!selectedCategory)
        return;
    selectedProduct = BrochureIntermediateData::shared()->addBeverage(text, selectedCategory->identifier, false);
    // Product and category identifier are recorded together before productSelected and the
    // refreshes run, so that these meet a matching pair.
    m_selectedProductCategory = selectedCategory->identifier;
    productSelected(selectedProduct);
    refreshProductList();
    selectedProductsTable->reloadData();
}

void BrochureDrinkListViewController::createFormat(const QString &text)
{
    // The prompt was shown for a product of the selected category; checked again in case
    // the selection moved while it was open.
    if (!checkProductOfSelectedCategory())
        return;
    // The arguments are: select or deselect, category, product, whether the category itself is
    // meant, and the format's name. Both selections are dereferenced without a test of their own,
    // so checkProductOfSelectedCategory may answer true only when both are set.
    BrochureIntermediateData::shared()->selectBeverage(true, selectedCategory->identifier, selectedProduct->identifier,
                                                       false, text);
    reloadFormats();
    selectedProductsTable->reloadData();
}

// --- removals ---------------------------------------------------------------------------

void BrochureDrinkListViewController::confirmCategoryRemoval(qint64 identifier)
{
    // The caller hands over just an identifier, so the entry is looked up in the current
    // selection. If it is not there, no alert appears.
    for (const DrinkListElement &element : selectedCategoriesWithProducts(*BrochureIntermediateData::shared())) {
        if (element.first->identifier != identifier)
            continue;
        // Copied because the list does not outlive this method, while the answer may come after it
        // has returned.
        const BeverageRef category = element.first;
        Alerts::showAlertWithOtherButton(AlertPresenter::shared(), this, QStringLiteral("Atención"),
                                         QStringLiteral("¿Desea quitar la categoría '%1'?").arg(category->name),
                                         QStringLiteral("No"), QStringLiteral("Sí"),
                                         [this, identifier, category] { removeCategory(identifier, category); });
        return;
    }
}

// The format name is ignored, as the product is removed as a whole.
void BrochureDrinkListViewController::confirmProductRemoval(qint64 identifier, const std::optional<QString> &)
{
    for (const DrinkListElement &element : selectedCategoriesWithProducts(*BrochureIntermediateData::shared())) {
        for (const BeverageRef &entry : element.second) {
            // A product may have several entries, one per format, and they share its identifier.
            // The first match supplies the name and the return below ends the search, so a product
            // with three formats still raises one question.
            if (entry->identifier != identifier)
                continue;
            // Kept for the callback, since selectBeverage wants the category's identifier beside
            // the product's.
            const BeverageRef category = element.first;
            Alerts::showAlertWithOtherButton(AlertPresenter::shared(), this, QStringLiteral("Atención"),
                                             QStringLiteral("¿Desea quitar el producto '%1'?").arg(entry->name),
                                             QStringLiteral("No"), QStringLiteral("Sí"),
                                             [this, category, identifier, entry] {
                                                 removeProduct(category, identifier, entry);
                                             });
            return;
        }
    }
}

void BrochureDrinkListViewController::confirmFormatRemoval(qint64 identifier, const std::optional<QString> &formatName)
{
    // With no name there is no single format to pick out; whole products go through
    // confirmProductRemoval.
    if (!formatName)
        return;
    for (const DrinkListElement &element : selectedCategoriesWithProducts(*BrochureIntermediateData::shared())) {
        for (const BeverageRef &entry : element.second) {
            // Both parts must match: the product's other formats share its identifier, and another
            // product may have a format of the same name. An entry without a format never equals
            // the given name.
            if (entry->identifier != identifier || entry->formatName != formatName)
                continue;
            const BeverageRef category = element.first;
            // The parameter refers to the caller's value, so the callback gets a string of its
            // own.
            const QString format = *formatName;
            // Passing both strings to one arg call fills the two places in a single pass. With
            // chained calls, a "%2" inside the format's name would itself be replaced.
            Alerts::showAlertWithOtherButton(
                AlertPresenter::shared(), this, QStringLiteral("Atención"),
                QStringLiteral("¿Desea quitar el formato '%1' del producto '%2'?").arg(format, entry->name),
                QStringLiteral("No"), QStringLiteral("Sí"),
                [this, category, identifier, format, entry] { removeFormat(category, identifier, format, entry); });
            return;
        }
    }
}

void BrochureDrinkListViewController::removeCategory(qint64 identifier, const BeverageRef &category)
{
    // Taking the category out of the selection removes its products whole, every format
    // of each, so nothing of them is left to reach the order.
    if (BrochureIntermediateData::shared()->selectBeverage(false, identifier, 0, true, std::nullopt)) {
        // The views are read again only once the removal has succeeded; on a refusal they are left
        // alone and the alert below names the category.
        reloadFormats();
        refreshProductList();
        selectedProductsTable->reloadData();
        return;
    }
    Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Error"),
                               QStringLiteral("No se ha podido deseleccionar la categoría '") + category->name + u'\'');
}

void BrochureDrinkListViewController::removeProduct(const BeverageRef &category, qint64 identifier,
                                                    const BeverageRef &entry)
{
    // No format name here means the product as a whole; removeFormat makes the same call with a
    // name to take out just one.
    if (!BrochureIntermediateData::shared()->selectBeverage(false, category->identifier, identifier, false,
                                                            std::nullopt)) {
        // `entry` was captured when the question was asked, so its name is still at hand for the
        // message.
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Error"),
                                   QStringLiteral("No se ha podido eliminar el producto '") + entry->name + u'\'');
        return;
    }
    refreshProductList();
    reloadFormats();
    selectedProductsTable->reloadData();
}

void BrochureDrinkListViewController::removeFormat(const BeverageRef &category, qint64 identifier,
                                                   const QString &formatName, const BeverageRef &entry)
{
    if (!BrochureIntermediateData::shared()->selectBeverage(false, category->identifier, identifier, false,
                                                            formatName)) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Error"),
                                   QStringLiteral("No se ha podido eliminar el formato '")
                                       + entry->formatName.value_or(QString())
                                       + QStringLiteral("' del producto '") + entry->name + u'\'');
        return;
    }
    // The product's other formats may remain, so the lists are read again rather than cleared.
    refreshProductList();
    reloadFormats();
    selectedProductsTable->reloadData();
}

// --- the table's edits ------------------------------------------------------------------

void BrochureDrinkListViewController::changeCategoryDescription(qint64 identifier, const QString &text)
{
    // A catalogue identifier the catalogue no longer has is refused inside.
    BrochureIntermediateData::shared()->setBeverageDescription(text, identifier, true);
}

void BrochureDrinkListViewController::changeProductPrice(qint64 identifier, const QString &formatName,
                                                         bool firstPrice, double value)
{
    // Fetched once, so the second price type is read from the same order the price is written to.
    const auto order = BrochureIntermediateData::shared();
    // The cell reports just first or second column, and what the second one holds depends on the
    // order. True gives main; false gives the order's second price type, or main when it has none.
    const PriceType column = firstPrice ? PriceType::main : order->selectedSecondPriceType().value_or(PriceType::main);
    // No reload follows, because the cell puts the currency form back into its field itself after
    // this call.
    order->setBeveragePrice(column, identifier, value, formatName);
}

void BrochureDrinkListViewController::changeProductDescription(qint64 identifier, const QString &text)
{
    // The false marks the identifier as a product's, where changeCategoryDescription passes true.
    // No format is named, so the text is set for the product, and the edited field already shows
    // it.
    BrochureIntermediateData::shared()->setBeverageDescription(text, identifier, false);
}
