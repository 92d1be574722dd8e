// Opening a stored order again: what is copied as stored, what goes through the
// catalogue, the order lines and counts, the beers with their marks, volumes, prices and
// highlight, the drinks typed by the user, and an order that goes to a file on disk and
// comes back with the same selections.

#include "EditingFixture.h"

#include "brochure/editing/TemporalBrochureFiles.h"
#include "session/AppSingleton.h"
#include "session/DocumentFiles.h"

#include <QFileInfo>
#include <QSemaphore>
#include <QTimer>
#include <QTest>

#include <chrono>
#include <thread>

using Order = BrochureIntermediateData;
using Menu = SaveBrochuresOrder::Menu;
using Lines = QList<std::pair<PriceType, qint64>>;

// addColumn and QFETCH carry their values by metatype, so these two optionals are declared for the
// column and count expectations of orderLinesGiveColumnAndCounts.
Q_DECLARE_METATYPE(std::optional<PriceType>)
Q_DECLARE_METATYPE(std::optional<Order::MainAndSecondary>)

namespace {

// Holds the working file's writer busy for a tenth of a second from its making, so that
// what is handed to the writer meanwhile is still on its way; joined at its end whatever
// the checks found, so a failing one ends the test cleanly.
class HeldWriter {
public:
    // The gate starts with no permits, so the job handed to the writer blocks in acquire() and
    // jobs queued behind it wait. A second thread has to open the gate, because the test thread is
    // busy making the calls whose order is being checked. A release that came before the acquire
    // would still count, so the two threads need no further agreement.
    HeldWriter()
    {
        TemporalBrochureFiles::runAfterWrites([this] { m_gate.acquire(); });
        m_opener = std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            m_gate.release();
        });
    }
    // The queued job and the opener thread both hold this object's address, so a copy would leave
    // them pointing at the wrong gate.
    HeldWriter(const HeldWriter &) = delete;
    HeldWriter &operator=(const HeldWriter &) = delete;
    // The order matters. Joining first guarantees that the gate has been opened, so the wait that
    // follows can end; waiting for the writes then guarantees that the job has finished with
    // m_gate before the semaphore is destroyed. A std::thread destroyed while still joinable would
    // end the whole program.
    ~HeldWriter()
    {
        m_opener.join();
        TemporalBrochureFiles::waitForWrites();
    }

private:
    // Zero permits from the default constructor: the single release() in the opener lets the
    // single acquire() in the writer's job through.
    QSemaphore m_gate;
    std::thread m_opener;
};

// The smallest order the tests start from. Language 1 is in the fixture's catalogue, so selections
// that depend on a known language can load; a test that wants them lost stores 9 in its place.
SaveBrochuresOrder storedOrder(BrochureType type = BrochureType::beer)
{
    SaveBrochuresOrder order;
    order.menu.orderType = type;
    order.menu.language1Id = 1;
    order.menu.customer.name = QStringLiteral("Bar Triana");
    return order;
}

// The brand is set here in every case; a test that needs an entry without one resets the field
// afterwards.
Menu::BeerBrand beerBrand(qint64 brand, QList<Menu::BeerBrand::Beer> beers)
{
    Menu::BeerBrand entry;
    entry.brand = brand;
    entry.beers = std::move(beers);
    return entry;
}

// Prices are given by raw column number and not by PriceType, so that a test can store a column
// the enumeration lacks, such as 4. In the checks below, 1 reads back as main and 5 as night.
Menu::BeerBrand::Beer beer(qint64 product, QList<std::pair<qint64, double>> prices = {}, bool isNew = false,
                           std::optional<qint64> volume = std::nullopt)
{
    Menu::BeerBrand::Beer entry;
    entry.id = product;
    entry.isNew = isNew;
    entry.volume = volume;
    for (const auto &[column, price] : prices)
        entry.prices.append({column, price});
    return entry;
}

// An absent id, zero or a negative number stands for a drink typed by the user, a positive one for
// a catalogue drink. Each price goes in the main column with its own format, so two formats make
// two price lines of the same drink.
Menu::OtherDrinkCategory::OtherDrink drink(std::optional<qint64> id, std::optional<QString> name,
                                           QList<std::pair<QString, double>> mainPrices = {})
{
    Menu::OtherDrinkCategory::OtherDrink entry;
    entry.id = id;
    entry.name = std::move(name);
    // A fixed value unlike the 9 of the categories, so a check can tell that the stored position
    // was kept and not worked out again on loading.
    entry.position = 4;
    for (const auto &[format, price] : mainPrices)
        entry.prices.append({PriceType::main, price, format});
    return entry;
}

