// Beer formats of the menu, the highlight, and the per-format prices, net prices, volumes
// and new-product marks, with the switch of the second price column.

#include "EditingFixture.h"

#include "brochure/editing/NetPricesFile.h"

#include <QTest>

// Checks how a brochure order reacts when beer formats are selected, priced, highlighted and
// deselected. Each test takes an order from EditingFixture, edits it through methods that mostly
// answer with a bool, then reads the result through getters and through the order's public tables,
// which are keyed by brand and then by format. A false answer covers both a refused edit and one
// that changes nothing. Getters return an empty optional where the order has no value, so 0 or
// false is a different result from empty. Some tests alter the fixture's catalogue after the order
// exists and expect the order to follow it.
Q_DECLARE_METATYPE(std::optional<PriceType>)

class TestBrochureProducts : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row. Two tests here
    // store net prices with saveNetPrices, and an order picks stored net prices up, so leftovers
    // would change the results of later tests.
    void init() { EditingFixture::clearDocuments(); }

    void selectingAFormatCreatesItsEntries_data()
    {
        // The explicit qint64 and optional types in the rows are needed: Qt Test compares the type
        // of each value with its column and stops on a mismatch, so a plain 101 or std::nullopt
        // would not do.
        QTest::addColumn<qint64>("product");
        QTest::addColumn<std::optional<PriceType>>("second");
        QTest::addColumn<double>("expectedPrice");
        QTest::newRow("catalogue price, main only") << qint64(101) << std::optional<PriceType>() << 2.2;
        QTest::newRow("catalogue price, with terrace") << qint64(101) << std::optional<PriceType>(PriceType::terrace) << 2.2;
        QTest::newRow("no catalogue price") << qint64(102) << std::optional<PriceType>(PriceType::night) << 0.0;
    }

    void selectingAFormatCreatesItsEntries()
    {
        QFETCH(qint64, product);
        QFETCH(std::optional<PriceType>, second);
        QFETCH(double, expectedPrice);
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        // The second column is chosen before the format, so that selecting the format has to fill
        // both columns at once. An empty choice is accepted too and leaves the main column alone.
        QVERIFY(order->selectSecondPriceType(second));

        QVERIFY(order->selectProduct(true, product, 1));
        QCOMPARE(order->selectedBrands.value(1), QList<qint64>{product});
        const auto prices = order->brandPrices.value(1).value(product);
        // One price per column of the menu: two entries with terrace or night, one without. Each
        // starts from the catalogue price, 2.2 for format 101, or from 0 for 102, which has none.
        QCOMPARE(prices.size(), second ? 2 : 1);
        QCOMPARE(order->price(PriceType::main, product, 1), std::optional<double>(expectedPrice));
        if (second)
            QCOMPARE(order->price(*second, product, 1), std::optional<double>(expectedPrice));
        QCOMPARE(order->netPrice(product, 1), std::optional<double>(0));
        // The table is asked directly because volume() gives the same empty optional for an entry
        // without a value and for no entry at all. A fresh selection must have the entry, with its
        // value still open.
        QVERIFY(order->brandVolumes.value(1).contains(product));
        QCOMPARE(order->volume(product, 1), std::optional<qint64>());
        QCOMPARE(order->newProductFlag(product, 1), std::optional<bool>(false));
        QCOMPARE(order->isProductFormatSelected(product, 1), std::optional<bool>(true));

        // Selecting it again changes nothing.
        const auto before = order->brandPrices;
        // Repeating a selection answers false, so callers can't read false as an error. Prices
        // must stay as they were, and the format must not be listed twice.
        QVERIFY(!order->selectProduct(true, product, 1));
        QCOMPARE(order->brandPrices, before);
        QCOMPARE(order->selectedBrands.value(1).size(), 1);
    }

    void formatsTheCatalogueLacksAreRefused_data()
    {
        QTest::addColumn<qint64>("brand");
        QTest::addColumn<qint64>("product");
        // Each row breaks one thing: brand 9 does not exist, 201 exists but belongs to brand 2,
        // and 199 exists under no brand used here. The middle row shows that a format is looked up
        // within its brand and not by its id alone.
        QTest::newRow("unknown brand") << qint64(9) << qint64(101);
        QTest::newRow("format of another brand") << qint64(1) << qint64(201);
        QTest::newRow("unknown format") << qint64(1) << qint64(199);
    }

    void formatsTheCatalogueLacksAreRefused()
    {
        QFETCH(qint64, brand);
        QFETCH(qint64, product);
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        QVERIFY(!order->selectProduct(true, product, brand));
        QVERIFY(!order->selectProduct(false, product, brand));
        // Empty means the question has no answer for this pair, as opposed to false, which a known
        // format gives when it is not highlighted.
        QCOMPARE(order->isProductFormatSelected(product, brand), std::optional<bool>());
        QCOMPARE(order->isProductHighlighted(product, brand), std::optional<bool>());
        QVERIFY(!order->setPrice(1, PriceType::main, product, brand));
        QVERIFY(!order->setNetPrice(1, product, brand));
        QVERIFY(!order->setVolume(33, product, brand));
        QVERIFY(!order->setNewProductFlag(true, product, brand));
        QVERIFY(!std::get<0>(order->updateHighlightedProducts(true, product, brand)));
        // Checking the outer tables for emptiness also catches a refused edit that left an empty
        // entry for the brand behind, as a lookup with operator[] would.
        QVERIFY(order->selectedBrands.isEmpty() && order->brandPrices.isEmpty() && order->netPrices.isEmpty());
    }

    void withoutACatalogueNothingIsSelected()
    {
        EditingFixture fixture;
        fixture.catalogue.reset();
        auto order = fixture.makeOrder();
        QVERIFY(!order->selectProduct(true, 101, 1));
        QVERIFY(!order->setHighlightedBrand(true, 1));
        QVERIFY(order->selectedProducts().isEmpty());
        // Choosing a second column needs a catalogue that offers it, while removing the column
        // needs none and still succeeds.
        QVERIFY(!order->selectSecondPriceType(PriceType::terrace));
        QVERIFY(order->selectSecondPriceType(std::nullopt));
    }

    void deselectingTheLastFormatRemovesTheBrandEverywhere()
    {
        // Net prices are given as brand, then format, then value: 0.7 for format 103 of brand 1.
        // They are stored before the order is made, and selecting 103 must then keep 0.7 where a
        // format without a stored value starts at 0.
        QVERIFY(saveNetPrices({{1, {{103, 0.7}}}}));
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        QVERIFY(order->selectProduct(true, 101, 1));
        QVERIFY(order->selectProduct(true, 102, 1));
        QVERIFY(order->selectProduct(true, 201, 2));
        QVERIFY(order->selectProduct(true, 103, 1));
        QCOMPARE(order->netPrice(103, 1), std::optional<double>(0.7)); // the stored net price stays
        QCOMPARE(order->selectedBrands.value(1), (QList<qint64>{101, 102, 103}));
        QVERIFY(std::get<0>(order->updateHighlightedProducts(true, 101, 1)));

        QVERIFY(!order->selectProduct(false, 104, 1)); // not selected
        QVERIFY(order->selectProduct(false, 101, 1));  // the highlighted one
        // Deselecting a highlighted format takes its highlight along. The brand's key goes too,
        // since 101 was its one highlighted format; an empty list left under brand 1 would fail
        // here.
        QVERIFY(order->highlightedBrands.isEmpty());
        QCOMPARE(order->selectedBrands.value(1), (QList<qint64>{102, 103}));
        QVERIFY(order->selectProduct(false, 102, 1));
        QVERIFY(order->selectProduct(false, 103, 1));
        // With 102 and 103 gone as well, brand 1 has no format left and its key must vanish from
        // each table, including the net price that came from storage. Brand 2 shows that the
        // clean-up stays within one brand.
        QVERIFY(!order->selectedBrands.contains(1));
        QVERIFY(!order->brandPrices.contains(1));
        QVERIFY(!order->brandVolumes.contains(1));
        QVERIFY(!order->newProducts.contains(1));
        QVERIFY(!order->netPrices.contains(1));
        QCOMPARE(order->netPrice(103, 1), std::optional<double>());
        QVERIFY(order->selectedBrands.contains(2));
    }

    void netPricesOfOtherFormatsKeepTheBrandKey()
    {
        QVERIFY(saveNetPrices({{1, {{104, 1.5}}}}));
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        QVERIFY(order->selectProduct(true, 101, 1));
        QVERIFY(order->selectProduct(false, 101, 1));
        // Deselecting 101 drops its own net price only. The value for 104, which was never
        // selected, keeps brand 1 in the table, unlike in the test above, where 103 had been
        // selected and was then removed.
        QCOMPARE(order->netPrices.value(1), (QHash<qint64, double>{{104, 1.5}}));
        // A restored net price of a format that is not selected can still be edited.
        QVERIFY(order->setNetPrice(1.75, 104, 1));
        QCOMPARE(order->netPrice(104, 1), std::optional<double>(1.75));
    }

    void highlight()
    {
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        QVERIFY(!std::get<0>(order->updateHighlightedProducts(true, 101, 1))); // not selected
        QVERIFY(order->selectProduct(true, 101, 1));
        QVERIFY(order->selectProduct(true, 102, 1));
        QVERIFY(order->selectProduct(true, 201, 2));
        QVERIFY(!std::get<0>(order->updateHighlightedProducts(true, 102, 1))); // not highlightable

        using Triple = std::tuple<bool, std::optional<qint64>, std::optional<qint64>>;
        // The tuple holds whether the call succeeded, then the brand and the format that lost the
        // highlight. The first highlight displaces nothing, so both are empty; moving it to 201
        // reports brand 1 and format 101.
        QCOMPARE(order->updateHighlightedProducts(true, 101, 1), (Triple{true, std::nullopt, std::nullopt}));
        QCOMPARE(order->updateHighlightedProducts(true, 201, 2), (Triple{true, 1, 101}));
        QCOMPARE(order->highlightedBrands, (BrochureIntermediateData::BrandSelection{{2, {201}}}));
        QCOMPARE(order->isProductHighlighted(201, 2), std::optional<bool>(true));
        QCOMPARE(order->isProductHighlighted(101, 1), std::optional<bool>(false));

        // Un-highlighting under a brand without highlight is refused; a selected format of
        // the highlighted brand that is not itself highlighted leaves the highlight.
        QCOMPARE(order->updateHighlightedProducts(false, 101, 1), (Triple{false, std::nullopt, std::nullopt}));
        fixture.format(2, 202).isHighlightable = true;
        QVERIFY(order->selectProduct(true, 202, 2));
        // The ids name the format the call was asked to clear, even though 202 was not highlighted
        // and 201 keeps its highlight. A caller can't take them as proof that the highlight
        // changed.
        QCOMPARE(order->updateHighlightedProducts(false, 202, 2), (Triple{true, 2, 202}));
        QCOMPARE(order->isProductHighlighted(201, 2), std::optional<bool>(true));
        QCOMPARE(order->updateHighlightedProducts(false, 201, 2), (Triple{true, 2, 201}));
        QVERIFY(order->highlightedBrands.isEmpty());
    }

    void highlightedBrand()
    {
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        // The highlighted brand is kept apart from the highlighted formats: it must exist in the
        // catalogue but needs no selection. Refusing 99 leaves 3 in place, and both an empty brand
        // with true and brand 3 with false clear it.
        QVERIFY(order->setHighlightedBrand(true, 3)); // needs no selected format
        QVERIFY(!order->setHighlightedBrand(true, 99));
        QCOMPARE(order->highlightedBrand, std::optional<qint64>(3));
        QVERIFY(order->setHighlightedBrand(true, std::nullopt));
        QVERIFY(!order->highlightedBrand);
        QVERIFY(order->setHighlightedBrand(true, 3));
        QVERIFY(order->setHighlightedBrand(false, 3));
        QVERIFY(!order->highlightedBrand);
    }

    void selectedProductsComeHighestPositionFirst()
    {
        EditingFixture fixture;
        // Positions 1, 3 and 2 for brands 1, 2 and 3 give the expected order 2, 3, 1. That differs
        // from both the catalogue order and the order of selection, so neither can pass by
        // accident.
        fixture.catalogue->products[0].position = 1;
        fixture.catalogue->products[1].position = 3;
        fixture.catalogue->products[2].position = 2;
        auto order = fixture.makeOrder();
        QVERIFY(order->selectProduct(true, 101, 1));
        QVERIFY(order->selectProduct(true, 301, 3));
        QVERIFY(order->selectProduct(true, 201, 2));
        QVERIFY(order->selectProduct(true, 401, 4));
        fixture.catalogue->products.removeIf([](const Product &p) { return p.id == 4; }); // left the catalogue
        QList<qint64> ids;
        for (const auto &brand : order->selectedProducts())
            ids.append(brand.id);
        // Brand 4 is still selected in the order but left the catalogue afterwards, so it is
        // skipped. The list is therefore built from the catalogue as it stands at the time of the
        // call.
        QCOMPARE(ids, (QList<qint64>{2, 3, 1}));
    }

    void setPriceNeedsAColumnTheMenuHas()
    {
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        QVERIFY(order->selectSecondPriceType(PriceType::terrace));
        QVERIFY(order->selectProduct(true, 101, 1));
        QVERIFY(order->setPrice(3.5, PriceType::main, 101, 1));
        QVERIFY(order->setPrice(4.0, PriceType::terrace, 101, 1));
        // A refused price must not create an entry: night stays empty afterwards, and a later
        // reader finds only the columns this menu has.
        QVERIFY(!order->setPrice(5.0, PriceType::night, 101, 1)); // offered, but not this menu's column
        QCOMPARE(order->price(PriceType::night, 101, 1), std::optional<double>());
        QVERIFY(!order->setPrice(1.0, PriceType::main, 102, 1)); // not selected

        // Only a second column must be offered by the catalogue; the main one never is asked.
        fixture.brochures().prices.clear();
        QVERIFY(order->setPrice(3.75, PriceType::main, 101, 1));
        QVERIFY(!order->setPrice(4.5, PriceType::terrace, 101, 1));
        // Once the catalogue offers no price types, the terrace price can't be edited, yet the 4.0
        // entered earlier is kept.
        QCOMPARE(order->price(PriceType::main, 101, 1), std::optional<double>(3.75));
        QCOMPARE(order->price(PriceType::terrace, 101, 1), std::optional<double>(4.0));
    }

    void volumesAndNewProductMarks()
    {
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        QVERIFY(!order->setVolume(std::nullopt, 101, 1));
        QCOMPARE(order->newProductFlag(101, 1), std::optional<bool>());
        QVERIFY(order->selectProduct(true, 101, 1));
        QVERIFY(order->setVolume(33, 101, 1));
        QCOMPARE(order->volume(101, 1), std::optional<qint64>(33));
        QVERIFY(order->setVolume(std::nullopt, 101, 1));
        QCOMPARE(order->volume(101, 1), std::optional<qint64>());
        // Clearing a volume empties the value but keeps the entry, which is the same state as just
        // after selection.
        QVERIFY(order->brandVolumes.value(1).contains(101));
        QVERIFY(order->setNewProductFlag(true, 101, 1));
        QCOMPARE(order->newProductFlag(101, 1), std::optional<bool>(true));
    }

    void switchingTheSecondColumnMovesEveryPrice()
    {
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        QVERIFY(!order->selectSecondPriceType(PriceType(4))); // not offered
        QVERIFY(order->selectSecondPriceType(PriceType::terrace));
        QVERIFY(order->selectProduct(true, 101, 1));
        QVERIFY(order->selectProduct(true, 202, 2));
        // Both prices are set away from the catalogue's 2.2, so the later checks can tell a kept
        // price from one filled in again.
        QVERIFY(order->setPrice(9, PriceType::terrace, 101, 1));
        QVERIFY(order->setPrice(8, PriceType::main, 101, 1));

        QVERIFY(order->selectSecondPriceType(PriceType::terrace)); // the same: nothing moves
        QCOMPARE(order->price(PriceType::terrace, 101, 1), std::optional<double>(9));

        QVERIFY(order->selectSecondPriceType(PriceType::table));
        QCOMPARE(order->selectedSecondPriceIdentifier, std::optional<PriceType>(PriceType::table));
        // A new column starts from the catalogue and does not inherit the old column's values: for
        // 101 the terrace price 9 disappears and table holds 2.2, and for 202, without a catalogue
        // price, table holds 0. The literal must be 0.0, because both tuples need the same type
        // for the loop's list.
        for (const auto &[brand, product, catalogue] : {std::tuple{1, 101, 2.2}, std::tuple{2, 202, 0.0}}) {
            QCOMPARE(order->price(PriceType::terrace, product, brand), std::optional<double>());
            QCOMPARE(order->price(PriceType::table, product, brand), std::optional<double>(catalogue));
        }
        QCOMPARE(order->price(PriceType::main, 101, 1), std::optional<double>(8));

        QVERIFY(order->selectSecondPriceType(std::nullopt));
        QVERIFY(!order->selectedSecondPriceIdentifier);
        // Comparing the whole inner table proves that no entry of a former second column remains,
        // while the edited main price 8 survives both switches.
        QCOMPARE(order->brandPrices.value(1).value(101), (QHash<PriceType, double>{{PriceType::main, 8}}));
        QCOMPARE(order->brandPrices.value(2).value(202), (QHash<PriceType, double>{{PriceType::main, 0}}));
    }

    void switchingStopsBeforeAnyChangeWhenAFormatIsMissing()
    {
        EditingFixture fixture;
        auto order = fixture.makeOrder();
        QVERIFY(order->selectSecondPriceType(PriceType::terrace));
        // Four brands are selected because hash tables have no fixed order. If the switch moved
        // prices brand by brand before finding the gap, some brand would probably be changed
        // already and the comparison below would show it.
        for (const auto &[brand, product] : {std::pair{1, 101}, std::pair{2, 201}, std::pair{3, 301}, std::pair{4, 401}})
            QVERIFY(order->selectProduct(true, product, brand));
        QVERIFY(order->setPrice(6, PriceType::terrace, 201, 2));
        // A newer catalogue without one priced format.
        fixture.catalogue->products[2].productList.removeFirst();
        // Taken after brand 3 lost format 301 and after the edit to 6, so the comparison covers
        // the user's own price too. The switch to night must fail as a whole, keeping terrace as
        // the chosen column.
        const auto before = order->brandPrices;

        QVERIFY(!order->selectSecondPriceType(PriceType::night));
        QCOMPARE(order->selectedSecondPriceIdentifier, std::optional<PriceType>(PriceType::terrace));
        QCOMPARE(order->brandPrices, before);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestBrochureProducts)
#include "tst_brochureproducts.moc"
