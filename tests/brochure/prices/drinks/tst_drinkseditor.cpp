// The other-drinks editor, offscreen, on the sample catalogue: price column labels, the
// pick lists and their search, the format limit, the prompts with their limits and
// filter, the confirmed removals and the table's edits; and the road through the
// brochure menu to the order that goes out, against the back-office peer.

#include "brochure/flow/menu/FlowTestFixture.h"
#include "brochure/editing/EditingFixture.h"

#include "app/kit/EditFilters.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/flow/menu/BrochureMenuViewController.h"
#include "brochure/flow/send/BrochureSendViewController.h"
#include "brochure/prices/BrochurePricesScenes.h"
#include "brochure/prices/drinks/BeveragesTableView.h"
#include "brochure/prices/drinks/BrochureDrinkListViewController.h"
#include "brochure/prices/drinks/TableArrayDataSource.h"
#include "core/base/AppFormatter.h"
#include "session/AppSingleton.h"
#include "session/DocumentFiles.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using Ref = BrochureIntermediateData::BeverageRef;

namespace {

// Reads just the cells in view, so it suits the short pick lists; drinkRows() scrolls because the
// drinks table may be taller than its view.
QStringList rowTexts(TableView *table)
{
    QStringList texts;
    for (TableViewCell *cell : table->visibleCells())
        texts.append(cell->textLabel()->text());
    return texts;
}

// Taps the row that shows `text`, as a finger would.
bool tapRow(TableView *table, const QString &text)
{
    // The first match is clicked and the loop left at once, because the tap may refill the table
    // and the remaining cells may then be gone. False means that no visible row has the text, so a
    // QVERIFY around the call also checks that the row was offered.
    for (TableViewCell *cell : table->visibleCells()) {
        if (cell->textLabel()->text() == text) {
            QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
            return true;
        }
    }
    return false;
}

// "name|format" of every row of the drinks table, from the top down. Only the rows in view have cells, so
// the table is scrolled to each row in turn, as a person reading the list would, and
// goes back to where it was.
QStringList drinkRows(BeveragesTableView *table)
{
    // Kept so that the scrolling below leaves no trace: a test may click or read visible cells
    // right after.
    const int offset = table->contentOffsetY();
    QStringList rows;
    for (int section = 0; section < table->numberOfSections(); ++section) {
        for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
            table->scrollToRow({section, row}, TableView::ScrollPosition::none, false);
            // A product row gives its name and an empty format, a format row gives a single space
            // and its format, so Cola in a Vaso reads as "Cola|" and then " |Vaso". Section
            // headers aren't rows and so don't appear in the result.
            if (auto *cell = qobject_cast<BeveragesTableViewCell *>(table->cellForRowAt({section, row})))
                rows.append(cell->nameLabel->text() + u'|' + cell->formatLabel->text());
        }
    }
    table->verticalScrollBar()->setValue(offset);
    return rows;
}

// The row showing that name and format, scrolled into view.
BeveragesTableViewCell *drinkRow(BeveragesTableView *table, const QString &name, const QString &format)
{
    // Searches from the top and returns the first match, so with two products in the same format
    // it finds the upper one. Unlike drinkRows() it leaves the table scrolled to the row, because
    // the caller goes on to click or type in it. The cell belongs to the table; ask for it again
    // after anything that refills the rows.
    for (int section = 0; section < table->numberOfSections(); ++section) {
        for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
            table->scrollToRow({section, row}, TableView::ScrollPosition::none, false);
            auto *cell = qobject_cast<BeveragesTableViewCell *>(table->cellForRowAt({section, row}));
            if (cell && cell->nameLabel->text() == name && cell->formatLabel->text() == format)
                return cell;
        }
    }
    return nullptr;
}

// Replaces the content of the field as a user would: everything is selected first, so the first
// character typed takes the place of the old text.
void typeInto(QLineEdit *bar, const QString &text)
{
    bar->setFocus();
    bar->selectAll();
    // With no character to type, nothing would replace the selection, so Backspace deletes it.
    // This is how the tests empty a search bar.
    if (text.isEmpty()) {
        QTest::keyClick(bar, Qt::Key_Backspace);
        return;
    }
    // Key clicks know ASCII only; other letters arrive as typed text does.
    for (const QChar character : text) {
        // For "Fría" the F, r and a go in as key clicks and the í through insert(), which also
        // replaces a selection, so a text may begin with an accented letter.
        if (character.unicode() < 0x80)
            QTest::keyClicks(bar, QString(character));
        else
            bar->insert(QString(character));
    }
}

// Qt gives keyboard focus to a widget in the active window, so the window is made active first.
// The field that had the focus loses it, and the tests use that to end an edit.
void focus(QWidget *field)
{
    QApplication::setActiveWindow(field->window());
    field->setFocus(Qt::MouseFocusReason);
}

} // namespace

// Each test slot prepares the shared order, opens the screen on it, works the widgets with clicks
// and keys, and then checks three places: the lists on the screen, the recorded alerts and the
// order itself. Qt Test calls init() before and cleanup() after each slot, and for each data row
// too, so the fixture, window and screen are made anew.
class TestDrinksEditor : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void priceLabels_data();
    void priceLabels();
    void pickingCategoryProductAndFormats();
    void searchingTheLists();
    void formatLimit();
    void aFormatNeedsAProductOfTheSelectedCategory();
    void newCategoryPrompt();
    void newCategoryNamedLikeACatalogueOne();
    void newProductAndFormatOfOurOwn();
    void removingAFormat();
    void removingAProductAndACategory();
    void tableEditsReachTheOrder();
    void roadThroughTheMenu();

private:
    BrochureDrinkListViewController *openScreen();
    // Returns a reference into the shared session, so a limit set through it is the one the screen
    // reads. It needs the application information in place, so call it after the fixture's
    // setUp().
    Validations &validations() { return AppSingleton::shared().applicationInformation->validations; }

    FlowTestFixture fixture;
    std::unique_ptr<AppWindow> window;
    // A QPointer becomes null when the screen is destroyed, so it can't be left dangling after the
    // window is reset.
    QPointer<BrochureDrinkListViewController> screen;
};

