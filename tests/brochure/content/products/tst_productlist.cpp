/*
 * Drives the brochure's product list screen through widget events and checks what it lists,
 * counts, draws and writes to the shared order. A test usually adjusts the fixture's catalogue,
 * parameters or customer first and then opens the screen in a window, because the opening filter,
 * limits and alerts come from that state. After that, taps, typed keys and picker choices go
 * through the free helpers, which find cells and tiles by brand and format identifiers and scroll
 * the table on the way. The order and catalogue sit behind the fixture's static accessors, so
 * screen, test and helpers see the same data. Methods ending in _data supply the rows for the test
 * of the same name.
 */
#include "ContentScreenFixture.h"

#include "app/kit/CellPictures.h"
#include "app/kit/RoundedUITextField.h"
#include "brochure/content/BrochureContentScenes.h"
#include "brochure/content/products/BrochureProductListViewController.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/flow/menu/SerializeAutoSave.h"
#include "brochure/flow/tiles/BrandSelectorCell.h"
#include "brochure/flow/tiles/SelectableHighlightableElement.h"
#include "brochure/flow/tiles/TileAppearance.h"
#include "session/AppSingleton.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

namespace {

using Screen = BrochureProductListViewController;

// An empty optional becomes an empty list, so a comparison with an empty list does not tell
// "nothing loaded" from "loaded, with no brands".
QList<qint64> identifiers(const std::optional<ProductListRules::BrandList> &brands)
{
    return brands ? brands->identifiers() : QList<qint64>();
}

// The identifiers keep the order of productList, so comparisons check the sequence of the formats
// as well as which ones are there.
QList<qint64> formatIdentifiers(const Product &brand)
{
    QList<qint64> ids;
    for (const auto &format : brand.productList)
        ids.append(format.id);
    return ids;
}

// Replaces the order's whole customer record, so it has to run before open() to influence the
// filter the screen starts with. The two lists are independent: a format may be named whose brand
// is not a priority brand, and a brand may be named that no catalogue entry matches.
void setCustomer(const QList<qint64> &priorityBrands, const QList<qint64> &priorityProducts)
{
    Customer customer;
    customer.name = QStringLiteral("Bar Triana");
    customer.priorityBrandIdentifiers = priorityBrands;
    customer.priorityProductIdentifiers = priorityProducts;
    ContentScreenFixture::order()->customerInformation = customer;
}

// Only the brands in view have cells: the list is scrolled to the brand first, as a
// person would.
void scrollToBrand(Screen *screen, int section)
{
    // A section outside the table is skipped, which leaves the lookup that follows to return null.
    // Row 0 is enough because a section holds a single row, the brand's cell.
    if (section >= 0 && section < screen->brandsTableView->numberOfSections())
        screen->brandsTableView->scrollToRow({section, 0}, TableView::ScrollPosition::none, false);
}

// Returns null when the table has no cell there or the cell is of another class. The call may
// scroll, and the table reuses its cells, so a cell fetched earlier can be showing another brand
// afterwards.
BrandSelectorCell *cellOf(Screen *screen, int section)
{
    scrollToBrand(screen, section);
    return qobject_cast<BrandSelectorCell *>(screen->brandsTableView->cellForRowAt({section, 0}));
}

// Translates a brand identifier into its section in the list shown now, then looks for the format
// in that section's cell. With the list 1, 2, 4, 3, 5, brand 3 is section 3 and brand 4 is section
// 2. Null means that the brand is filtered out, has no cell or has no tile for the format.
SelectableHighlightableElement *tileOf(Screen *screen, qint64 brandIdentifier, qint64 formatIdentifier)
{
    const QList<qint64> shown = identifiers(screen->brandsList);
    for (qsizetype section = 0; section < shown.size(); ++section) {
        if (shown.at(section) != brandIdentifier)
            continue;
        BrandSelectorCell *cell = cellOf(screen, int(section));
        if (!cell)
            return nullptr;
        // A brand with many formats spreads its tiles over two rows, so both have to be searched.
        for (QWidget *row : {cell->firstStackProductList, cell->secondStackProductList}) {
            for (auto *tile : TileAppearance::tilesOf<SelectableHighlightableElement>(row)) {
                // A tile whose identifiers are not set is passed over before they are read.
                if (tile->identifiers && tile->identifiers->productIdentifier == formatIdentifier)
                    return tile;
            }
        }
    }
    return nullptr;
}

// A failed check in a helper leaves only the helper: the test is marked as failed, but the
// caller's next lines still run.
void tap(SelectableHighlightableElement *tile)
{
    QVERIFY(tile);
    // The click goes to the button inside the tile, the part that takes the choice, and not to the
    // tile widget around it.
    QTest::mouseClick(tile->selectButton, Qt::LeftButton);
}

// Chooses the first format of each of the first `count` listed beer brands in the order.
void chooseBrands(int count, const QList<qint64> &brandIdentifiers)
{
    // The count must not exceed the length of the list, since at() requires an index within it. A
    // count of 0 leaves the order as it was.
    for (int index = 0; index < count; ++index) {
        // The fixture numbers its formats from the brand's identifier times 100, starting at 1, so
        // brand 4 has 401 first. Note the argument order below: the format comes before the brand.
        const qint64 brand = brandIdentifiers.at(index);
        QVERIFY(ContentScreenFixture::order()->selectProduct(true, brand * 100 + 1, brand));
    }
}

// Types as a keyboard does, one key press per character (accents included).
void typeText(QWidget *field, const QString &text)
{
    for (const QChar character : text) {
        // The key code is 0 and the character travels only as the event's text, so one path serves
        // plain and accented letters alike.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        // sendEvent delivers at once, so the field has dealt with this character before the next
        // one is made, and the event can live on the stack.
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(field, &release);
    }
}

// Types through QTest's keyboard, one key click per character; a letter with no key of
// its own (an accented one) comes as the text of an unnamed key, as an input method sends it.
void clickKeys(QWidget *field, const QString &text)
{
    for (const QChar character : text) {
        // Plain ASCII characters have a key that QTest can look up from the char. An "ó" is 0xF3,
        // above the limit, and takes the other branch.
        if (character.unicode() < 0x80)
            QTest::keyClick(field, char(character.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
}

// A missing header and a header without text both come back as an empty string. Comparisons with a
// real label therefore fail in either case.
QString headerText(Screen *screen, int section)
{
    scrollToBrand(screen, section);
    auto *header = qobject_cast<TableViewCell *>(screen->brandsTableView->headerViewForSection(section));
    return header ? header->textLabel()->text() : QString();
}

// Gives the label itself, for checks on its palette, and null when the section has no header. As
// with the cells, the section is scrolled into view first.
QLabel *headerLabel(Screen *screen, int section)
{
    scrollToBrand(screen, section);
    auto *header = qobject_cast<TableViewCell *>(screen->brandsTableView->headerViewForSection(section));
    return header ? header->textLabel() : nullptr;
}

}

// QTest calls init() before and cleanup() after each test and each data row, so no row depends on
// what another one chose, typed or added. The window and the screen exist only once open() has
// run.
class TestProductList : public QObject {
    Q_OBJECT

    ContentScreenFixture fixture;
    std::unique_ptr<AppWindow> window;
    // The guarded pointer turns null when the screen is destroyed, so it does not dangle after the
    // window is gone.
    QPointer<Screen> screen;

    // Tests that need the list to scroll pass a lower height than the default. Catalogue, customer
    // and parameters should be in their final state before the call.
    void open(QSize size = QSize(1024, 768))
    {
        screen = new Screen;
        window = ContentScreenFixture::showInWindow(screen, size);
        QVERIFY(screen->isViewLoaded());
    }

    // A big brewer's catalogue: 700 brands of 12 formats each, pictures from this peer.
    bool openWithTheLargeCatalogue()
    {
        if (!fixture.useLargeCatalogue())
            return false;
        // The order of steps matters: the catalogue is switched first, then the shared editing
        // data is renewed, and only then is the screen made, so that it starts from data renewed
        // after the switch.
        BrochureIntermediateData::replaceSharedWithFresh();
        open();
        // A failed check inside open() ends only open(), so the outcome is tested again here and
        // handed to the caller's own QVERIFY.
        return screen && screen->isViewLoaded();
    }

private slots:
    // Runs once before the first test and silences the info messages of the default logging
    // category for the whole run.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("default.info=false")); }

    void init()
    {
        QVERIFY2(fixture.setUp(), qPrintable(fixture.failure));
        // Brand 4 ties with brand 2 (catalogue order keeps it after), brand 3 has a format
        // hidden from brochures, and a beer brand with every format hidden is not listed.
        ContentScreenFixture::brand(4).position = 2;
        // Index 1 is format 302, which is why brand 3 is expected with 301, 303 and 304 later on.
        ContentScreenFixture::brand(3).productList[1].showOnBrochures = false;
        Product hidden = ContentScreenFixture::copyOfBrand(1, 6, QStringLiteral("Oculta"), 0);
        for (auto &format : hidden.productList)
            format.showOnBrochures = false;
        // append() stores a copy, so the formats have to be hidden before this line; a change to
        // the local brand afterwards would not reach the catalogue.
        ContentScreenFixture::catalogue().products.append(hidden);
    }

    // The window goes first, so that the screen is taken down while the fixture's order and
    // catalogue are still set up. For a test that opened nothing, resetting the empty pointer does
    // nothing.
    void cleanup()
    {
        window.reset();
        fixture.tearDown();
    }

    void isTheMenusBrandsSection()
    {
        // Starting from an empty registry shows that the registration call below is what supplies
        // the scene.
        Storyboard::removeAllScenes();
        registerBrochureProductListScenes();
        ViewController *made = Storyboard(BrochureScenes::storyboardName)
                                   .instantiateViewController(storyboardIdentifier(BrochureSection::productList));
        QVERIFY(qobject_cast<Screen *>(made));
        // This controller is not put into a window, so the test deletes it itself. The registry is
        // static and outlives the test, hence the second clearing after it.
        delete made;
        Storyboard::removeAllScenes();
    }

    // Covers the plain opening, with no customer set: the filter stands on all, the priority
    // buttons' stacks are hidden, and the shown list equals the unfiltered one.
    void opensOnEveryBrandOfTheKind()
    {
        open();
        // Brand 4 was given position 2 in init(), so it follows brand 2 and comes before brand 3.
        // Brand 6 has no visible format and is absent.
        QCOMPARE(identifiers(screen->brandsList), (QList<qint64>{1, 2, 4, 3, 5}));
        QCOMPARE(identifiers(screen->unfilteredBrandsList), (QList<qint64>{1, 2, 4, 3, 5}));
        QCOMPARE(formatIdentifiers(screen->brandsList->at(3)), (QList<qint64>{301, 303, 304}));
        QCOMPARE(screen->priorityBrandsFilter->appliedFilter(), PriorityBrandFilter::all);
        QVERIFY(screen->priorityBrandsStack1->isHidden());
        QVERIFY(screen->priorityBrandsStack2->isHidden());
        // Two brand properties: the property row shows "Todos" first.
        QVERIFY(!screen->propertyStack->isHidden());
        QCOMPARE(screen->priorityBrandsFilter->propertyPicker->numberOfRowsInComponent(0), 3);
        auto *todos = qobject_cast<QLabel *>(screen->priorityBrandsFilter->propertyPicker->viewForRow(0, 0));
        QVERIFY(todos);
        QCOMPARE(todos->text(), QStringLiteral("Todos"));
        // One section per brand, its category above it, one cell with a tile per format.
        QCOMPARE(screen->brandsTableView->numberOfSections(), 5);
        QCOMPARE(headerText(screen, 0), ContentScreenFixture::brand(1).category->categoryLabelAll.value());
        QCOMPARE(screen->brandsTableView->headerViewForSection(0)->height(), 30);
        // Sections count places in the list, not identifiers: index 3 of 1, 2, 4, 3, 5 happens to
        // be brand 3, with three tiles left from its four formats.
        BrandSelectorCell *cell = cellOf(screen, 3);
        QVERIFY(cell);
        QCOMPARE(cell->brand->id, qint64(3));
        QCOMPARE(TileAppearance::tilesOf<SelectableHighlightableElement>(cell->firstStackProductList).size(), 3);
        QVERIFY(!cell->showPriorityBadge);
        // The heights are looked up by section, so there has to be one pair per listed brand.
        QCOMPARE(screen->brandRowHeightsProportions.size(), 5);
        // The auto-save has nothing to store.
        const auto selectedBefore = ContentScreenFixture::order()->selectedBrands;
        screen->saveSelectionsToOrder();
        // Taps write to the order directly, so the auto-save must leave the map of chosen formats
        // exactly as it found it.
        QCOMPARE(ContentScreenFixture::order()->selectedBrands, selectedBefore);
    }

    // The flag on the brand decides which identifier of its category gives the header's colours,
    // typology or taste. The changes are made before open(), so the first headers built already
    // use them.
    void categoryHeaders()
    {
        // Brand 1 takes its typology's colours, brand 2 its taste's, brand 4 has no category.
        ContentScreenFixture::brand(1).useColorTypology = true;
        ContentScreenFixture::brand(1).category->typologyId = 2;
        ContentScreenFixture::brand(2).useColorTypology = false;
        ContentScreenFixture::brand(2).category->tasteId = 1;
        ContentScreenFixture::brand(4).category.reset();
        open();
        QCOMPARE(identifiers(screen->brandsList), (QList<qint64>{1, 2, 4, 3, 5}));
        QLabel *typology = headerLabel(screen, 0);
        // The text colour is read from the palette's WindowText role and the background from
        // Window, which avoids depending on rendered pixels.
        QCOMPARE(typology->palette().color(QPalette::WindowText), QColor(0x1A, 0x1A, 0x1A));
        QCOMPARE(typology->palette().color(QPalette::Window), QColor(0xE0, 0xA5, 0x26));
        QLabel *taste = headerLabel(screen, 1);
        QCOMPARE(taste->palette().color(QPalette::WindowText), QColor(0x00, 0x3B, 0x5C));
        QCOMPARE(taste->palette().color(QPalette::Window), QColor(0xD6, 0xEA, 0xF8));
        // Section 2 is brand 4, whose category was removed: a dash stands in for the label.
        QCOMPARE(headerText(screen, 2), QStringLiteral("-"));
    }

    void opensOnThePriorityBrands()
    {
        // Two entries are meant to drop out: brand 99 is not in the list, and format 501 belongs
        // to brand 5, which is not a priority brand. What remains is brand 2 with 201 and 203,
        // without its other formats.
        setCustomer({2, 99}, {201, 203, 501});
        open();
        QCOMPARE(screen->priorityBrandsFilter->appliedFilter(), PriorityBrandFilter::priority);
        QVERIFY(!screen->priorityBrandsStack1->isHidden());
        QVERIFY(!screen->priorityBrandsStack2->isHidden());
        QCOMPARE(identifiers(screen->brandsList), (QList<qint64>{2}));
        QCOMPARE(formatIdentifiers(screen->brandsList->at(0)), (QList<qint64>{201, 203}));
        QVERIFY(screen->priorityBrandsFilter->filterPriorityButton->property("selected").toBool());
        QVERIFY(!screen->priorityBrandsFilter->filterAllButton->property("selected").toBool());
        BrandSelectorCell *cell = cellOf(screen, 0);
        QVERIFY(cell && cell->showPriorityBadge);
        // The tiles mark the priority formats.
        QVERIFY(tileOf(screen, 2, 201)->elementPicosImage->isVisibleTo(cell));

        QTest::mouseClick(screen->priorityBrandsFilter->filterAllButton, Qt::LeftButton);
        QCOMPARE(screen->priorityBrandsFilter->appliedFilter(), PriorityBrandFilter::all);
        QCOMPARE(identifiers(screen->brandsList), (QList<qint64>{1, 2, 4, 3, 5}));
        QVERIFY(screen->priorityBrandsFilter->filterAllButton->property("selected").toBool());
        // The case already applied: nothing changes.
        screen->brandsList->clear();
        // The list was emptied by hand as a marker. Had this click applied the filter again, the
        // five brands would be back, so a list that is still empty proves that the click was
        // ignored.
        QTest::mouseClick(screen->priorityBrandsFilter->filterAllButton, Qt::LeftButton);
        QVERIFY(screen->brandsList->isEmpty());
    }

    // Neither 20 nor 99 is a listed brand, so a priority filter would open on an empty screen. The
    // screen falls back to all brands and hides the filter's two stacks, as it does without a
    // customer.
    void priorityBrandsOutsideTheListLeaveTheFilterOnAll()
    {
        setCustomer({20, 99}, {2001});
        open();
        QCOMPARE(screen->priorityBrandsFilter->appliedFilter(), PriorityBrandFilter::all);
        QVERIFY(screen->priorityBrandsStack1->isHidden());
        QVERIFY(screen->priorityBrandsStack2->isHidden());
        QCOMPARE(identifiers(screen->brandsList), (QList<qint64>{1, 2, 4, 3, 5}));
    }

    void filterBar_data()
    {
        QTest::addColumn<bool>("priority");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("propertyRow");
        QTest::addColumn<QList<qint64>>("listed");
        QTest::newRow("Todos") << false << "" << 0 << QList<qint64>{1, 2, 4, 3, 5};
        QTest::newRow("search in capitals") << false << "VELMO" << 0 << QList<qint64>{1, 2, 3};
        QTest::newRow("search with an accent") << false << "alhóndiga" << 0 << QList<qint64>{4};
        QTest::newRow("accented capitals") << false << "RÍAS" << 0 << QList<qint64>{5};
        // A blank is matched as the dash that joins words in the search forms. "velmo " becomes
        // "velmo-", which begins the forms of brands 1, 2 and 3, whereas "lager " becomes "lager-"
        // and fails, because nothing follows "lager" in the name of brand 5.
        QTest::newRow("a blank ends a word") << false << "velmo " << 0 << QList<qint64>{1, 2, 3};
        QTest::newRow("a blank after the last word") << false << "lager " << 0 << QList<qint64>{};
        QTest::newRow("property row, all") << false << "" << 2 << QList<qint64>{4};
        QTest::newRow("property row and search") << false << "velmo-t" << 1 << QList<qint64>{2};
        QTest::newRow("property row, priority") << true << "" << 1 << QList<qint64>{2, 5};
        // Property row 2 holds only brand 4, as the row without priority shows, and brand 4 is not
        // among the priority brands 2 and 5, so nothing is left.
        QTest::newRow("other property row, priority") << true << "" << 2 << QList<qint64>{};
        QTest::newRow("search, priority") << true << "RÍAS" << 0 << QList<qint64>{5};
    }
    // Applies the text first and the property second, so it also shows that picking a property
    // keeps the search that is already typed.
    void filterBar()
    {
        QFETCH(bool, priority);
        QFETCH(QString, search);
        QFETCH(int, propertyRow);
        QFETCH(QList<qint64>, listed);
        if (priority)
            setCustomer({2, 5}, {201, 501, 502});
        open();
        PriorityBrandSelectorView *bar = screen->priorityBrandsFilter;
        QCOMPARE(bar->appliedFilter(), priority ? PriorityBrandFilter::priority : PriorityBrandFilter::all);
        // The list follows the text while it is typed.
        typeText(bar->searchBrandTextField, search);
        bar->propertyPicker->pickRow(propertyRow, 0);
        QCOMPARE(identifiers(screen->brandsList), listed);
        // The table and the row heights have to follow each change of the list; a leftover section
        // or pair would point past the brands shown.
        QCOMPARE(screen->brandsTableView->numberOfSections(), int(listed.size()));
        QCOMPARE(screen->brandRowHeightsProportions.size(), listed.size());
        // Back to "Todos" and an empty field: the filter case alone.
        bar->searchBrandTextField->clear();
        // Clearing the field by code fires no edit, so this pick is what makes the list read the
        // emptied text.
        bar->propertyPicker->pickRow(0, 0);
        QCOMPARE(identifiers(screen->brandsList), priority ? (QList<qint64>{2, 5}) : (QList<qint64>{1, 2, 4, 3, 5}));
    }

    // What a rep types into the search field, key by key, and the brands the list then
    // shows: the typed words and the catalogue's search forms ("velmo-sin-alcohol",
    // "marca-41") meet in one form, whatever the blanks, capitals and accents.
    void searchFindsNamesOfSeveralWords_data()
    {
        QTest::addColumn<bool>("large");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<qint64>>("found");
        QList<qint64> marca41{41};
        // "Marca 41" is looked for as "marca-41", which is also the start of "marca-410" to
        // "marca-419". "marca-141" does not contain it, so the numbers that merely end in 41 stay
        // out.
        for (qint64 id = 410; id <= 419; ++id)
            marca41.append(id);
        // The match may begin in the middle of a name: "sin-alcohol" is found inside
        // "velmo-sin-alcohol".
        QTest::newRow("two words") << false << "Sin Alcohol" << QList<qint64>{3};
        QTest::newRow("three words in capitals") << false << "VELMO SIN ALCOHOL" << QList<qint64>{3};
        QTest::newRow("two words with accents") << false << "alhóndiga trigo" << QList<qint64>{4};
        QTest::newRow("a word and the start of the next") << false << "Velmo T" << QList<qint64>{2};
        QTest::newRow("the catalogue's dash typed") << false << "velmo-tostada" << QList<qint64>{2};
        // Two blanks in a row count as one separator, so this meets the same form as a single
        // blank would.
        QTest::newRow("blanks typed twice") << false << "Rías  Lager" << QList<qint64>{5};
        QTest::newRow("one word") << false << "velmo" << QList<qint64>{1, 2, 3};
        QTest::newRow("no such brand") << false << "Sin Gluten" << QList<qint64>{};
        QTest::newRow("name and number") << true << "Marca 41" << marca41;
        QTest::newRow("name and the last number") << true << "marca 700" << QList<qint64>{700};
    }
    // Types into the field as a person would, then empties it again with the backspace key, so
    // that both directions of the live search are covered in the small and the large catalogue.
    void searchFindsNamesOfSeveralWords()
    {
        QFETCH(bool, large);
        QFETCH(QString, typed);
        QFETCH(QList<qint64>, found);
        if (large)
            QVERIFY(openWithTheLargeCatalogue());
        else
            open();
        RoundedUITextField *field = screen->priorityBrandsFilter->searchBrandTextField;
        QTest::mouseClick(field, Qt::LeftButton);
        clickKeys(field, typed);
        // The folding of capitals, accents and blanks is for the comparison only; the field must
        // keep exactly what was typed.
        QCOMPARE(field->text(), typed);
        QCOMPARE(identifiers(screen->brandsList), found);
        QCOMPARE(screen->brandsTableView->numberOfSections(), int(found.size()));
        if (!found.isEmpty()) {
            // Reading the first cell shows that the table was reloaded along with the list, and
            // not merely given the right number of sections.
            BrandSelectorCell *cell = cellOf(screen, 0);
            QVERIFY(cell && cell->brand);
            QCOMPARE(cell->brand->id, found.first());
        }
        // Emptied key by key, the list is the whole one again.
        for (qsizetype typedKeys = typed.size(); typedKeys > 0; --typedKeys)
            QTest::keyClick(field, Qt::Key_Backspace);
        QVERIFY(field->text().isEmpty());
        QCOMPARE(screen->brandsList->size(), screen->unfilteredBrandsList->size());
        // Equal sizes would not show that both lists come from the same state, so their
        // generations have to agree as well.
        QCOMPARE(screen->brandsList->generation(), screen->unfilteredBrandsList->generation());
    }

    // A new search shows its list from the first row, wherever the previous list was left,
    // and one that finds nothing says so; among the priority brands it points to the rest.
    void aSearchStartsAtItsFirstRowAndSaysWhenNothingIsFound_data()
    {
        QTest::addColumn<bool>("large");
        QTest::addColumn<bool>("priority");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<qint64>>("found");
        QTest::addColumn<QString>("notice");
        QList<qint64> marca41{41};
        for (qint64 id = 410; id <= 419; ++id)
            marca41.append(id);
        // "Sin Alcohol" is brand 3, outside the priority brands 2 and 5. The search finds nothing
        // here but does once all brands are shown, which the last part of the test relies on. The
        // notice repeats the text as typed, capitals included.
        QTest::newRow("priority brands, none found")
            << false << true << "Sin Alcohol" << QList<qint64>{}
            << "Ninguna marca preferente contiene “Sin Alcohol”. Busque en “Todas las marcas”.";
        QTest::newRow("every brand, none found")
            << false << false << "Sin Gluten" << QList<qint64>{} << "Ninguna marca contiene “Sin Gluten”.";
        // An empty notice means that the label must stay hidden.
        QTest::newRow("large catalogue, scrolled down first") << true << false << "Marca 41" << marca41 << "";
    }
    // The scroll position is moved away from the top before typing, since a list that was at the
    // top already would pass without having been reset.
    void aSearchStartsAtItsFirstRowAndSaysWhenNothingIsFound()
    {
        QFETCH(bool, large);
        QFETCH(bool, priority);
        QFETCH(QString, typed);
        QFETCH(QList<qint64>, found);
        QFETCH(QString, notice);
        if (priority)
            setCustomer({2, 5}, {201, 501, 502});
        if (large)
            QVERIFY(openWithTheLargeCatalogue());
        else
            open();
        QCOMPARE(screen->priorityBrandsFilter->appliedFilter(), priority ? PriorityBrandFilter::priority : PriorityBrandFilter::all);
        QVERIFY(screen->noBrandFoundLabel->isHidden());
        // The person has scrolled down the whole list before searching.
        const int last = screen->brandsTableView->numberOfSections() - 1;
        screen->brandsTableView->scrollToRow({last, 0}, TableView::ScrollPosition::top, false);
        // Only the large catalogue is required to have scrolled; for the few brands of the small
        // one the offset is not checked.
        QVERIFY(large ? screen->brandsTableView->contentOffsetY() > 0 : true);

        RoundedUITextField *field = screen->priorityBrandsFilter->searchBrandTextField;
        QTest::mouseClick(field, Qt::LeftButton);
        clickKeys(field, typed);
        QCOMPARE(identifiers(screen->brandsList), found);
        // The offset has to be 0 for an empty result too, so that the next list does not open
        // halfway down.
        QCOMPARE(screen->brandsTableView->contentOffsetY(), 0);
        if (!found.isEmpty()) {
            // The cell is asked for directly and not through cellOf(), because that helper scrolls
            // to the section and would hide a wrong offset.
            TableViewCell *first = screen->brandsTableView->cellForRowAt({0, 0});
            QVERIFY(first && first->isVisible());
            QCOMPARE(qobject_cast<BrandSelectorCell *>(first)->brand->id, found.first());
        }
        // isVisibleTo() looks only at the widgets between the label and the screen, so the state
        // of the window does not affect the answer.
        QCOMPARE(screen->noBrandFoundLabel->isVisibleTo(screen), !notice.isEmpty());
        if (!notice.isEmpty())
            QCOMPARE(screen->noBrandFoundLabel->text(), notice);
        if (!priority)
            return;
        // "Todas las marcas" finds it, and the notice goes.
        QTest::mouseClick(screen->priorityBrandsFilter->filterAllButton, Qt::LeftButton);
        // The search text is still in the field, so changing the filter gives the one match among
        // all brands and not the whole list.
        QCOMPARE(identifiers(screen->brandsList), (QList<qint64>{3}));
        QVERIFY(screen->noBrandFoundLabel->isHidden());
    }

    // Checks the two ways of applying a search, by button and by typing, and that the choices are
    // kept in the order, independent of what the list happens to show.
    void searchButtonAndTypingStayInStep()
    {
        open();
        RoundedUITextField *field = screen->priorityBrandsFilter->searchBrandTextField;
        field->setText(QStringLiteral("tostada"));
        // Text set by code fires no edit: the search button applies it.
        QCOMPARE(screen->brandsList->size(), 5);
        QTest::mouseClick(screen->priorityBrandsFilter->searchButton, Qt::LeftButton);
        QCOMPARE(identifiers(screen->brandsList), (QList<qint64>{2}));
        // A choice made while filtered stays when the brand is filtered out.
        tap(tileOf(screen, 2, 202));
        typeText(field, QStringLiteral("xyz"));
        // The keys are added to the text already there, giving "tostadaxyz", which no brand
        // contains.
        QVERIFY(screen->brandsList->isEmpty());
        QCOMPARE(ContentScreenFixture::order()->isProductFormatSelected(202, 2), std::optional<bool>(true));
        QCOMPARE(screen->currentProductsSelectedLabel->text(), QStringLiteral("1"));
    }

    // Progress is the number of chosen brands over the maximum, held at 1. The colour is green
    // when the number lies from minimum to maximum, both included.
    void summary_data()
    {
        QTest::addColumn<qint64>("minimum");
        QTest::addColumn<qint64>("maximum");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("green");
        QTest::addColumn<float>("progress");
        // The expected third is 2 of the maximum 6, not 2 of the minimum 3. In the same way, 3 of
        // 6 gives 0.5, and 7 of 6 is cut to 1.
        QTest::newRow("below the minimum") << qint64(3) << qint64(6) << 2 << false << 1.0f / 3.0f;
        QTest::newRow("the minimum") << qint64(3) << qint64(6) << 3 << true << 0.5f;
        QTest::newRow("the maximum") << qint64(3) << qint64(6) << 6 << true << 1.0f;
        QTest::newRow("above the maximum") << qint64(3) << qint64(6) << 7 << false << 1.0f;
        // A maximum of 0 leaves nothing to divide by, so the bar is empty with no brand and full
        // with one. Zero brands lie within 0 to 0 and stay green.
        QTest::newRow("no room, none") << qint64(0) << qint64(0) << 0 << true << 0.0f;
        QTest::newRow("no room, one") << qint64(0) << qint64(0) << 1 << false << 1.0f;
    }
    void summary()
    {
        QFETCH(qint64, minimum);
        QFETCH(qint64, maximum);
        QFETCH(int, chosen);
        QFETCH(bool, green);
        QFETCH(float, progress);
        // The init() catalogue lists five brands, and the rows choose up to seven. Identifier 6 is
        // already taken by the hidden brand, so the extra ones are 7 and 8.
        for (qint64 id = 7; id <= 8; ++id) {
            ContentScreenFixture::catalogue().products.append(
                ContentScreenFixture::copyOfBrand(1, id, QStringLiteral("Marca %1").arg(id), 10 + id));
        }
        Brochures::Type::Parameters &parameters = ContentScreenFixture::parameters(BrochureType::beer);
        // With this flag off the screen takes minBrandSelection and maxBrandSelection;
        // limitsOfTheListLayout() covers the other pair of bounds.
        parameters.withMenuFormat = false;
        parameters.minBrandSelection = minimum;
        parameters.maxBrandSelection = maximum;
        // The brands are put into the order before the screen exists, so this tests the count made
        // on opening and not the one updated by taps.
        chooseBrands(chosen, {1, 2, 3, 4, 5, 7, 8});
        open();
        QCOMPARE(screen->minimumProductsSelectedLabel->text(), QString::number(minimum));
        QCOMPARE(screen->maximumBrandsSelectedLabel->text(), QString::number(maximum));
        QCOMPARE(screen->currentProductsSelectedLabel->text(), QString::number(chosen));
        // The count is an optional, and it has to hold a value even when nothing is chosen.
        QCOMPARE(screen->currentNumberOfSelections, std::optional<int>(chosen));
        // QCOMPARE allows floats a small relative difference, so a computed 2/6 need not equal the
        // literal third bit for bit.
        QCOMPARE(screen->progressBar->progress(), progress);
        QCOMPARE(screen->progressBar->progressTintColor(),
                 green ? ProductListRules::withinLimitsColour() : ProductListRules::outsideLimitsColour());
        QVERIFY(screen->brandsSelectedList.isEmpty());
        QVERIFY(screen->setOfBrandsChoicesLabel->isHidden());
    }

    void limitsOfTheListLayout()
    {
        // The list layouts other than the first take the list bounds; none given: 0 and 1000.
        Brochures::Type::Parameters &parameters = ContentScreenFixture::parameters(BrochureType::beer);
        // The flag and a layout identifier of 2 together lead to the list bounds. Both of these
        // are emptied below, so the labels can only show the defaults.
        parameters.withMenuFormat = true;
        parameters.minBrandListSelection.reset();
        parameters.maxBrandListSelection.reset();
        ContentScreenFixture::order()->selectedFormatVisualizeId = 2;
        open();
        QCOMPARE(screen->minimumProductsSelectedLabel->text(), QStringLiteral("0"));
        QCOMPARE(screen->maximumBrandsSelectedLabel->text(), QStringLiteral("1000"));
    }

    // The format used here allows 2 or 3 brands, so one and four fall outside. The last row
    // repeats the count of two with the type that adds a sentence about a featured brand.
    void blackboardSummary_data()
    {
        QTest::addColumn<qint64>("formatType");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("green");
        QTest::newRow("one") << qint64(1) << 1 << false;
        QTest::newRow("two") << qint64(1) << 2 << true;
        QTest::newRow("three") << qint64(1) << 3 << true;
        QTest::newRow("four") << qint64(1) << 4 << false;
        QTest::newRow("featured, two") << qint64(2) << 2 << true;
    }
    // On a blackboard the permitted counts come from the chosen format, not from the minimum and
    // maximum. The type and the format are both selected before opening, which is why no alert is
    // expected.
    void blackboardSummary()
    {
        QFETCH(qint64, formatType);
        QFETCH(int, chosen);
        QFETCH(bool, green);
        ContentScreenFixture::openSection(BrochureType::chalkboard);
        ContentScreenFixture::brochures().blackboardFormats[0].numberOfSelectableBrands = {2, 3};
        auto order = ContentScreenFixture::order();
        QVERIFY(order->selectBlackboardFormatType(formatType));
        QVERIFY(order->selectBlackboardFormat(1));
        chooseBrands(chosen, {1, 2, 3, 4, 5});
        open();
        QVERIFY(fixture.alerts->isEmpty());
        QCOMPARE(screen->numberOfFormatsToSelect, (QList<qint64>{2, 3}));
        QVERIFY(!screen->setOfBrandsChoicesLabel->isHidden());
        QString sentence = QStringLiteral("Debes elegir entre 2, 3 marcas.");
        // Only the second format type asks for a featured brand, so the extra sentence must be
        // missing for type 1.
        if (formatType == 2)
            sentence += QStringLiteral(" En la pantalla de Precios debes destacar una de las marcas que selecciones.");
        QCOMPARE(screen->setOfBrandsChoicesLabel->text(), sentence);
        QCOMPARE(screen->progressBar->progressTintColor(),
                 green ? ProductListRules::withinLimitsColour() : ProductListRules::outsideLimitsColour());
        // The fixed minimum and maximum do not apply to a blackboard; the views in this list have
        // to be out of sight while the sentence is shown.
        for (const QPointer<QWidget> &view : screen->elementsToHideOnChalkboard)
            QVERIFY(view->isHidden());
        // Both sample format types carry beer: no veil.
        QVERIFY(screen->veloWithoutBeerView->isHidden());
    }

    // Combines two separate conditions: the selected type carries no beer, which brings up the
    // veil, and no format is selected, which raises the alert and leaves no permitted counts.
    void blackboardWithoutBeerOrFormat()
    {
        ContentScreenFixture::openSection(BrochureType::chalkboard);
        ContentScreenFixture::brochures().blackboardFormatTypes[0].withBeer = false;
        QVERIFY(ContentScreenFixture::order()->selectBlackboardFormatType(1));
        open();
        QCOMPARE(fixture.alerts->count(), 1);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Atención"));
        QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Debes elegir un formato para la pizarra en configuración."));
        QCOMPARE(fixture.alerts->last().buttonTitles(), QStringList{QStringLiteral("Aceptar")});
        QVERIFY(screen->numberOfFormatsToSelect.isEmpty());
        QVERIFY(screen->veloWithoutBeerView->isVisible());
        // The two blanks are intended: the list of counts between "entre" and "marcas" is empty.
        QCOMPARE(screen->setOfBrandsChoicesLabel->text(), QStringLiteral("Debes elegir entre  marcas."));
        // With no permitted count at all, even zero chosen brands are outside the limits.
        QCOMPARE(screen->progressBar->progressTintColor(), ProductListRules::outsideLimitsColour());
        // The list still loads in full.
        QCOMPARE(screen->brandsList->size(), 5);
    }

    // The label counts brands, not formats: 101 and 102 together are one, and 203 makes two.
    // Removing 101 changes nothing, and removing 102 brings the count back to one. Tiles are
    // looked up again before each check, because the lookup scrolls and cells may be reused.
    void tileTapsWriteTheOrder()
    {
        open();
        auto order = ContentScreenFixture::order();
        tap(tileOf(screen, 1, 101));
        QCOMPARE(order->selectedBrands.value(1), (QList<qint64>{101}));
        QVERIFY(tileOf(screen, 1, 101)->isSelected);
        QCOMPARE(screen->currentProductsSelectedLabel->text(), QStringLiteral("1"));
        // A second format of a brand already counted.
        tap(tileOf(screen, 1, 102));
        QCOMPARE(screen->currentProductsSelectedLabel->text(), QStringLiteral("1"));
        tap(tileOf(screen, 2, 203));
        QCOMPARE(screen->currentProductsSelectedLabel->text(), QStringLiteral("2"));
        // Deselecting one of two formats keeps the brand counted; the last one drops it.
        tap(tileOf(screen, 1, 101));
        QVERIFY(!tileOf(screen, 1, 101)->isSelected);
        QCOMPARE(screen->currentProductsSelectedLabel->text(), QStringLiteral("2"));
        tap(tileOf(screen, 1, 102));
        QCOMPARE(screen->currentProductsSelectedLabel->text(), QStringLiteral("1"));
        // The brand's key has to leave the map; an empty list left behind would still look like a
        // chosen brand.
        QVERIFY(!order->selectedBrands.contains(1));

        // A format the catalogue no longer has: the order refuses and nothing changes.
        ContentScreenFixture::brand(3).productList.removeFirst();
        // The format was removed after the screen had loaded, so its tile is still there to tap
        // although the catalogue no longer knows it. The snapshot and the count together show that
        // the refusal left no trace.
        const auto before = order->selectedBrands;
        tap(tileOf(screen, 3, 301));
        QVERIFY(!tileOf(screen, 3, 301)->isSelected);
        QCOMPARE(order->selectedBrands, before);
        QCOMPARE(screen->currentProductsSelectedLabel->text(), QStringLiteral("1"));
    }

    // Builds a catalogue of its own so that the factors, and with them the heights, are known
    // exactly. The customer makes the priority filter apply, which removes the formats of brand 4
    // but keeps the brand listed.
    void rowHeights()
    {
        // Four brands for the priority filter: three formats (1.0, 1.5, 0.8) without and with
        // bitterness, eight formats, and a priority brand without priority formats.
        QList<Product> &brands = ContentScreenFixture::catalogue().products;
        // This also drops what init() prepared; the reference stays bound to the fixture's own
        // list, so the brands added below are what the screen loads.
        brands.clear();
        auto brandWith = [](qint64 id, const QList<double> &factors, std::optional<qint64> bitterness) {
            Product brand;
            brand.id = id;
            brand.name = QStringLiteral("Marca %1").arg(id);
            brand.nameSanitice = brand.name.toLower();
            brand.position = id;
            brand.bitterness = bitterness;
            for (qsizetype index = 0; index < factors.size(); ++index) {
                Product::ProductFormat format;
                // Here the numbering starts at 0, unlike the fixture's own brands: 101 is the
                // second format of brand 1, with factor 1.5, and 307 is the eighth of brand 3,
                // with factor 0.9.
                format.id = id * 100 + index;
                format.icon = QStringLiteral("F%1").arg(index);
                format.factorCorrection = factors.at(index);
                format.showOnBrochures = true;
                brand.productList.append(format);
            }
            return brand;
        };
        brands << brandWith(1, {1.0, 1.5, 0.8}, std::nullopt) << brandWith(2, {1.0, 1.5, 0.8}, 3)
               << brandWith(3, {1.0, 1.2, 0.7, 1.1, 1.2, 0.9, 0.9, 0.9}, std::nullopt)
               << brandWith(4, {1.0}, std::nullopt);
        QList<qint64> priorityFormats;
        // Brand 4 is left out of this loop on purpose, so it is a priority brand with no format to
        // show.
        for (const Product &brand : brands.mid(0, 3)) {
            for (const auto &format : brand.productList)
                priorityFormats.append(format.id);
        }
        setCustomer({1, 2, 3, 4}, priorityFormats);
        open();
        QCOMPARE(identifiers(screen->brandsList), (QList<qint64>{1, 2, 3, 4}));
        // Brands 1 and 2 have the same formats, so the 60 between 280 and 340 is what bitterness
        // adds. Brand 3 needs its second row of tiles, and brand 4, without tiles, keeps 200.
        const QList<int> heights{280, 340, 392, 200};
        for (int section = 0; section < 4; ++section)
            QCOMPARE(cellOf(screen, section)->height(), heights.at(section));
        // The pair holds one multiplier per tile row. The first is the largest factor, 1.5 from
        // 1.0, 1.5 and 0.8; the unused second row counts as 1.0.
        QCOMPARE(screen->brandRowHeightsProportions.at(0), (std::pair<double, double>(1.5, 1.0)));
        QCOMPARE(screen->brandRowHeightsProportions.at(2), (std::pair<double, double>(1.2, 1.0)));
        // Each cell is drawn to its own pair: the tallest tile of a row takes the full height.
        QCOMPARE(cellOf(screen, 2)->rowHeightsMultiplier, (std::pair<double, double>(1.2, 1.0)));
        // A tile's multiplier is its factor divided by its row's. Format 301 gives 1.2 / 1.2 =
        // 1.0, 101 gives 1.5 / 1.5 = 1.0, and 307 in the second row gives 0.9 / 1.0 = 0.9, since
        // that row is measured against 1.0 and not against its own 0.9.
        QCOMPARE(tileOf(screen, 3, 301)->imageHeightMultiplier(), 1.0);
        QCOMPARE(tileOf(screen, 3, 307)->imageHeightMultiplier(), 0.9);
        QCOMPARE(tileOf(screen, 1, 101)->imageHeightMultiplier(), 1.0);
    }

    void helpTextAndNewBrandEntry()
    {
        Brochures::Type::Parameters &parameters = ContentScreenFixture::parameters(BrochureType::beer);
        parameters.withMenuFormat = false;
        parameters.maxBrandSelection = 6;
        parameters.isHighlightable = true;
        parameters.highLightedNumber = 2;
        parameters.showProductSecondary = false;
        open();
        // The number offered is the maximum less the places a featured brand takes: 6 - 2 = 4.
        // Only the end of the text is compared, so what comes before it can change freely.
        QVERIFY(screen->informationLabel->text().endsWith(
            QStringLiteral(" El destacado ocupa 2 marcas, por lo que si quieres añadir un destacado podrás "
                           "seleccionar como máximo 4 marcas.")));
        QVERIFY(screen->newBrandStack->isHidden());
    }

    // One screen goes through several attempts in turn, and the alert count runs on from 1 to 2,
    // stays at 2 for the accepted brand and ends at 3. Moving a step changes the numbers expected
    // by the later ones.
    void newBrandChecks()
    {
        open();
        QVERIFY(!screen->newBrandStack->isHidden());
        QTest::mouseClick(screen->addNewBrandButton, Qt::LeftButton);
        QVERIFY(screen->formAddNewBrandView->isVisible());
        QVERIFY(screen->veloView->isVisible());
        // The optional pickers begin with a row for no selection, so the first real entry is row
        // 1.
        QCOMPARE(screen->brandSubTipologyPicker->numberOfRowsInComponent(0), 3);
        QCOMPARE(qobject_cast<QLabel *>(screen->brandAgePicker->viewForRow(0, 0))->text(), QStringLiteral("Sin selección"));
        const qsizetype brandsBefore = ContentScreenFixture::catalogue().products.size();

        // No name: the mandatory fields.
        QTest::mouseClick(screen->createNewBrandButton, Qt::LeftButton);
        QCOMPARE(fixture.alerts->count(), 1);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Atención"));
        QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Se han de informar todos los campos obligatorios *"));
        QVERIFY(screen->formAddNewBrandView->isVisible());

        // The name of a shown brand of the same segment, typology and taste.
        typeText(screen->brandNameTextField, QStringLiteral("Velmo Especial"));
        // The pickers have not been touched, so their first rows supply the segment, typology and
        // taste that make this a duplicate.
        QTest::mouseClick(screen->createNewBrandButton, Qt::LeftButton);
        QCOMPARE(fixture.alerts->count(), 2);
        QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Este producto ya está añadido a la Carta"));
        QVERIFY(screen->formAddNewBrandView->isVisible());
        // The same name with another taste is another brand; so is one in other letter case.
        screen->brandTastePicker->pickRow(1, 0);
        QTest::mouseClick(screen->createNewBrandButton, Qt::LeftButton);
        // An unchanged count means that no alert was raised, so the brand was accepted with only
        // the taste being different.
        QCOMPARE(fixture.alerts->count(), 2);
        QCOMPARE(ContentScreenFixture::catalogue().products.size(), brandsBefore + 1);

        // Closing keeps nothing; opening again empties the name and description, not the pickers.
        QTest::mouseClick(screen->addNewBrandButton, Qt::LeftButton);
        QVERIFY(screen->brandNameTextField->text().isEmpty());
        QCOMPARE(screen->brandTastePicker->selectedRowInComponent(0), 1);
        typeText(screen->brandNameTextField, QStringLiteral("velmo especial"));
        QTest::mouseClick(screen->closeFormNewBrandButton, Qt::LeftButton);
        QVERIFY(!screen->formAddNewBrandView->isVisible());
        QVERIFY(!screen->veloView->isVisible());
        QCOMPARE(ContentScreenFixture::catalogue().products.size(), brandsBefore + 1);

        // A name of blanks passes; an empty typology list gives the mandatory alert.
        QTest::mouseClick(screen->addNewBrandButton, Qt::LeftButton);
        typeText(screen->brandNameTextField, QStringLiteral("   "));
        screen->brandTypologyList->clear();
        // The picker has to be told that its list is empty, or it would go on offering the old
        // rows. The name of blanks is accepted, so the missing typology alone causes the alert.
        screen->brandTypologyPicker->reloadAllComponents();
        QTest::mouseClick(screen->createNewBrandButton, Qt::LeftButton);
        QCOMPARE(fixture.alerts->count(), 3);
        QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Se han de informar todos los campos obligatorios *"));
    }

    // Follows a new brand from the form into the catalogue, the list and the order, then adds a
    // second one to show how the identifiers go on.
    void newBrandJoinsTheCatalogueAndTheList()
    {
        Brochures::Type::Parameters &parameters = ContentScreenFixture::parameters(BrochureType::beer);
        parameters.withMenuFormat = false;
        parameters.minBrandSelection = 1;
        parameters.maxBrandSelection = 8;
        // The lower window leaves the new last brand out of view, so reaching it takes a real
        // scroll.
        open(QSize(1024, 600));
        QTest::mouseClick(screen->addNewBrandButton, Qt::LeftButton);
        typeText(screen->brandNameTextField, QStringLiteral("Cervecería Ñandú"));
        QTest::keyClick(screen->brandNameTextField, Qt::Key_Return);
        // The return key moves on to the description.
        QCOMPARE(QApplication::focusWidget(), screen->brandDescriptionTextView.data());
        typeText(screen->brandDescriptionTextView, QStringLiteral("Artesana"));
        // Segment, typology and taste have no empty row, so row 1 is identifier 2, row 2 is 3 and
        // row 0 is 1. Age starts with "Sin selección", so its row 2 is identifier 2.
        screen->brandSegmentPicker->pickRow(1, 0);
        screen->brandTypologyPicker->pickRow(2, 0);
        screen->brandTastePicker->pickRow(0, 0);
        screen->brandAgePicker->pickRow(2, 0);
        QTest::mouseClick(screen->createNewBrandButton, Qt::LeftButton);
        QVERIFY(fixture.alerts->isEmpty());
        QVERIFY(!screen->formAddNewBrandView->isVisible());

        // The reference is good only until the catalogue's list changes again, so the second brand
        // further down gets a reference of its own.
        const Product &added = ContentScreenFixture::catalogue().products.last();
        // New entries count downwards from -1, which keeps them apart from the catalogue's
        // positive identifiers. Brands and formats have separate counters, so both can be -1.
        QCOMPARE(added.id, qint64(-1));
        QCOMPARE(formatIdentifiers(added), (QList<qint64>{-1, -2, -3}));
        QCOMPARE(added.name, QStringLiteral("Cervecería Ñandú"));
        // The stored search name is in lower case without accents but keeps its blank.
        QCOMPARE(added.nameSanitice, QStringLiteral("cerveceria nandu"));
        QCOMPARE(added.description, std::optional<QString>(QStringLiteral("Artesana")));
        // The position is one more than the number of rows shown: five brands give 6, and with
        // this one listed the next gets 7.
        QCOMPARE(added.position, qint64(6));
        QVERIFY(added.isSecondary && !added.isMain && !added.withLogo && !added.useColorTypology);
        QCOMPARE(added.pairings, std::optional<QList<qint64>>(QList<qint64>{}));
        QVERIFY(added.category);
        QCOMPARE(added.category->categoryLabelAll, std::optional<QString>(QStringLiteral("Premium - Trigo - Suave")));
        QCOMPARE(added.category->categoryLabel, added.category->categoryLabelAll);
        QCOMPARE(added.category->propertyId, qint64(4));
        QCOMPARE(added.category->segmentId, std::optional<qint64>(2));
        QCOMPARE(added.category->typologyId, std::optional<qint64>(3));
        QCOMPARE(added.category->tasteId, std::optional<qint64>(1));
        // The sub-typology picker was left on its first row, which is stored as no value.
        QCOMPARE(added.category->subTypologyId, std::optional<qint64>());
        QCOMPARE(added.category->ageId, std::optional<qint64>(2));
        QCOMPARE(added.productList.at(0).icon, QStringLiteral("Caña"));

        // Listed last (its position is after every shown brand), scrolled to once the save returns.
        QCOMPARE(identifiers(screen->brandsList), (QList<qint64>{1, 2, 4, 3, 5, -1}));
        // Scrolled there, its header is in view: at the top, or as near as the end of the
        // list lets it come.
        const auto headerPlace = [&] {
            // Section 5 is the sixth place, the new brand's. The result is -1 while its header
            // does not exist, so the wait below goes on until the table has built it.
            QWidget *header = screen->brandsTableView->headerViewForSection(5);
            return header ? qMin(header->geometry().top(), screen->brandsTableView->verticalScrollBar()->maximum()) : -1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(headerPlace() > 0, 3000);
        // The scroll starts after the save and takes time, so the check is repeated while events
        // are processed, for three seconds at most. The target is computed anew on each try.
        QTRY_COMPARE_WITH_TIMEOUT(screen->brandsTableView->contentOffsetY(), headerPlace(), 3000);

        // Its formats are chosen like any other's, and count.
        tap(tileOf(screen, -1, -2));
        // The first argument is the format, -2, and the second the brand, -1.
        QCOMPARE(ContentScreenFixture::order()->isProductFormatSelected(-2, -1), std::optional<bool>(true));
        QCOMPARE(screen->currentProductsSelectedLabel->text(), QStringLiteral("1"));

        // A second brand goes below the first one's identifiers.
        QTest::mouseClick(screen->addNewBrandButton, Qt::LeftButton);
        typeText(screen->brandNameTextField, QStringLiteral("Otra"));
        screen->brandSubTipologyPicker->pickRow(1, 0);
        QTest::mouseClick(screen->createNewBrandButton, Qt::LeftButton);
        const Product &second = ContentScreenFixture::catalogue().products.last();
        QCOMPARE(second.id, qint64(-2));
        // The first brand used -1 to -3 for its formats, so these continue at -4.
        QCOMPARE(formatIdentifiers(second), (QList<qint64>{-4, -5, -6}));
        QCOMPARE(second.category->subTypologyId, std::optional<qint64>(1));
        QCOMPARE(second.position, qint64(7));
    }

    // A brand that the current filter hides must still reach the catalogue and the unfiltered
    // list, while the shown list and its scroll position stay as they are.
    void newBrandHiddenByThePriorityFilter()
    {
        setCustomer({2}, {201});
        open(QSize(1024, 600));
        QTest::mouseClick(screen->addNewBrandButton, Qt::LeftButton);
        typeText(screen->brandNameTextField, QStringLiteral("Nueva"));
        QTest::mouseClick(screen->createNewBrandButton, Qt::LeftButton);
        QVERIFY(!screen->formAddNewBrandView->isVisible());
        QCOMPARE(ContentScreenFixture::catalogue().products.last().id, qint64(-1));
        QCOMPARE(identifiers(screen->brandsList), (QList<qint64>{2}));
        // Its position follows the one row shown: it sits with the brands of position 2.
        QCOMPARE(ContentScreenFixture::catalogue().products.last().position, qint64(2));
        // Position 2 ties with brands 2 and 4, and the newcomer is last in the catalogue, so it
        // sorts after both of them and before 3.
        QCOMPARE(identifiers(screen->unfilteredBrandsList), (QList<qint64>{1, 2, 4, -1, 3, 5}));
        // That nothing scrolls cannot be waited for as a condition, so a fixed pause gives a late
        // scroll time to show itself before the offset is read.
        QTest::qWait(400);
        QCOMPARE(screen->brandsTableView->contentOffsetY(), 0);
    }

    // A new brand gets its formats from the product types. With none defined it is stored without
    // formats, and the list leaves it out as it does a brand whose formats are all hidden.
    void newBrandWithoutProductTypesIsNotListed()
    {
        ContentScreenFixture::brochures().productTypes.clear();
        open();
        QTest::mouseClick(screen->addNewBrandButton, Qt::LeftButton);
        typeText(screen->brandNameTextField, QStringLiteral("Sin formatos"));
        QTest::mouseClick(screen->createNewBrandButton, Qt::LeftButton);
        const Product &added = ContentScreenFixture::catalogue().products.last();
        QCOMPARE(added.id, qint64(-1));
        QVERIFY(added.productList.isEmpty());
        QVERIFY(!identifiers(screen->brandsList).contains(-1));
    }

    void aFullCatalogueHasCellsOnlyForTheBrandsInView()
    {
        QVERIFY(openWithTheLargeCatalogue());
        TableView *table = screen->brandsTableView;
        const int brands = table->numberOfSections();
        QVERIFY2(brands >= 500, qPrintable(QString::number(brands)));
        // A few brand cells, not one per brand (with a tile per format in each).
        QVERIFY2(table->visibleCells().size() <= 6, qPrintable(QString::number(table->visibleCells().size())));
        // Counts the whole window, not just the table. A tile for each of 700 brands with 12
        // formats would alone come to 8400 widgets, far beyond the limit checked next.
        const qsizetype widgets = window->findChildren<QWidget *>().size();
        QVERIFY2(widgets < 2000, qPrintable(QString::number(widgets)));

        // The last brand, scrolled to as a user would, has its cell and its tiles work.
        const qint64 last = screen->brandsList->id(screen->brandsList->size() - 1);
        table->scrollToRow({brands - 1, 0}, TableView::ScrollPosition::bottom, false);
        BrandSelectorCell *cell = cellOf(screen, brands - 1);
        QVERIFY(cell);
        QCOMPARE(cell->brand->id, last);
        QVERIFY(cell->isVisible());
        const qint64 format = screen->brandsList->format(screen->brandsList->size() - 1, 0).id;
        tap(tileOf(screen, last, format));
        QCOMPARE(ContentScreenFixture::order()->isProductFormatSelected(format, last), std::optional<bool>(true));
        QCOMPARE(screen->currentProductsSelectedLabel->text(), QStringLiteral("1"));
        // Jumping to the other end may add a few widgets but not a new set of cells for the brands
        // passed over.
        QVERIFY(window->findChildren<QWidget *>().size() < widgets + 200);

        // Back at the top, the first brand's cell shows the first brand again, and the
        // chosen format stays chosen when its brand comes back into view.
        table->scrollToRow({0, 0}, TableView::ScrollPosition::top, false);
        // A reused cell has to be filled again with the brand of its new section.
        QCOMPARE(cellOf(screen, 0)->brand->id, screen->brandsList->id(0));
        table->scrollToRow({brands - 1, 0}, TableView::ScrollPosition::bottom, false);
        QVERIFY(tileOf(screen, last, format));
        // The cell may have shown another brand in between, so the mark has to be restored from
        // the order and cannot be left over in the tile.
        QVERIFY(tileOf(screen, last, format)->isSelected);
    }

    // A brand row holds a dozen tiles: none carries a style sheet, for which Qt builds a
    // style of its own per widget as the list opens; the chosen tile's frame draws its
    // green border itself.
    void theListsTilesDrawThemselves()
    {
        QVERIFY(openWithTheLargeCatalogue());
        TableView *table = screen->brandsTableView;
        const auto tiles = table->findChildren<SelectableHighlightableElement *>();
        // One brand alone has twelve tiles; fewer would mean that the check below looked at an
        // incomplete row.
        QVERIFY(tiles.size() >= 12);
        qsizetype styled = 0;
        // Qt sets this attribute on widgets that a style sheet affects. All widgets inside the
        // table are counted, including the parts within the tiles.
        for (QWidget *widget : table->findChildren<QWidget *>())
            styled += widget->testAttribute(Qt::WA_StyleSheet) ? 1 : 0;
        QCOMPARE(styled, 0);

        const qint64 brand = screen->brandsList->id(0);
        const qint64 format = screen->brandsList->format(0, 0).id;
        SelectableHighlightableElement *tile = tileOf(screen, brand, format);
        QVERIFY(tile);
        tap(tile);
        QVERIFY(tile->isSelected);
        QVERIFY(!tile->selectedFrameView->isHidden());
        // grab() renders the frame widget into an image, so the colours compared are those really
        // painted.
        const QImage frame = tile->selectedFrameView->grab().toImage();
        QVERIFY(!frame.isNull());
        const QColor green(76, 255, 135);
        // The middle of each side is sampled, so the test does not depend on how the corners are
        // drawn. The coordinates come from the image, whose size may differ from the widget's on a
        // scaled display.
        for (const QPoint &edge : {QPoint(0, frame.height() / 2), QPoint(frame.width() - 1, frame.height() / 2),
                                   QPoint(frame.width() / 2, 0), QPoint(frame.width() / 2, frame.height() - 1)})
            QCOMPARE(frame.pixelColor(edge), green);
    }

    // Wheeled through the full catalogue, reused cells fill the tiles they have: no new
    // widgets after the first screens, and every tile shows its own brand's format and
    // asks for that format's picture.
    void wheelingThroughAFullCatalogueMakesNoNewWidgets()
    {
        QVERIFY(openWithTheLargeCatalogue());
        TableView *table = screen->brandsTableView;
        QWidget *viewport = table->viewport();
        const QPoint centre = viewport->rect().center();
        auto wheel = [&](int notches) {
            for (int notch = 0; notch < notches; ++notch) {
                // An angle delta of -120 is one standard wheel notch downwards; the pixel delta is
                // left empty, as with an ordinary mouse.
                QWheelEvent event(centre, viewport->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(viewport, &event);
            }
            // Work posted by the scrolling is done here, before any cell is looked at.
            QCoreApplication::processEvents();
        };
        // The first notches let the table create the cells it needs, so that the count taken next
        // is a fair starting point.
        wheel(40);
        const qsizetype widgets = window->findChildren<QWidget *>().size();
        for (int round = 0; round < 8; ++round) {
            wheel(60);
            for (TableViewCell *shown : table->visibleCells()) {
                auto *cell = qobject_cast<BrandSelectorCell *>(shown);
                QVERIFY(cell && cell->brand);
                QCOMPARE(cell->brand->id, screen->brandsList->id(cell->indexPath().section));
                // The first row's tiles followed by the second row's are in the order of
                // productList, so one index serves both in the loop below.
                const auto tiles = TileAppearance::tilesOf<SelectableHighlightableElement>(cell->firstStackProductList)
                                   + TileAppearance::tilesOf<SelectableHighlightableElement>(cell->secondStackProductList);
                // Besides catching tiles left over from a longer brand, equal sizes keep at(k)
                // within the list of formats.
                QCOMPARE(tiles.size(), cell->brand->productList.size());
                for (qsizetype k = 0; k < tiles.size(); ++k) {
                    const Product::ProductFormat &format = cell->brand->productList.at(k);
                    QCOMPARE(tiles.at(k)->identifiers->brandIdentifier, cell->brand->id);
                    QCOMPARE(tiles.at(k)->identifiers->productIdentifier, format.id);
                    QCOMPARE(tiles.at(k)->elementLabel->text(), format.icon);
                    // A format without a thumbnail must ask for an empty key, so that a picture
                    // requested for the tile's previous format is not kept.
                    QCOMPARE(CellPictures::requestedKey(tiles.at(k)->imageView),
                             format.imageThumb ? format.imageThumb->cacheKey : QString());
                }
            }
        }
        // Without this, a table that ignored the wheel would pass the whole test.
        QVERIFY(table->contentOffsetY() > 0);
        QVERIFY2(window->findChildren<QWidget *>().size() <= widgets + 60,
                 qPrintable(QStringLiteral("%1 → %2").arg(widgets).arg(window->findChildren<QWidget *>().size())));
    }
};

// Supplies main() with an application object and runs the class. The include after it is needed
// because a Q_OBJECT class declared in a .cpp file gets its generated code that way.
QTEST_MAIN(TestProductList)
#include "tst_productlist.moc"