// Follows the same convention for identifiers as drink(): no id or a number below one for a typed
// category, a positive one for the catalogue. Position 9 is likewise there to be recognised after
// loading.
Menu::OtherDrinkCategory category(std::optional<qint64> id, std::optional<QString> name,
                                  QList<Menu::OtherDrinkCategory::OtherDrink> elements)
{
    Menu::OtherDrinkCategory entry;
    entry.id = id;
    entry.name = std::move(name);
    entry.position = 9;
    entry.elements = std::move(elements);
    return entry;
}

// Identifiers taken from hashes and sets come in no fixed order, so they are sorted before they
// are compared with a literal list.
QList<qint64> sorted(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values;
}

// Duplicates are kept on purpose: a category entered twice in the list would make the comparison
// fail, which a set would hide.
QList<qint64> identifiersOf(const QList<Order::BeverageRef> &entries)
{
    QList<qint64> identifiers;
    for (const auto &entry : entries)
        identifiers.append(entry->identifier);
    return identifiers;
}

} // namespace

// Nearly all tests build a SaveBrochuresOrder by hand, load it into a fresh order from the fixture
// and read the order's public fields. Qt Test runs the slots in the order they are declared, and
// that order matters here: the last one leaves the application ending, which changes how the
// working file is written from then on. New tests belong above it.
class TestBrochureLoading : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and before each data row, so a working file left by one case cannot
    // satisfy or spoil the file checks of the next.
    void init() { EditingFixture::clearDocuments(); }

    // Nearly every identifier has a number of its own, 404 to 411 among them, so two fields copied
    // into each other's place would show up in the comparisons.
    void directCopiesKeepWhatTheCatalogueLacks()
    {
        EditingFixture fixture;
        SaveBrochuresOrder stored = storedOrder();
        stored.sourceIdentifier = 55;
        stored.orderIdentifier = 66;
        stored.filename = QStringLiteral("Triana");
        stored.printedMyself = true;
        // The flags come in pairs, and the members of a pair are given different values or one is
        // left unset. The checks then show that each is copied on its own: withPennantTmp and
        // printDigitalBrochure are not set here and come back false and true.
        stored.includePaperBrochure = true;
        stored.includePaperBrochureTmp = false;
        stored.withPennant = true;
        stored.printDigitalBrochureTmp = false;
        stored.menu.customer.commentImageLogo = QStringLiteral("Logo en blanco");
        stored.menu.brandQrId = 404;
        stored.menu.brandQrTypeId = 405;
        stored.menu.brandQrMetaQuantity = 7;
        stored.menu.menuFormatPrintId = 406;
        stored.menu.orientation = 407;
        stored.menu.blackboardFormatTypeId = 408;
        stored.menu.blackboardTypeId = 409;
        stored.menu.formatVisualizeId = 410;
        stored.menu.featuredBrandId = 411;
        stored.menu.withoutPricePennant = true;
        stored.menu.menuHolderQuantity = 2;
        stored.menu.menuStyleAttributes = QList<Menu::MenuStyleAttribute>{{5, 1, QStringLiteral("Azul"), std::nullopt}};
        stored.menu.promotions = QList<MenuPromotion>{MenuPromotion{-1, 900, QStringLiteral("Verano"), {}, {}}};
        stored.menu.blackboardProducts = QList<Menu::BlackboardProduct>{{QStringLiteral("Caña"), std::nullopt, 1.8}};

        const auto order = fixture.makeOrder();
        order->loadOrder(stored);
        QCOMPARE(order->sourceIdentifier, std::optional<qint64>(55));
        QCOMPARE(order->orderIdentifier, std::optional<qint64>(66));
        QCOMPARE(order->customerInformation->name, QStringLiteral("Bar Triana"));
        // The support comment has no field of its own in this stored order; it is taken from the
        // customer's logo comment.
        QCOMPARE(order->supportComment, std::optional<QString>(QStringLiteral("Logo en blanco")));
        QCOMPARE(order->selectedBrandQrIdentifier, std::optional<qint64>(404));
        QCOMPARE(order->selectedBrandQrTypeIdentifier, std::optional<qint64>(405));
        QCOMPARE(order->selectedQuantityQrMeta, std::optional<qint64>(7));
        QCOMPARE(order->selectedMenuFormatPrintIdentifier, std::optional<qint64>(406));
        // The two structures use different names from here on: the stored orientation becomes the
        // selected format, and the blackboard format type becomes the selected format type. 407
        // and 408 tell them apart.
        QCOMPARE(order->selectedFormatIdentifier, std::optional<qint64>(407));
        QCOMPARE(order->selectedFormatTypeIdentifier, std::optional<qint64>(408));
        QCOMPARE(order->selectedBlackboardTypeIdentifier, std::optional<qint64>(409));
        QCOMPARE(order->selectedFormatVisualizeId, std::optional<qint64>(410));
        QCOMPARE(order->highlightedBrand, std::optional<qint64>(411));
        // Of these three only withoutPricePennant was stored as true, so the other two show that
        // one flag does not spill over into its neighbours.
        QVERIFY(!order->withoutPriceBeer && order->withoutPricePennant && !order->showQrOtherMenu);
        QCOMPARE(order->menuHolderQuantity, std::optional<qint64>(2));
        QCOMPARE(order->valuesMenuStyleAttributes->value(0).value, std::optional<QString>(QStringLiteral("Azul")));
        QCOMPARE(order->promotions.size(), 1);
        QCOMPARE(order->promotions[0].promotionName, QStringLiteral("Verano"));
        QCOMPARE(order->blackboardProducts.size(), 1);
        QVERIFY(order->productPennant.isEmpty());
        QVERIFY(order->includePaperBrochure && !order->includePaperBrochureTmp);
        QVERIFY(order->withPennant && !order->withPennantTmp);
        QVERIFY(order->printDigitalBrochure && !order->printDigitalBrochureTmp);
        // What the file knows of itself is not the editing state's.
        QVERIFY(!order->printedMyself);
        QCOMPARE(order->fileName, std::optional<QString>());
    }

    // Loads three orders in turn: one whose selections are all known, one with unknown
    // identifiers, and one with a known style but too few logos. The same stored order is altered
    // between the loads, so values not mentioned again carry over from the step before.
    void catalogueSelectionsAreChecked()
    {
        EditingFixture fixture;
        SaveBrochuresOrder stored = storedOrder();
        stored.menu.language2Id = 3;
        stored.menu.style = 1;
        stored.menu.styleDigital = 2;
        stored.menu.stylePennant = 5;
        stored.menu.orderSheetIdentifier = 2;
        stored.menu.pennantBrandId = 1;
        // Each pair is a logo and its stored position. Logos 2, 3 and 4 are stored at positions 3,
        // 1 and 2, but load as 2, 3, 4 followed by 1, 2, 3: the positions are numbered again from
        // the place in the list.
        stored.menu.selectedLogoIdentifiersList = QList<Menu::SelectedLogoIdentifiers>{{2, 3}, {3, 1}, {4, 2}};
        const auto order = fixture.makeOrder();
        order->loadOrder(stored);
        QCOMPARE(order->selectedLanguageIdentifiers, std::optional<Order::MainAndSecondary>({1, 3}));
        QCOMPARE(order->selectedStyleIdentifier, std::optional<qint64>(1));
        QCOMPARE(order->selectedStyleDigitalIdentifier, std::optional<qint64>(2));
        QCOMPARE(order->selectedStylePennantIdentifier, std::optional<qint64>(5));
        QCOMPARE(order->selectedOrderSheetIdentifier, std::optional<qint64>(2));
        QCOMPARE(order->selectedPennantBrandIdentifier, std::optional<qint64>(1));
        // The slots follow the list, whatever positions were stored.
        QCOMPARE(order->selectedLogoIdentifiers, std::optional<Order::LogoIdentifiers>({2, 3, 4, 1, 2, 3}));

        // One unknown language is enough to lose the pair: language 1 is still valid, yet no
        // language is selected after loading.
        stored.menu.language2Id = 9;
        // With an unknown printed style the logos are dropped too, although the three stored ones
        // are the same that loaded a moment ago.
        stored.menu.style = 99;
        stored.menu.styleDigital = 98;
        stored.menu.orderSheetIdentifier = 97;
        stored.menu.pennantBrandId.reset();
        const auto older = fixture.makeOrder();
        // Set beforehand so that the check can tell an overwritten value from one left alone:
        // loading sheet 97, which is unknown, has to clear this 1 and not keep it.
        older->selectedOrderSheetIdentifier = 1;
        older->loadOrder(stored);
        QVERIFY(!older->selectedLanguageIdentifiers);
        QVERIFY(!older->selectedStyleIdentifier);
        QVERIFY(!older->selectedLogoIdentifiers); // no printed style, no logos
        QVERIFY(!older->selectedStyleDigitalIdentifier);
        QVERIFY(!older->selectedOrderSheetIdentifier); // always written
        QVERIFY(!older->selectedPennantBrandIdentifier);

        stored.menu.style = 1;
        // Three slots have to be filled. With two logos none is selected, while the style itself,
        // known again, still loads.
        stored.menu.selectedLogoIdentifiersList = QList<Menu::SelectedLogoIdentifiers>{{2, 1}, {3, 2}};
        const auto twoLogos = fixture.makeOrder();
        twoLogos->loadOrder(stored);
        QCOMPARE(twoLogos->selectedStyleIdentifier, std::optional<qint64>(1));
        QVERIFY(!twoLogos->selectedLogoIdentifiers);
    }

    // Each row gives the stored order lines and the two things worked out from them: the second
    // price column, and the pair of brochure counts for the main and the second column.
    void orderLinesGiveColumnAndCounts_data()
    {
        QTest::addColumn<bool>("knownLanguage");
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<std::optional<PriceType>>("column");
        QTest::addColumn<std::optional<Order::MainAndSecondary>>("counts");
        using Counts = std::optional<Order::MainAndSecondary>;
        const auto terrace = std::optional<PriceType>(PriceType::terrace);
        const auto none = std::optional<PriceType>();
        QTest::newRow("main and terrace") << true << Lines{{PriceType::main, 10}, {PriceType::terrace, 5}} << terrace
                                          << Counts({10, 5});
        // No second column, no second count: as the style page leaves such an order.
        QTest::newRow("main only") << true << Lines{{PriceType::main, 10}} << none << Counts({10, std::nullopt});
        // The column comes from the terrace line by itself, but the counts need a main quantity to
        // start from; without one the terrace's 5 is dropped as well.
        QTest::newRow("terrace only") << true << Lines{{PriceType::terrace, 5}} << terrace << Counts();
        // Lines of the same column are not added up: the later one replaces the earlier, so 10 and
        // 20 give 20.
        QTest::newRow("two main lines") << true << Lines{{PriceType::main, 10}, {PriceType::main, 20}} << none
                                        << Counts({20, std::nullopt});
        // The counts depend on a known language and the column does not, so the same two lines as
        // in the first row still give terrace but no counts.
        QTest::newRow("unknown language") << false << Lines{{PriceType::main, 10}, {PriceType::terrace, 5}} << terrace
                                          << Counts();
    }

    void orderLinesGiveColumnAndCounts()
    {
        QFETCH(bool, knownLanguage);
        QFETCH(Lines, lines);
        QFETCH(std::optional<PriceType>, column);
        QFETCH(std::optional<Order::MainAndSecondary>, counts);
        EditingFixture fixture;
        SaveBrochuresOrder stored = storedOrder();
        // 9 is not in the fixture's catalogue, 1 is.
        stored.menu.language1Id = knownLanguage ? 1 : 9;
        for (const auto &[priceType, quantity] : lines)
            stored.orderLines.append({priceType, quantity});
        const auto order = fixture.makeOrder();
        order->loadOrder(stored);
        QCOMPARE(order->selectedSecondPriceIdentifier, column);
        QCOMPARE(order->selectedNumberOfBrochures, counts);
    }

    // Mixes beers that load with beers that do not, so that one pass shows what is kept, what is
    // dropped and where each price ends up.
    void beersComeBackWithTheirValues()
    {
        EditingFixture fixture;
        SaveBrochuresOrder stored = storedOrder();
        // The night line is what gives this menu its second price column. Column 5 is night, so
        // the 3.1 of beer 101 is kept; column 2 is terrace, so the 8 of beer 301 has nowhere to
        // go.
        stored.orderLines = {{PriceType::main, 10}, {PriceType::night, 4}};
        // The stored order names just the product. Loading has to find the brand it was selected
        // under, which gives product 301 under brand 3.
        stored.menu.highlightedProductIdentifier = 301;
        // Beer 199 is not one of brand 1's beers and is dropped while 101 stays; brand 99 is
        // unknown and goes with its beer. Brand 3 lists 302 before 301 so that the check can see
        // the stored order kept, not sorted by number.
        stored.menu.beerBrands = {
            beerBrand(1, {beer(101, {{1, 2.4}, {5, 3.1}}, true, 33), beer(199, {{1, 9}})}),
            beerBrand(99, {beer(9901, {{1, 1}})}),
            beerBrand(3, {beer(302, {{1, 2.0}, {4, 2.6}}), beer(301, {{1, 2.5}, {2, 8}})}),
        };
        // An entry without a brand is skipped whole: 2 does not appear among the selected brands,
        // nor does it stop the entries before it from loading.
        Menu::BeerBrand noBrand = beerBrand(2, {beer(201)});
        noBrand.brand.reset();
        stored.menu.beerBrands.append(noBrand);

        const auto order = fixture.makeOrder();
        order->loadOrder(stored);
        QCOMPARE(sorted(order->selectedBrands.keys()), (QList<qint64>{1, 3}));
        QCOMPARE(order->selectedBrands.value(1), QList<qint64>{101});
        QCOMPARE(order->selectedBrands.value(3), (QList<qint64>{302, 301}));
        QCOMPARE(order->newProductFlag(101, 1), std::optional<bool>(true));
        QCOMPARE(order->volume(101, 1), std::optional<qint64>(33));
        QCOMPARE(order->price(PriceType::main, 101, 1), std::optional<double>(2.4));
        QCOMPARE(order->price(PriceType::night, 101, 1), std::optional<double>(3.1));
        // Column 4 does not exist: the price lands in the main column, over the earlier one.
        QCOMPARE(order->price(PriceType::main, 302, 3), std::optional<double>(2.6));
        // A column the menu does not have is lost.
        QCOMPARE(order->price(PriceType::terrace, 301, 3), std::optional<double>());
        QCOMPARE(order->highlightedBrands, (Order::BrandSelection{{3, {301}}}));
    }

    // Stored identifiers of typed categories and drinks are not trusted on loading. They are given
    // out anew from -1 downwards in stored order, categories and drinks being counted separately,
    // while catalogue entries keep their positive numbers.
    void typedDrinksAreNumberedAgain()
    {
        EditingFixture fixture;
        SaveBrochuresOrder stored = storedOrder(BrochureType::menu);
        // Cócteles (0) becomes -1 and Licores (no id) becomes -2. Mojito becomes -1, Orujo goes
        // from -8 to -2, and Verdejo is the third typed drink, so -3. Dropped are drink 12, a
        // catalogue number inside a typed category, drink 77, which the catalogue lacks, and the
        // categories 55 and -4 with what they hold.
        stored.menu.otherDrinks = QList<Menu::OtherDrinkCategory>{
            category(0, QStringLiteral("Cócteles"),
                     {drink(std::nullopt, QStringLiteral("Mojito"), {{"Copa", 7}, {"Jarra", 18}}),
                      drink(12, QStringLiteral("Catálogo en categoría propia"), {{"Copa", 1}})}),
            category(std::nullopt, QStringLiteral("Licores"), {drink(-8, QStringLiteral("Orujo"), {{"Chupito", 2}})}),
            category(1, std::nullopt,
                     {drink(2, std::nullopt, {{"Copa", 3.5}}), drink(77, QStringLiteral("Ya no está"), {{"Copa", 1}}),
                      drink(-3, QStringLiteral("Verdejo"), {{"Copa", 2.8}})}),
            category(55, QStringLiteral("Categoría perdida"), {drink(-1, QStringLiteral("Perdido"), {{"Copa", 1}})}),
            category(-4, QString(), {drink(-2, QStringLiteral("Sin categoría"), {{"Copa", 1}})}),
        };
        // The helpers take no description, so the first category and its first drink get theirs
        // here.
        stored.menu.otherDrinks->first().description = QStringLiteral("De autor");
        stored.menu.otherDrinks->first().elements.first().description = QStringLiteral("Con hierbabuena");

        const auto order = fixture.makeOrder();
        order->loadOrder(stored);
        QCOMPARE(sorted(order->selectedBeverages.keys()), (QList<qint64>{-2, -1, 1}));
        QCOMPARE(sorted(order->selectedBeverages.value(-1).values()), QList<qint64>{-1});
        QCOMPARE(sorted(order->selectedBeverages.value(-2).values()), QList<qint64>{-2});
        QCOMPARE(sorted(order->selectedBeverages.value(1).values()), (QList<qint64>{-3, 2}));

        // A category is looked up with product 0, the flag true and no format; a drink with its
        // own number, the flag false and the format.
        const auto cocktails = order->beverageInformation(-1, 0, true, std::nullopt);
        QCOMPARE(cocktails->name, QStringLiteral("Cócteles"));
        QCOMPARE(cocktails->position, qint64(9));
        QCOMPARE(cocktails->description, std::optional<QString>(QStringLiteral("De autor")));
        // Each format of a drink has an entry of its own, so the name, position and description
        // stored once have to turn up in both. The prices, 7 and 18, are what differs.
        for (const char *format : {"Copa", "Jarra"}) {
            const auto mojito = order->beverageInformation(-1, -1, false, QString::fromUtf8(format));
            QVERIFY(mojito);
            QCOMPARE(mojito->name, QStringLiteral("Mojito"));
            QCOMPARE(mojito->position, qint64(4));
            QCOMPARE(mojito->description, std::optional<QString>(QStringLiteral("Con hierbabuena")));
        }
        QCOMPARE(order->beverageInformation(-1, -1, false, QStringLiteral("Copa"))->price1, std::optional<double>(7));
        QCOMPARE(order->beverageInformation(-1, -1, false, QStringLiteral("Jarra"))->price1, std::optional<double>(18));
        QCOMPARE(order->beverageInformation(-2, -2, false, QStringLiteral("Chupito"))->price1, std::optional<double>(2));
        QCOMPARE(order->beverageInformation(1, 2, false, QStringLiteral("Copa"))->price1, std::optional<double>(3.5));
        QCOMPARE(order->beverageInformation(1, -3, false, QStringLiteral("Copa"))->name, QStringLiteral("Verdejo"));
        // The catalogue category keeps its catalogue entry.
        QCOMPARE(order->beverageInformation(1, 0, true, std::nullopt)->name, QStringLiteral("Vinos"));
        // One entry for each category that loaded, and none left behind by the two that were
        // dropped.
        QCOMPARE(sorted(identifiersOf(order->beverageCategoryInformation)), (QList<qint64>{-2, -1, 1}));
    }

    // Opening a stored order discards the one in progress, even when the order being opened is a
    // different one from that in the file.
    void loadingDeletesTheAutoSaveFile()
    {
        EditingFixture fixture;
        SaveBrochuresOrder inProgress = storedOrder();
        inProgress.menu.customer.name = QStringLiteral("En curso");
        QVERIFY(saveToDocuments(inProgress, Order::autoSaveFileName()));
        // The name is written out here, while the save above uses autoSaveFileName(), so the test
        // also fails if the program's file name changes.
        const auto path = documentFilePath(QStringLiteral("temporalBrochure"));
        QVERIFY(QFileInfo::exists(*path));
        fixture.makeOrder()->loadOrder(storedOrder());
        // Checked straight after the call and without waiting for the writer: the file has to be
        // gone by the time loadOrder returns.
        QVERIFY(!QFileInfo::exists(*path));
        // Without the file there is nothing to delete, and loading goes on.
        const auto order = fixture.makeOrder();
        order->loadOrder(storedOrder());
        QCOMPARE(order->customerInformation->name, QStringLiteral("Bar Triana"));
    }

    // The working file is written on the session writer, after the call: what the program
    // does with the file afterwards (removes it, opens a stored order over it, writes it
    // again, reads it) still comes after that write on the disk.
    void theWorkingFileFollowsTheOrderOfTheCalls_data()
    {
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("customerLeft"); // empty: no working file left
        QTest::addColumn<bool>("logoLeft");
        QTest::newRow("removed") << "remove" << QString() << false;
        QTest::newRow("a stored order opened") << "open" << QString() << false;
        // The later write decides both files: the customer is the second one, and the logo file of
        // the first write must not survive beside an order that has no logo.
        QTest::newRow("written again without a logo") << "write" << "Siguiente" << false;
        // Reading changes nothing on disk, so the order and its logo are both still there
        // afterwards.
        QTest::newRow("read back") << "load" << "En curso" << true;
    }

    void theWorkingFileFollowsTheOrderOfTheCalls()
    {
        QFETCH(QString, after);
        QFETCH(QString, customerLeft);
        QFETCH(bool, logoLeft);
        EditingFixture fixture;
        // The writer is held until the calls below have been made: the write is still on
        // its way when they come.
        const HeldWriter held;
        SaveBrochuresOrder inProgress = storedOrder();
        inProgress.menu.customer.name = QStringLiteral("En curso");
        // A logo makes the write leave a second file, the one logoFileName() names; the last check
        // of the test looks for it.
        inProgress.menu.customer.imageLogo = QStringLiteral("data:image/png;base64,iVBORw0KGgo=");
        // Returns while the writer is still held, so the answer speaks of the handing over and not
        // of a finished file. It is kept and checked further down, after the writer has caught up.
        const bool handedOver = TemporalBrochureFiles::write(inProgress);
        if (after == QLatin1String("remove")) {
            TemporalBrochureFiles::remove();
        } else if (after == QLatin1String("open")) {
            // No explicit removal here: loadOrder itself has to delete the working file, after the
            // write that is still pending.
            fixture.makeOrder()->loadOrder(storedOrder());
        } else if (after == QLatin1String("write")) {
            SaveBrochuresOrder next = storedOrder();
            next.menu.customer.name = QStringLiteral("Siguiente");
            TemporalBrochureFiles::write(next);
        } else {
            // The file may not exist yet at this point, so load() can give back this order and its
            // logo only by letting the pending write land first.
            const auto loaded = TemporalBrochureFiles::load();
            QVERIFY(loaded);
            QCOMPARE(loaded->menu.customer.name, QStringLiteral("En curso"));
            QCOMPARE(loaded->menu.customer.imageLogo, inProgress.menu.customer.imageLogo);
        }
        // The two checks on the files look at the disk, so what was handed to the writer has to be
        // there first.
        TemporalBrochureFiles::waitForWrites();
        QVERIFY(handedOver);
        const auto stored = loadDocumentJSON<SaveBrochuresOrder>(Order::autoSaveFileName());
        // When no file is left nothing can be read, and the empty name that stands in for it
        // matches the rows that expect none.
        QCOMPARE(stored ? stored->menu.customer.name : QString(), customerLeft);
        QCOMPARE(QFileInfo::exists(*documentFilePath(TemporalBrochureFiles::logoFileName())), logoLeft);
    }

    // The brochure screens keep the order being composed in the documents file
    // "temporalBrochure" and open it from there: what goes in comes back.
    void roundTripThroughTheAutoSaveFile()
    {
        EditingFixture fixture;
        const auto order = fixture.makeCompleteOrder(BrochureType::menu);
        // The complete order from the fixture is enriched with values of many kinds, so that a
        // field lost on the way to the file or back makes one of the comparisons below fail.
        QVERIFY(order->selectProduct(true, 103, 1));
        QVERIFY(order->setPrice(2.9, PriceType::main, 103, 1));
        QVERIFY(order->setPrice(3.4, PriceType::terrace, 103, 1));
        QVERIFY(order->setVolume(25, 103, 1));
        QVERIFY(order->setNewProductFlag(true, 201, 2));
        QVERIFY(order->selectPennantBrand(2));
        order->selectedStylePennantIdentifier = 5;
        order->selectedOrderSheetIdentifier = 1;
        order->selectedBrandQrIdentifier = 1;
        order->selectedQuantityQrTaco = 6;
        order->showQrOtherMenu = true;
        order->setHighlightedBrand(true, 2);
        order->withPennant = order->withPennantTmp = true;
        // Loading fills supportComment from the customer's logo comment, so the two are set alike;
        // otherwise the reopened order could not match this one.
        order->supportComment = QStringLiteral("Logo en blanco");
        order->customerInformation->commentImageLogo = order->supportComment;
        order->promotions.append(MenuPromotion{-1, 900, QStringLiteral("Verano"), QStringLiteral("Velmo"), {}});
        order->productPennant.append({101, 1});
        QVERIFY(order->selectBeverage(true, 1, 1, false, QStringLiteral("Copa")));
        QVERIFY(order->setBeveragePrice(PriceType::main, 1, 2.5, QStringLiteral("Copa")));
        QVERIFY(order->setBeveragePrice(PriceType::terrace, 1, 3, QStringLiteral("Copa")));
        // Category 1 has a description in the catalogue already. The order's own text has to win
        // over it after reopening, which the check on this category near the end confirms.
        QVERIFY(order->setBeverageDescription(QStringLiteral("De la casa"), 1, true));
        // Adding a typed category does not select it, hence the separate selectBeverage call
        // before a drink is added under it.
        const auto cocktails = order->addBeverage(QStringLiteral("Cócteles"), 0, true);
        QVERIFY(order->selectBeverage(true, cocktails->identifier, 0, true, std::nullopt));
        const auto mojito = order->addBeverage(QStringLiteral("Mojito"), cocktails->identifier, false);
        // Given before any format is selected: the formats take the drink's own entry as their
        // template, so Copa and Jarra both start with this description.
        QVERIFY(order->setBeverageDescription(QStringLiteral("Con hierbabuena"), mojito->identifier, false));
        for (const char *format : {"Copa", "Jarra"}) {
            QVERIFY(order->selectBeverage(true, cocktails->identifier, mojito->identifier, false, QString::fromUtf8(format)));
            QVERIFY(order->setBeveragePrice(PriceType::main, mojito->identifier, 7, QString::fromUtf8(format)));
            QVERIFY(order->setBeveragePrice(PriceType::terrace, mojito->identifier, 8, QString::fromUtf8(format)));
        }
        // Shows that the additions above have left the order complete, so the saving that follows
        // works on a valid order.
        QCOMPARE(order->validationErrors(OrderRequestType::sendToPrint), QStringList());

        const auto saved = order->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false);
        QVERIFY(saved);
        QVERIFY(saveToDocuments(*saved, Order::autoSaveFileName()));
        const auto read = loadDocumentJSON<SaveBrochuresOrder>(Order::autoSaveFileName());
        QVERIFY(read);
        // Compared before loading so that a failure can be placed: a difference here comes from
        // writing or reading the JSON, a later one from loadOrder or from building the order
        // again.
        QVERIFY(*read == *saved);

        const auto reopened = fixture.makeOrder();
        reopened->loadOrder(*read);
        // Loading has deleted the file it came from, so everything checked below lives in the
        // reopened order alone.
        QVERIFY(!QFileInfo::exists(*documentFilePath(Order::autoSaveFileName())));
        QCOMPARE(reopened->selectedLanguageIdentifiers, order->selectedLanguageIdentifiers);
        QCOMPARE(reopened->selectedNumberOfBrochures, order->selectedNumberOfBrochures);
        QCOMPARE(reopened->selectedSecondPriceIdentifier, order->selectedSecondPriceIdentifier);
        QCOMPARE(reopened->selectedStyleIdentifier, order->selectedStyleIdentifier);
        QCOMPARE(reopened->selectedStyleDigitalIdentifier, order->selectedStyleDigitalIdentifier);
        QCOMPARE(reopened->selectedStylePennantIdentifier, order->selectedStylePennantIdentifier);
        QCOMPARE(reopened->selectedOrderSheetIdentifier, order->selectedOrderSheetIdentifier);
        QCOMPARE(reopened->selectedPennantBrandIdentifier, order->selectedPennantBrandIdentifier);
        QCOMPARE(reopened->selectedLogoIdentifiers, order->selectedLogoIdentifiers);
        QCOMPARE(reopened->selectedMenuFormatPrintIdentifier, order->selectedMenuFormatPrintIdentifier);
        QCOMPARE(reopened->selectedFormatVisualizeId, order->selectedFormatVisualizeId);
        QCOMPARE(reopened->selectedBrandQrIdentifier, order->selectedBrandQrIdentifier);
        QCOMPARE(reopened->selectedQuantityQrTaco, order->selectedQuantityQrTaco);
        QCOMPARE(reopened->showQrOtherMenu, order->showQrOtherMenu);
        QCOMPARE(reopened->highlightedBrand, order->highlightedBrand);
        QCOMPARE(reopened->selectedBrands, order->selectedBrands);
        QCOMPARE(reopened->highlightedBrands, order->highlightedBrands);
        QCOMPARE(reopened->brandPrices, order->brandPrices);
        QCOMPARE(reopened->brandVolumes, order->brandVolumes);
        QCOMPARE(reopened->newProducts, order->newProducts);
        // Equal although typed identifiers are given out again on loading: with one typed category
        // and one typed drink, each is -1 both before and after.
        QCOMPARE(reopened->selectedBeverages, order->selectedBeverages);
        QCOMPARE(reopened->selectedProductFormat, order->selectedProductFormat);
        QCOMPARE(reopened->supportComment, order->supportComment);
        QCOMPARE(reopened->promotions.size(), 1);
        QCOMPARE(reopened->productPennant.size(), 1);
        QVERIFY(reopened->includePaperBrochure && reopened->includeDigitalBrochure);
        QVERIFY(reopened->withPennant && reopened->withPennantTmp);
        for (const auto &[categoryId, productId, format] :
             {std::tuple<qint64, qint64, const char *>{1, 1, "Copa"},
              {cocktails->identifier, mojito->identifier, "Copa"},
              {cocktails->identifier, mojito->identifier, "Jarra"}}) {
            // The original order's identifiers are used to look into both orders, which holds for
            // the same reason. The result from the reopened order is checked before its fields are
            // read.
            const auto before = order->beverageInformation(categoryId, productId, false, QString::fromUtf8(format));
            const auto after = reopened->beverageInformation(categoryId, productId, false, QString::fromUtf8(format));
            QVERIFY(after);
            QCOMPARE(after->name, before->name);
            QCOMPARE(after->description, before->description);
            QCOMPARE(after->price1, before->price1);
            QCOMPARE(after->price2, before->price2);
        }
        QCOMPARE(reopened->beverageInformation(1, 0, true, std::nullopt)->description,
                 std::optional<QString>(QStringLiteral("De la casa")));

        // Built again, the reopened order is the same request.
        QVERIFY(*reopened->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false) == *saved);
    }

    // Once the app has begun to end (its termination has waited for the writer), a screen
    // torn down afterwards that saves its order writes the file at the call: a write left
    // on the writer would die with the process. Last of this program's tests: the app
    // stays ending.
    void aWriteOnceTheAppEndsLandsAtTheCall()
    {
        EditingFixture fixture;
        // A quit() called before the loop runs would have no effect, so it is queued and takes
        // place as soon as exec() begins.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        // Ends as the app's own loop ends, aboutToQuit and all.
        QCoreApplication::exec();
        // Whatever else is still on the writer (held for a moment here) lands first.
        const HeldWriter held;
        SaveBrochuresOrder inProgress = storedOrder();
        inProgress.menu.customer.name = QStringLiteral("Al salir");
        QVERIFY(TemporalBrochureFiles::write(inProgress));
        // No waitForWrites() between the write and this read: finding the order proves that the
        // file was complete when write() returned, although the writer was held when it was
        // called.
        const auto stored = loadDocumentJSON<SaveBrochuresOrder>(Order::autoSaveFileName());
        QCOMPARE(stored ? stored->menu.customer.name : QString(), QStringLiteral("Al salir"));
    }
};

// Runs the tests under a QCoreApplication without a GUI, which the last test needs for its event
// loop and its aboutToQuit.
QTEST_GUILESS_MAIN(TestBrochureLoading)
#include "tst_brochureloading.moc"