// When the fixture can't be set up, QVERIFY2 returns here with the fixture's reason and Qt Test
// doesn't run the test slot.
void TestDrinksEditor::init()
{
    QVERIFY2(fixture.setUp(BrochureType::beverage), qPrintable(fixture.failure));
    // openScreen() asks the storyboard for the drinks screen by name, so the scenes are registered
    // before any test body runs.
    registerBrochureDrinkScenes();
}

// The window goes first, so the screen is taken down while the session and alerts of the fixture
// are still there.
void TestDrinksEditor::cleanup()
{
    window.reset();
    fixture.tearDown();
}

// Tests that need an order with drinks or a changed limit set these up before calling this, so
// that the screen starts from them. It returns null when the storyboard has no such scene, which
// the callers check with QVERIFY.
BrochureDrinkListViewController *TestDrinksEditor::openScreen()
{
    screen = Storyboard(QStringLiteral("Brochures"))
                 .instantiate<BrochureDrinkListViewController>(QStringLiteral("BrochureDrinkListViewController"));
    if (!screen)
        return nullptr;
    window = FlowTestFixture::showInWindow(screen);
    return screen;
}

// Each row is a separate run of priceLabels(), with its own init() and cleanup(), so the second
// price type chosen in one doesn't reach the other.
void TestDrinksEditor::priceLabels_data()
{
    QTest::addColumn<bool>("terrace");
    QTest::newRow("one price") << false;
    QTest::newRow("terrace as second price") << true;
}

// Checks that the second price column follows the order's second price type in three places at
// once: the label above the table, the table's price names and the price field of a format row.
void TestDrinksEditor::priceLabels()
{
    QFETCH(bool, terrace);
    auto order = BrochureIntermediateData::shared();
    if (terrace)
        QVERIFY(order->selectSecondPriceType(PriceType::terrace));
    // Category 2 is Refrescos and product 3 is Cola, so this puts Cola in a Vaso on the menu and
    // gives the table a format row to look at.
    QVERIFY(order->selectBeverage(true, 2, 3, false, QStringLiteral("Vaso")));
    // The menu makes the section anew each time it is shown.
    for (int appearance = 0; appearance < 2; ++appearance) {
        QVERIFY(openScreen());
        QCOMPARE(screen->firstPriceLabel->text(), QStringLiteral("PVP Recomendado Estándar"));
        // isHidden() tells whether the label itself was hidden, whatever its parents do. Without
        // the terrace price it must be true, with it false.
        QCOMPARE(screen->secondPriceLabel->isHidden(), !terrace);
        if (terrace)
            QCOMPARE(screen->secondPriceLabel->text(), QStringLiteral("PVP Recomendado Terraza"));
        QCOMPARE(screen->selectedProductsTable->pricesNames.size(), terrace ? 2 : 1);
        // The price fields under test are on the format row, whose name label holds a single
        // space.
        BeveragesTableViewCell *vaso =
            drinkRow(screen->selectedProductsTable, QStringLiteral(" "), QStringLiteral("Vaso"));
        QVERIFY(vaso);
        QCOMPARE(vaso->secondaryPriceCurrencyTextField->isHidden(), !terrace);
        // Closes the screen so that the second pass builds a new one on the same order; the cell
        // found above goes with it.
        window.reset();
    }
}

// Follows a pick from category to product to format and checks after each tap what the three lists
// offer and what has reached the order.
void TestDrinksEditor::pickingCategoryProductAndFormats()
{
    // A product typed into the category earlier, on the menu in one format.
    const Ref typed = BrochureIntermediateData::shared()->addBeverage(QStringLiteral("Sidra"), 2, false);
    // The typed product has no catalogue number, so its own identifier is passed on to choose its
    // format.
    QVERIFY(BrochureIntermediateData::shared()->selectBeverage(true, 2, typed->identifier, false,
                                                               QStringLiteral("Copa")));
    QVERIFY(openScreen());
    QCOMPARE(rowTexts(screen->availableCategoriesTableView), (QStringList{"Vinos", "Refrescos"}));
    QVERIFY(rowTexts(screen->availableProductsTableView).isEmpty());
    QVERIFY(rowTexts(screen->availableFormatsTableView).isEmpty());

    // Text left in the product search must not outlive the choice of a category: after the tap the
    // bar is empty and all three products are listed, though none of them contains "viejo".
    screen->productSearchBar->setText(QStringLiteral("viejo"));
    QVERIFY(tapRow(screen->availableCategoriesTableView, QStringLiteral("Refrescos")));
    QCOMPARE(screen->categorySearchBar->text(), QStringLiteral("Refrescos"));
    QCOMPARE(screen->productSearchBar->text(), QString());
    // The catalogue's products, then the one typed into the category.
    QCOMPARE(rowTexts(screen->availableProductsTableView), (QStringList{"Cola", "Limón", "Sidra"}));
    QVERIFY(rowTexts(screen->availableFormatsTableView).isEmpty());

    QVERIFY(tapRow(screen->availableProductsTableView, QStringLiteral("Cola")));
    QCOMPARE(screen->productSearchBar->text(), QStringLiteral("Cola"));
    QCOMPARE(rowTexts(screen->availableFormatsTableView), (QStringList{"Copa", "Botella", "Vaso"}));
    QVERIFY(tapRow(screen->availableFormatsTableView, QStringLiteral("Vaso")));
    // A format leaves the pick list once the product has it, so it can't be picked twice.
    QCOMPARE(rowTexts(screen->availableFormatsTableView), (QStringList{"Copa", "Botella"}));
    // Sidra was on the menu before Cola, yet Cola comes first: the table doesn't list the drinks
    // in the order they were chosen.
    QCOMPARE(drinkRows(screen->selectedProductsTable), (QStringList{"Cola|", " |Vaso", "Sidra|", " |Copa"}));
    // The chosen formats are kept as a set under the product's identifier, here 3 for Cola.
    QCOMPARE(BrochureIntermediateData::shared()->selectedProductFormat.value(3), QSet<QString>{"Vaso"});
    QVERIFY(fixture.alerts->isEmpty());

    // Picking another category empties the formats and keeps the product.
    QVERIFY(tapRow(screen->availableCategoriesTableView, QStringLiteral("Vinos")));
    QCOMPARE(rowTexts(screen->availableProductsTableView), (QStringList{"Rioja Crianza", "Albariño"}));
    QVERIFY(rowTexts(screen->availableFormatsTableView).isEmpty());
    // The selected product is now Cola while the list shows wines.
    // aFormatNeedsAProductOfTheSelectedCategory() covers what may be done in that state.
    QCOMPARE(screen->selectedProduct->name, QStringLiteral("Cola"));
    QVERIFY(typed);
}

// The three searches match part of a name in any case, and what one list offers depends on the
// choice made in the list before it.
void TestDrinksEditor::searchingTheLists()
{
    QVERIFY(openScreen());
    typeInto(screen->productSearchBar, QStringLiteral("co"));
    QVERIFY(rowTexts(screen->availableProductsTableView).isEmpty()); // no category yet

    // The capitals find "Refrescos", so the case of the typed text doesn't matter.
    typeInto(screen->categorySearchBar, QStringLiteral("REF"));
    QCOMPARE(rowTexts(screen->availableCategoriesTableView), QStringList{"Refrescos"});
    QVERIFY(tapRow(screen->availableCategoriesTableView, QStringLiteral("Refrescos")));
    // The product search typed earlier still filters the products.
    QCOMPARE(rowTexts(screen->availableProductsTableView), QStringList{"Cola"});
    // The bar is empty although "co" still filters the list: the text on show and the filter in
    // force are separate. The next typed search replaces the filter.
    QVERIFY(screen->productSearchBar->text().isEmpty());
    typeInto(screen->productSearchBar, QStringLiteral("lim"));
    QCOMPARE(rowTexts(screen->availableProductsTableView), QStringList{"Limón"});
    // Emptying the field by hand does lift the filter, so both products return.
    typeInto(screen->productSearchBar, QString());
    QCOMPARE(rowTexts(screen->availableProductsTableView), (QStringList{"Cola", "Limón"}));
    QVERIFY(tapRow(screen->availableProductsTableView, QStringLiteral("Limón")));
    // "OT" is found inside "Botella", so a match needn't be at the start of the name; Copa and
    // Vaso don't have it and drop out.
    typeInto(screen->formatSearchBar, QStringLiteral("OT"));
    QCOMPARE(rowTexts(screen->availableFormatsTableView), QStringList{"Botella"});

    // Emptying the category search lets go of the category.
    typeInto(screen->categorySearchBar, QString());
    // The products and formats hang on the category, so letting go of it must empty both lists,
    // while the category list shows everything again.
    QVERIFY(!screen->selectedCategory);
    QCOMPARE(rowTexts(screen->availableCategoriesTableView), (QStringList{"Vinos", "Refrescos"}));
    QVERIFY(rowTexts(screen->availableProductsTableView).isEmpty());
    QVERIFY(rowTexts(screen->availableFormatsTableView).isEmpty());
}

// A product that already has as many formats as the limit allows gets no further one, whether it
// is picked from the list or typed.
void TestDrinksEditor::formatLimit()
{
    // Set before the screen opens, and equal to the number of formats chosen below, so that the
    // next one is the first over the limit.
    validations().productFormatNumber = 3;
    auto order = BrochureIntermediateData::shared();
    for (const char *format : {"Copa", "Botella", "Jarra"})
        QVERIFY(order->selectBeverage(true, 1, 1, false, QString::fromUtf8(format)));
    QVERIFY(openScreen());
    QVERIFY(tapRow(screen->availableCategoriesTableView, QStringLiteral("Vinos")));
    QVERIFY(tapRow(screen->availableProductsTableView, QStringLiteral("Rioja Crianza")));
    // Copa and Botella are taken, which leaves Vaso. Jarra isn't one of the catalogue's formats,
    // but it counts towards the limit all the same: two from the catalogue and one of our own make
    // 3.
    QCOMPARE(rowTexts(screen->availableFormatsTableView), QStringList{"Vaso"});
    QVERIFY(tapRow(screen->availableFormatsTableView, QStringLiteral("Vaso")));
    QCOMPARE(fixture.alerts->count(), 1);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Atención"));
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("El número maximo de formatos para un producto es 3"));
    QCOMPARE(fixture.alerts->last().buttonTitles(), QStringList{"Aceptar"});
    // The refused tap must leave the order as it was, with three formats and not four.
    QCOMPARE(order->selectedProductFormat.value(1).size(), 3);
    // The new-format button says the same instead of prompting.
    QTest::mouseClick(screen->newFormatButton, Qt::LeftButton);
    QCOMPARE(fixture.alerts->count(), 2);
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("El número maximo de formatos para un producto es 3"));
}

// The selected product and the selected category can drift apart. Each way of adding a format must
// then refuse, or the format would be filed under a category that doesn't have the product.
void TestDrinksEditor::aFormatNeedsAProductOfTheSelectedCategory()
{
    QVERIFY(openScreen());
    auto order = BrochureIntermediateData::shared();
    // No product at all.
    QTest::mouseClick(screen->newFormatButton, Qt::LeftButton);
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Seleccione primero un producto."));

    QVERIFY(tapRow(screen->availableCategoriesTableView, QStringLiteral("Refrescos")));
    QVERIFY(tapRow(screen->availableProductsTableView, QStringLiteral("Cola")));
    QVERIFY(tapRow(screen->availableFormatsTableView, QStringLiteral("Vaso")));
    // The product stays selected while another category is picked; removing a format
    // fills the format list again, so a format can be tapped for a product that is not
    // the category's.
    QVERIFY(tapRow(screen->availableCategoriesTableView, QStringLiteral("Vinos")));
    // Picking Vinos emptied the format list, so it is filled by hand here to have a row to tap
    // while Cola is still selected.
    screen->reloadFormats();
    // The count is taken before the tap, because the alert from the first step is already on
    // record and the same message alone would prove nothing.
    const int before = fixture.alerts->count();
    QVERIFY(tapRow(screen->availableFormatsTableView, QStringLiteral("Copa")));
    QCOMPARE(fixture.alerts->count(), before + 1);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Atención"));
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Seleccione primero un producto."));
    // Nothing may be filed under category 1, Vinos, and Cola keeps the one format it had.
    QVERIFY(!order->selectedBeverages.contains(1));
    QCOMPARE(order->selectedProductFormat.value(3), QSet<QString>{"Vaso"});
    // Nor can one be typed for it.
    QTest::mouseClick(screen->newFormatButton, Qt::LeftButton);
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Seleccione primero un producto."));
    // And without a category, after its search was emptied, neither.
    typeInto(screen->categorySearchBar, QString());
    // Called directly, as no prompt opens in this state; the creation step has to check for itself
    // and not rely on the button.
    screen->createFormat(QStringLiteral("Jarra"));
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Seleccione primero un producto."));
    QCOMPARE(order->selectedProductFormat.value(3), QSet<QString>{"Vaso"});
}

// Looks at the prompt before answering it: its texts, the limit it carries, and the filter that
// judges a whole proposed text. Then it answers once with each button.
void TestDrinksEditor::newCategoryPrompt()
{
    validations().categoryName = 20;
    QVERIFY(openScreen());
    QTest::mouseClick(screen->newCategoryButton, Qt::LeftButton);
    // open() gives the alert still waiting for an answer. The record is read here, before the tap
    // below answers it.
    const RecordingAlertPresenter::Record *prompt = fixture.alerts->open();
    QVERIFY(prompt);
    QCOMPARE(prompt->title(), QStringLiteral("Nueva categoría"));
    QCOMPARE(prompt->message(), QStringLiteral("Introduzca un nombre para la nueva categoría (max: 20)"));
    QCOMPARE(prompt->buttonTitles(), (QStringList{"Crear", "Cancelar"}));
    QCOMPARE(prompt->alert.textFields.size(), 1);
    const AlertTextField &field = prompt->alert.textFields.first();
    // The field's tag carries the maximum length, the same 20 that the message shows.
    QCOMPARE(field.tag, std::optional<int>(20));
    QVERIFY(field.text.isEmpty());
    QVERIFY(field.capitalizeSentences);
    QVERIFY(field.shouldChange(QStringLiteral("Cócteles de la casa1")));   // 20 characters
    QVERIFY(!field.shouldChange(QStringLiteral("Cócteles de la casa12"))); // a 21st
    // At 8 characters this is well within the limit, so it is the € that is refused. The next line
    // shows that Ñ and ñ pass.
    QVERIFY(!field.shouldChange(QStringLiteral("Cafés 2€")));
    QVERIFY(field.shouldChange(QStringLiteral("Ñame con piña")));
    // An empty text must pass, or the user couldn't clear the field.
    QVERIFY(field.shouldChange(QString()));
    // The screen's own filter, for a change of the field: a paste into the empty field
    // is judged by its length too.
    QVERIFY(!screen->textFieldShouldChangeCharacters(20, QString(), TextRange{0, 0},
                                                     QStringLiteral("Una categoría muy larga")));
    QVERIFY(screen->textFieldShouldChangeCharacters(0, QString(), TextRange{0, 0},
                                                    QStringLiteral("Una categoría muy larga")));
    // With the length unlimited, the $ added after "Caf" is still refused, so the character check
    // doesn't depend on the limit.
    QVERIFY(!screen->textFieldShouldChangeCharacters(0, QStringLiteral("Caf"), TextRange{3, 0}, QStringLiteral("$")));

    // Fills in the prompt's field and presses the button in one step.
    QVERIFY(fixture.alerts->tap(QStringLiteral("Crear"), {QStringLiteral("Cócteles")}));
    QVERIFY(screen->selectedCategory);
    // Categories of our own have negative identifiers, so they can't be taken for the catalogue's,
    // which are 1 and 2 here.
    QVERIFY(screen->selectedCategory->identifier < 0);
    QCOMPARE(screen->categorySearchBar->text(), QStringLiteral("Cócteles"));
    // The new category is selected and its name stands in the search bar, yet the list isn't
    // narrowed to it.
    QCOMPARE(rowTexts(screen->availableCategoriesTableView), (QStringList{"Vinos", "Refrescos", "Cócteles"}));
    QVERIFY(rowTexts(screen->availableProductsTableView).isEmpty());

    // "Cancelar" creates nothing.
    QTest::mouseClick(screen->newCategoryButton, Qt::LeftButton);
    QVERIFY(fixture.alerts->tap(QStringLiteral("Cancelar"), {QStringLiteral("Otra")}));
    // The one entry is "Cócteles" from before; "Otra" was typed into the prompt but dropped with
    // it.
    QCOMPARE(BrochureIntermediateData::shared()->beverageCategoryInformation.size(), 1);
}

// A typed name that matches a catalogue category, whatever its case, selects that category instead
// of making a second one beside it.
void TestDrinksEditor::newCategoryNamedLikeACatalogueOne()
{
    QVERIFY(openScreen());
    QTest::mouseClick(screen->newCategoryButton, Qt::LeftButton);
    QVERIFY(fixture.alerts->tap(QStringLiteral("Crear"), {QStringLiteral("refrescos")}));
    QCOMPARE(screen->selectedCategory->identifier, qint64(2));
    // The bar shows the catalogue's spelling, not the typed "refrescos".
    QCOMPARE(screen->categorySearchBar->text(), QStringLiteral("Refrescos"));
    QCOMPARE(rowTexts(screen->availableCategoriesTableView), (QStringList{"Vinos", "Refrescos"}));
    QCOMPARE(rowTexts(screen->availableProductsTableView), (QStringList{"Cola", "Limón"}));
    // This holds the categories we added ourselves, so it stays empty when the catalogue's own is
    // used.
    QVERIFY(BrochureIntermediateData::shared()->beverageCategoryInformation.isEmpty());

    QTest::mouseClick(screen->newCategoryButton, Qt::LeftButton);
    QVERIFY(fixture.alerts->tap(QStringLiteral("Crear"), {QStringLiteral("VINOS")}));
    // Works as well when another category is already selected: the selection moves from 2 to 1.
    QCOMPARE(screen->selectedCategory->identifier, qint64(1));
}

// Builds a drink from typed names alone, and checks that the product prompt asks for a category
// first.
void TestDrinksEditor::newProductAndFormatOfOurOwn()
{
    // Two separate limits, 12 for the product name and 6 for the format name, so a prompt that
    // used the wrong one would show the wrong number.
    validations().productName = 12;
    validations().productFormatLength = 6;
    QVERIFY(openScreen());
    QTest::mouseClick(screen->newProductButton, Qt::LeftButton);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Atención"));
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Seleccione primero una categoría."));

    QVERIFY(tapRow(screen->availableCategoriesTableView, QStringLiteral("Refrescos")));
    QTest::mouseClick(screen->newProductButton, Qt::LeftButton);
    QCOMPARE(fixture.alerts->open()->title(), QStringLiteral("Nuevo producto"));
    QCOMPARE(fixture.alerts->open()->message(), QStringLiteral("Introduzca un nombre para el nuevo producto (max: 12)"));
    // "Tónica premium" has 14 characters, two over the limit of 12.
    QVERIFY(!fixture.alerts->open()->alert.textFields.first().shouldChange(QStringLiteral("Tónica premium")));
    QVERIFY(fixture.alerts->tap(QStringLiteral("Crear"), {QStringLiteral("Tónica")}));
    // A created product is selected at once, so the format prompt below applies to it without a
    // tap in the list.
    QCOMPARE(screen->selectedProduct->name, QStringLiteral("Tónica"));
    QCOMPARE(screen->productSearchBar->text(), QStringLiteral("Tónica"));
    QCOMPARE(rowTexts(screen->availableProductsTableView), (QStringList{"Cola", "Limón", "Tónica"}));
    // Our own product is offered the same three formats as Cola.
    QCOMPARE(rowTexts(screen->availableFormatsTableView), (QStringList{"Copa", "Botella", "Vaso"}));

    QTest::mouseClick(screen->newFormatButton, Qt::LeftButton);
    QCOMPARE(fixture.alerts->open()->title(), QStringLiteral("Nuevo formato"));
    QCOMPARE(fixture.alerts->open()->message(), QStringLiteral("Introduzca un nombre para el nuevo formato (max: 6)"));
    QCOMPARE(fixture.alerts->open()->alert.textFields.first().tag, std::optional<int>(6));
    QVERIFY(fixture.alerts->tap(QStringLiteral("Crear"), {QStringLiteral("Lata")}));
    // Creating the format puts the drink straight on the menu, with no further tap.
    QCOMPARE(drinkRows(screen->selectedProductsTable), (QStringList{"Tónica|", " |Lata"}));
    // A typed format goes to the product alone and isn't added to the formats on offer.
    QCOMPARE(rowTexts(screen->availableFormatsTableView), (QStringList{"Copa", "Botella", "Vaso"}));
    QCOMPARE(rowTexts(screen->availableProductsTableView), (QStringList{"Cola", "Limón", "Tónica"}));
}

// Removing a format waits for the answer to a question, and takes away one format while the
// product keeps its others.
void TestDrinksEditor::removingAFormat()
{
    auto order = BrochureIntermediateData::shared();
    const Ref agua = order->addBeverage(QStringLiteral("Agua"), 2, false);
    QVERIFY(order->selectBeverage(true, 2, agua->identifier, false, QStringLiteral("33 cl")));
    QVERIFY(order->selectBeverage(true, 2, agua->identifier, false, QStringLiteral("50 cl")));
    QVERIFY(openScreen());
    QCOMPARE(drinkRows(screen->selectedProductsTable), (QStringList{"Agua|", " |33 cl", " |50 cl"}));

    BeveragesTableViewCell *row = drinkRow(screen->selectedProductsTable, QStringLiteral(" "), QStringLiteral("33 cl"));
    QVERIFY(row);
    QTest::mouseClick(row->deleteButton, Qt::LeftButton);
    QCOMPARE(fixture.alerts->open()->title(), QStringLiteral("Atención"));
    // The row shows a space for a name, so the question has to take the product's name from the
    // order and not from the row's label.
    QCOMPARE(fixture.alerts->open()->message(), QStringLiteral("¿Desea quitar el formato '33 cl' del producto 'Agua'?"));
    QCOMPARE(fixture.alerts->open()->buttonTitles(), (QStringList{"No", "Sí"}));
    // Index 1 is "Sí", the answer that removes; it carries the destructive style.
    QCOMPARE(fixture.alerts->open()->alert.actions.at(1).style, AlertActionStyle::Destructive);
    QVERIFY(fixture.alerts->tap(QStringLiteral("No")));
    QCOMPARE(drinkRows(screen->selectedProductsTable), (QStringList{"Agua|", " |33 cl", " |50 cl"}));

    // The row is looked up again instead of reusing the pointer from before, in case the table has
    // made its cells anew.
    row = drinkRow(screen->selectedProductsTable, QStringLiteral(" "), QStringLiteral("33 cl"));
    QTest::mouseClick(row->deleteButton, Qt::LeftButton);
    QVERIFY(fixture.alerts->tap(QStringLiteral("Sí")));
    QCOMPARE(drinkRows(screen->selectedProductsTable), (QStringList{"Agua|", " |50 cl"}));
    QCOMPARE(order->selectedProductFormat.value(agua->identifier), QSet<QString>{"50 cl"});
}

// The same delete button sits on product rows and section headers: on the first it takes a product
// with its formats, on the second a whole category.
void TestDrinksEditor::removingAProductAndACategory()
{
    auto order = BrochureIntermediateData::shared();
    QVERIFY(order->selectBeverage(true, 1, 1, false, QStringLiteral("Copa")));
    QVERIFY(order->selectBeverage(true, 1, 1, false, QStringLiteral("Botella")));
    QVERIFY(order->selectBeverage(true, 1, 2, false, QStringLiteral("Copa")));
    QVERIFY(order->selectBeverage(true, 2, 3, false, QStringLiteral("Vaso")));
    QVERIFY(openScreen());
    // Refrescos is selected although the removals hit Vinos, so that the end of the test can check
    // that the pick lists keep to the selected category.
    QVERIFY(tapRow(screen->availableCategoriesTableView, QStringLiteral("Refrescos")));

    // A product row's delete takes the product with every format.
    QTest::mouseClick(drinkRow(screen->selectedProductsTable, QStringLiteral("Rioja Crianza"), QString())->deleteButton,
                      Qt::LeftButton);
    QCOMPARE(fixture.alerts->open()->message(), QStringLiteral("¿Desea quitar el producto 'Rioja Crianza'?"));
    QVERIFY(fixture.alerts->tap(QStringLiteral("Sí")));
    QCOMPARE(drinkRows(screen->selectedProductsTable),
             (QStringList{"Albariño|", " |Copa", "Cola|", " |Vaso"}));
    // The product's key must be gone altogether, not left behind with an empty set.
    QVERIFY(!order->selectedProductFormat.contains(1));

    auto *vinos = qobject_cast<BeveragesTableViewCellHeader *>(screen->selectedProductsTable->headerViewForSection(0));
    QCOMPARE(vinos->titleLabel->text(), QStringLiteral("Vinos"));
    QTest::mouseClick(vinos->deleteButton, Qt::LeftButton);
    QCOMPARE(fixture.alerts->open()->message(), QStringLiteral("¿Desea quitar la categoría 'Vinos'?"));
    QVERIFY(fixture.alerts->tap(QStringLiteral("No")));
    // "No" keeps both sections, Vinos and Refrescos.
    QCOMPARE(screen->selectedProductsTable->numberOfSections(), 2);
    // The header is fetched again, as the one from before the question may have been replaced.
    vinos = qobject_cast<BeveragesTableViewCellHeader *>(screen->selectedProductsTable->headerViewForSection(0));
    QTest::mouseClick(vinos->deleteButton, Qt::LeftButton);
    QVERIFY(fixture.alerts->tap(QStringLiteral("Sí")));
    QCOMPARE(drinkRows(screen->selectedProductsTable), (QStringList{"Cola|", " |Vaso"}));
    QVERIFY(!order->selectedBeverages.contains(1));
    // Taking the category away must also clear the formats of what was left in it, here product 2,
    // Albariño.
    QVERIFY(!order->selectedProductFormat.contains(2));
    QCOMPARE(rowTexts(screen->availableProductsTableView), (QStringList{"Cola", "Limón"}));
    QCOMPARE(rowTexts(screen->availableFormatsTableView), (QStringList{"Copa", "Botella", "Vaso"}));
    QVERIFY(screen->selectedCategory);
    // No error was shown on the way.
    for (const auto &alert : fixture.alerts->alerts())
        QVERIFY2(alert.title() != QStringLiteral("Error"), qPrintable(alert.message()));
}

// Prices and descriptions typed in the table must reach the order, each by its own way of ending
// the edit: Return, a move of the focus, or leaving the section.
void TestDrinksEditor::tableEditsReachTheOrder()
{
    auto order = BrochureIntermediateData::shared();
    QVERIFY(order->selectSecondPriceType(PriceType::terrace));
    QVERIFY(order->selectBeverage(true, 2, 3, false, QStringLiteral("Vaso")));
    QVERIFY(openScreen());
    BeveragesTableViewCell *vaso = drinkRow(screen->selectedProductsTable, QStringLiteral(" "), QStringLiteral("Vaso"));
    QVERIFY(vaso);
    QVERIFY(!vaso->secondaryPriceCurrencyTextField->isHidden());

    focus(vaso->firstPriceCurrencyTextField);
    // The comma is the decimal sign on the screen; the order holds the number 1.8.
    typeInto(vaso->firstPriceCurrencyTextField, QStringLiteral("1,8"));
    QTest::keyClick(vaso->firstPriceCurrencyTextField, Qt::Key_Return);
    typeInto(vaso->secondaryPriceCurrencyTextField, QStringLiteral("2,2"));
    QTest::keyClick(vaso->secondaryPriceCurrencyTextField, Qt::Key_Return);
    // The reference is kept and read again after the description is typed, so it must show later
    // changes to the entry and not a copy of its state now.
    const Ref entry = order->beverageInformation(2, 3, false, QStringLiteral("Vaso"));
    QCOMPARE(entry->price1, std::optional<double>(1.8));
    QCOMPARE(entry->price2, std::optional<double>(2.2));

    BeveragesTableViewCell *cola = drinkRow(screen->selectedProductsTable, QStringLiteral("Cola"), QString());
    // The description is typed on Cola's product row, but is looked for in the entry of its Vaso
    // format.
    focus(cola->descriptionTextField);
    typeInto(cola->descriptionTextField, QStringLiteral("Bien fría"));
    auto *header = qobject_cast<BeveragesTableViewCellHeader *>(screen->selectedProductsTable->headerViewForSection(0));
    // Moving to the header takes the focus from the product row, which ends that edit; the
    // description is in the order by the next line.
    focus(header->descriptionTextField);
    QCOMPARE(entry->description, std::optional<QString>(QStringLiteral("Bien fría")));
    typeInto(header->descriptionTextField, QStringLiteral("Con y sin gas"));
    // Leaving the section ends the edit that is under way, so it is kept.
    screen->saveSelectionsToOrder();
    // The category's own description is kept in an entry of its own, asked for with product 0, the
    // flag set to true and no format.
    QCOMPARE(order->beverageInformation(2, 0, true, std::nullopt)->description,
             std::optional<QString>(QStringLiteral("Con y sin gas")));
    screen->selectedProductsTable->reloadData();
    // The header is asked for again after the reload, so its text has to come from the order and
    // not from what was typed into the old field.
    header = qobject_cast<BeveragesTableViewCellHeader *>(screen->selectedProductsTable->headerViewForSection(0));
    QCOMPARE(header->descriptionTextField->text(), QStringLiteral("Con y sin gas"));
}

// One long run through the real menu: choose drinks, price them, remove a format, leave and
// return, get refused at the send section, complete the prices and send. The steps build on each
// other, so a change to the drinks chosen early on alters the rows, skip counts and request body
// expected later.
void TestDrinksEditor::roadThroughTheMenu()
{
    EditingFixture editing;
    auto order = editing.makeCompleteOrder(BrochureType::beverage);
    // The complete order replaces the shared one before the menu is made, so that the menu and its
    // sections work on it. The drinks are all added below.
    BrochureIntermediateData::installShared(order);
    AppSingleton::shared().actualSection = SectionIdentifier::Brochure(BrochureType::beverage);
    // The menu and its real sections where this test goes.
    registerBrochureDrinkScenes();
    // The answer is scripted well before anything is sent, so the peer has it ready when the order
    // arrives.
    fixture.peer->script(FlowTestFixture::endpointPath(QStringLiteral("saveOrderURL")),
                         ScriptedAnswer::json(200, "{\"url_order\":\"https://example.com/pedido/44\","
                                                   "\"order_id\":44,\"message\":\"Pedido 44 realizado\"}"));
    auto *menu = Storyboard(QStringLiteral("Brochures"))
                     .instantiate<BrochureMenuViewController>(QStringLiteral("BrochureMenuViewController"));
    QVERIFY(menu);
    window = FlowTestFixture::showInWindow(menu);
    QPushButton *drinksButton = menu->menuButton(BrochureMenuViewController::drinkListPosition);
    QVERIFY(drinksButton && drinksButton->isVisibleTo(menu));
    QCOMPARE(drinksButton->text(), QStringLiteral("Otras bebidas"));
    QTest::mouseClick(drinksButton, Qt::LeftButton);
    // The cast gives null when the tap opened some other section, so the check below proves that
    // the button leads to the drinks editor.
    auto *drinks = qobject_cast<BrochureDrinkListViewController *>(menu->activeViewController());
    QVERIFY(drinks);

    QVERIFY(tapRow(drinks->availableCategoriesTableView, QStringLiteral("Refrescos")));
    QVERIFY(tapRow(drinks->availableProductsTableView, QStringLiteral("Cola")));
    QVERIFY(tapRow(drinks->availableFormatsTableView, QStringLiteral("Vaso")));
    QVERIFY(tapRow(drinks->availableFormatsTableView, QStringLiteral("Botella")));
    QTest::mouseClick(drinks->newCategoryButton, Qt::LeftButton);
    // The new category is selected on creation, and so is the new product after it. That is why
    // Cortado lands in Cafés and the tap on Vaso applies to it.
    QVERIFY(fixture.alerts->tap(QStringLiteral("Crear"), {QStringLiteral("Cafés")}));
    QTest::mouseClick(drinks->newProductButton, Qt::LeftButton);
    QVERIFY(fixture.alerts->tap(QStringLiteral("Crear"), {QStringLiteral("Cortado")}));
    QVERIFY(tapRow(drinks->availableFormatsTableView, QStringLiteral("Vaso")));
    // Vaso was tapped before Botella, but the rows come in the order of the format list, Botella
    // first.
    QCOMPARE(drinkRows(drinks->selectedProductsTable),
             (QStringList{"Cola|", " |Botella", " |Vaso", "Cortado|", " |Vaso"}));

    // Prices for all but one format, both columns (the order has the terrace one).
    const auto typePrice = [&](const QString &name, int skip, const QString &first, const QString &second) {
        int seen = 0;
        for (TableViewCell *cell : drinks->selectedProductsTable->visibleCells()) {
            auto *row = qobject_cast<BeveragesTableViewCell *>(cell);
            // seen goes up just for rows with the right format, since the second test isn't
            // reached for others. For "Vaso" with skip 1, Cola's row has seen 0 and is passed
            // over, then Cortado's has seen 1 and is used.
            if (row->formatLabel->text() != name || seen++ != skip)
                continue;
            focus(row->firstPriceCurrencyTextField);
            typeInto(row->firstPriceCurrencyTextField, first);
            QTest::keyClick(row->firstPriceCurrencyTextField, Qt::Key_Return);
            typeInto(row->secondaryPriceCurrencyTextField, second);
            // Leaving the field, not walking on: the next row's price stays untouched.
            row->secondaryPriceCurrencyTextField->clearFocus();
            return true;
        }
        return false;
    };
    QVERIFY(typePrice(QStringLiteral("Botella"), 0, QStringLiteral("2"), QStringLiteral("2,5")));
    // With skip 0 this is Cola's Vaso. Cortado's stays without a price, which the send section
    // must report further down.
    QVERIFY(typePrice(QStringLiteral("Vaso"), 0, QStringLiteral("1,5"), QStringLiteral("1,8")));
    BeveragesTableViewCell *cola = drinkRow(drinks->selectedProductsTable, QStringLiteral("Cola"), QString());
    focus(cola->descriptionTextField);
    typeInto(cola->descriptionTextField, QStringLiteral("Fría"));

    // Remove a format after the question.
    BeveragesTableViewCell *botella = drinkRow(drinks->selectedProductsTable, QStringLiteral(" "), QStringLiteral("Botella"));
    QTest::mouseClick(botella->deleteButton, Qt::LeftButton);
    QCOMPARE(fixture.alerts->open()->message(), QStringLiteral("¿Desea quitar el formato 'Botella' del producto 'Cola'?"));
    QVERIFY(fixture.alerts->tap(QStringLiteral("Sí")));
    QCOMPARE(drinkRows(drinks->selectedProductsTable), (QStringList{"Cola|", " |Vaso", "Cortado|", " |Vaso"}));

    // Away to the configuration and back: the same drinks.
    QTest::mouseClick(menu->menuButton(BrochureMenuViewController::configurationPosition), Qt::LeftButton);
    QVERIFY(!qobject_cast<BrochureDrinkListViewController *>(menu->activeViewController()));
    // Leaving the section has written the order to its document, with one entry for each category:
    // Refrescos and Cafés.
    QVERIFY(FlowTestFixture::temporalBrochure().value("menu").toObject().value("other_drinks").toArray().size() == 2);
    QTest::mouseClick(drinksButton, Qt::LeftButton);
    // Opening the section again calls for a new lookup; the old pointer belongs to the visit that
    // has ended.
    drinks = qobject_cast<BrochureDrinkListViewController *>(menu->activeViewController());
    QVERIFY(drinks);
    QCOMPARE(drinkRows(drinks->selectedProductsTable), (QStringList{"Cola|", " |Vaso", "Cortado|", " |Vaso"}));
    QCOMPARE(drinkRow(drinks->selectedProductsTable, QStringLiteral("Cola"), QString())->descriptionTextField->text(),
             QStringLiteral("Fría"));

    // The send section reports the drink without prices and sends nothing.
    QTest::mouseClick(menu->menuButton(BrochureMenuViewController::sendPosition), Qt::LeftButton);
    auto *send = qobject_cast<BrochureSendViewController *>(menu->activeViewController());
    QVERIFY(send);
    // Taken before the tap, so that the test can tell one new alert from those already recorded.
    const int shown = fixture.alerts->count();
    QTest::mouseClick(send->makeOrderButton, Qt::LeftButton);
    QCOMPARE(fixture.alerts->count(), shown + 1);
    // Checked with contains(), so other text in the same message doesn't matter; on failure the
    // whole message is printed.
    QVERIFY2(fixture.alerts->last().message().contains(
                 QStringLiteral("El precio principal para el producto \"Cortado\" en la categoría \"Cafés\" se encuentra vacío.")),
             qPrintable(fixture.alerts->last().message()));
    QCOMPARE(fixture.requestsTo(FlowTestFixture::endpointPath(QStringLiteral("saveOrderURL"))), 0);
    // Answers the alert so that it no longer waits while the editor is opened again.
    fixture.alerts->tap(QStringLiteral("Aceptar"));

    // Priced in the editor, the order goes out with its drinks.
    QTest::mouseClick(drinksButton, Qt::LeftButton);
    drinks = qobject_cast<BrochureDrinkListViewController *>(menu->activeViewController());
    // Skip 1 passes over Cola's Vaso and prices Cortado's, the one that held the order back.
    QVERIFY(typePrice(QStringLiteral("Vaso"), 1, QStringLiteral("1,2"), QStringLiteral("1,4")));
    QTest::mouseClick(menu->menuButton(BrochureMenuViewController::sendPosition), Qt::LeftButton);
    send = qobject_cast<BrochureSendViewController *>(menu->activeViewController());
    QTest::mouseClick(send->makeOrderButton, Qt::LeftButton);
    // The request travels through the event loop, so the check is repeated for up to 10 seconds.
    // The expected 1 also shows that the refused attempt sent nothing.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.requestsTo(FlowTestFixture::endpointPath(QStringLiteral("saveOrderURL"))), 1,
                              10000);
    // The request being in doesn't mean that its answer has been handled, so the success alert is
    // waited for separately.
    QTRY_VERIFY_WITH_TIMEOUT(fixture.alerts->last().title() == QStringLiteral("Éxito"), 10000);
    const QJsonObject body =
        fixture.peer->requestsTo(FlowTestFixture::endpointPath(QStringLiteral("saveOrderURL"))).first().jsonBody();
    const QJsonArray categories = body.value("menu").toObject().value("other_drinks").toArray();
    QCOMPARE(categories.size(), 2);
    QCOMPARE(categories.at(0).toObject().value("category_id").toInt(), 2);
    const QJsonArray colas = categories.at(0).toObject().value("other_products").toArray();
    QCOMPARE(colas.size(), 1);
    // The field is called a format identifier but carries the product's, 3 for Cola.
    QCOMPARE(colas.at(0).toObject().value("product_format_id").toInt(), 3);
    // One format left, in both price columns.
    QCOMPARE(colas.at(0).toObject().value("sub_item_prices").toArray().size(), 2);
    QCOMPARE(colas.at(0).toObject().value("description").toString(), QStringLiteral("Fría"));
    // The category we made is recognised by its name here, where the catalogue's was checked by
    // its identifier.
    QCOMPARE(categories.at(1).toObject().value("category_name").toString(), QStringLiteral("Cafés"));
    const QJsonArray cafes = categories.at(1).toObject().value("other_products").toArray();
    QCOMPARE(cafes.size(), 1);
    // As with the identifier above, this field holds the name of the product and not of its
    // format, Vaso.
    QCOMPARE(cafes.at(0).toObject().value("product_format_name").toString(), QStringLiteral("Cortado"));
    QCOMPARE(cafes.at(0).toObject().value("sub_item_prices").toArray().size(), 2);
}

// Makes the QApplication that the widgets need and runs the slots. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestDrinksEditor)
#include "tst_drinkseditor.moc"
