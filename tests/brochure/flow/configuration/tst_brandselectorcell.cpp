/*
 * Checks how a brand cell spreads a brand's formats over two rows of tiles, shows its bitterness,
 * pairings, badge and name, and passes taps on to the order. The cell takes its data through
 * public members that are set first and read when configure() runs, so every test follows that
 * order. Some tests drive a cell by itself; one puts it in a real table through BrandTable, where
 * cells come back from the pool with another brand. Reuse is the main risk covered: tiles are kept
 * as objects, while their earlier content must not show through.
 */
#include "brochure/editing/EditingFixture.h"
#include "brochure/flow/tiles/BrandSelectorCell.h"
#include "brochure/flow/tiles/SelectableHighlightableElement.h"
#include "brochure/flow/tiles/TileAppearance.h"
#include "app/kit/SharedViews.h"
#include "app/kit/TableView.h"

#include <QFrame>
#include <QPushButton>
#include <QLabel>
#include <QStandardPaths>
#include <QTest>

namespace {

// Builds a brand whose format identifiers come from its own: brand 8 with 7 formats gets 800 to
// 806. Identifiers of different brands stay apart as long as count is at most 100. Icon text and
// correction also depend on the position, so a tile filled from the wrong format is noticed.
Product brandWithFormats(qint64 id, int count)
{
    Product brand;
    brand.id = id;
    brand.name = QStringLiteral("Marca %1").arg(id);
    for (int i = 0; i < count; ++i) {
        Product::ProductFormat format;
        format.id = id * 100 + i;
        format.icon = QStringLiteral("F%1").arg(i);
        format.factorCorrection = 0.5 + 0.1 * i;
        brand.productList.append(format);
    }
    return brand;
}

// The product list's part as the owner of the table: one brand per section, each cell
// filled in the order the list fills it.
class BrandTable : public TableViewDataSource {
public:
    QList<Product> brands;
    QSet<qint64> priorityProducts;
    QList<qint64> priorityBrands;
    // Not owned. The test keeps the order alive for as long as the table can ask for cells.
    SelectHighlightCheckerDelegate *delegate = nullptr;

    int numberOfSections(TableView *) override { return int(brands.size()); }
    int numberOfRowsInSection(TableView *, int) override { return 1; }
    TableViewCell *cellForRowAt(TableView *table, const IndexPath &path) override
    {
        // The cast gives null both when the table has no cell to hand out and when the cell is of
        // another type; either way the row gets no cell.
        auto *cell = qobject_cast<BrandSelectorCell *>(table->dequeueReusableCell(BrandSelectorCell::reuseIdentifier(), path));
        if (!cell)
            return nullptr;
        const Product &brand = brands.at(path.section);
        // All inputs are assigned on every call, even when they are empty or false, because a cell
        // from the pool still carries the values of the row it showed before. configure() comes
        // last, since it works from these members.
        cell->userPriorityProducts = priorityProducts;
        cell->selectAndHighlightDelegate = delegate;
        cell->showPriorityBadge = priorityBrands.contains(brand.id);
        cell->rowHeightsMultiplier = {1.0, 1.0};
        cell->brand = brand;
        cell->configure();
        return cell;
    }
};

}

class TestBrandSelectorCell : public QObject {
    Q_OBJECT

private slots:
    // Test mode moves the standard paths to separate test folders, so the user's own files are not
    // touched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void rowsOfTiles_data()
    {
        QTest::addColumn<int>("formats");
        QTest::addColumn<int>("firstRow");
        QTest::addColumn<int>("secondRow");
        QTest::newRow("none") << 0 << 0 << 0;
        // Six is the boundary: a full first row and still no second one.
        QTest::newRow("six") << 6 << 6 << 0;
        QTest::newRow("seven") << 7 << 6 << 1;
        // The first row stops at six and the second takes all the rest, nine here, so the second
        // row has no limit of six.
        QTest::newRow("fifteen") << 15 << 6 << 9;
    }
    void rowsOfTiles()
    {
        QFETCH(int, formats);
        QFETCH(int, firstRow);
        QFETCH(int, secondRow);
        BrandSelectorCell cell;
        cell.resize(900, 400);
        cell.brand = brandWithFormats(1, formats);
        cell.configure();
        cell.show();
        // The tile widths checked below come from layout, which needs a window that is really on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(&cell));
        const auto first = TileAppearance::tilesOf<SelectableHighlightableElement>(cell.firstStackProductList);
        const auto second = TileAppearance::tilesOf<SelectableHighlightableElement>(cell.secondStackProductList);
        QCOMPARE(first.size(), firstRow);
        QCOMPARE(second.size(), secondRow);
        // The second row and the height constraints switch together. With one row only
        // firstStackHeightConstrait is on; with two it is off and the other two are on.
        const bool twoRows = formats > BrandSelectorCell::tilesPerRow;
        QCOMPARE(cell.secondStackProductList->isHidden(), !twoRows);
        QCOMPARE(cell.firstStackHeightConstrait, !twoRows);
        QCOMPARE(cell.equalHeightsConstraint, twoRows);
        QCOMPARE(cell.firstStackSecondHeightConstraint, twoRows);
        // A tile's width is a sixth of the main stack whatever the number of tiles, so the single
        // tile of a second row is not stretched and nine tiles are not squeezed.
        const int sixth = cell.mainStackProductList->width() / BrandSelectorCell::tilesPerRow;
        QVERIFY(sixth > 50);
        for (auto *tile : first + second) {
            // Layout may need several passes of the event loop, so the width is polled for up to
            // two seconds.
            QTRY_COMPARE_WITH_TIMEOUT(tile->width(), sixth, 2000);
            // With the initial divisors, each tile's multiplier is its format's correction.
            const qint64 index = tile->identifiers->productIdentifier - 100;
            // Brand 1 has products from 100 upwards, so taking 100 off gives the position in the
            // list: product 107 is format 7, with a correction of 0.5 + 0.7 = 1.2.
            QCOMPARE(tile->imageHeightMultiplier(), cell.brand->productList[index].factorCorrection);
            QCOMPARE(tile->elementLabel->text(), cell.brand->productList[index].icon);
            QVERIFY(tile->identifiers->brandIdentifier == 1);
        }
    }

    void bitternessAndPairings_data()
    {
        QTest::addColumn<std::optional<qint64>>("bitterness");
        QTest::addColumn<std::optional<QList<qint64>>>("pairings");
        QTest::addColumn<bool>("extraHidden");
        QTest::addColumn<bool>("bitternessHidden");
        QTest::addColumn<bool>("pairingHidden");
        QTest::addColumn<QStringList>("icons");
        const QString on = QStringLiteral("amargor_on");
        const QString off = QStringLiteral("amargor_off");
        using Pairings = std::optional<QList<qint64>>;
        // An empty list of pairings and no list at all have the same result: the whole extra area
        // is hidden. The two flags after it are not compared in these rows, as the test returns
        // before them.
        QTest::newRow("nothing") << std::optional<qint64>() << Pairings(QList<qint64>{}) << true << false << false
                                 << QStringList();
        QTest::newRow("no list at all") << std::optional<qint64>() << Pairings() << true << false << false
                                        << QStringList();
        QTest::newRow("pairing only") << std::optional<qint64>() << Pairings(QList<qint64>{2}) << false << true << false
                                      << QStringList();
        // Zero is a value, unlike no bitterness: the block is shown, with all four pictures off.
        QTest::newRow("bitterness 0") << std::optional<qint64>(0) << Pairings() << false << false << true
                                      << QStringList{off, off, off, off};
        QTest::newRow("bitterness 3") << std::optional<qint64>(3) << Pairings() << false << false << true
                                      << QStringList{on, on, on, off};
        // There are four pictures, so a value above four lights them all and goes no further.
        QTest::newRow("bitterness 6") << std::optional<qint64>(6) << Pairings() << false << false << true
                                      << QStringList{on, on, on, on};
    }
    void bitternessAndPairings()
    {
        QFETCH(std::optional<qint64>, bitterness);
        QFETCH(std::optional<QList<qint64>>, pairings);
        QFETCH(bool, extraHidden);
        QFETCH(bool, bitternessHidden);
        QFETCH(bool, pairingHidden);
        QFETCH(QStringList, icons);
        BrandSelectorCell cell;
        Product brand = brandWithFormats(2, 1);
        brand.bitterness = bitterness;
        brand.pairings = pairings;
        brand.pairingsLabel = QStringLiteral("Carnes rojas");
        cell.brand = brand;
        cell.configure();
        // The cell is never shown in this test, so isVisible() would be false for everything in
        // it. isHidden() still tells which parts the cell itself has hidden.
        QCOMPARE(cell.extraInfoStackProductList->isHidden(), extraHidden);
        if (extraHidden)
            return;
        QCOMPARE(cell.extraInfoAmargorStackProductList->isHidden(), bitternessHidden);
        QCOMPARE(cell.extraInfoMaridajeStackProductList->isHidden(), pairingHidden);
        if (!pairingHidden)
            QCOMPARE(cell.extraInfoMaridajeLabel->text(), QStringLiteral("Carnes rojas"));
        if (!icons.isEmpty()) {
            // The hop pictures are the app's own resources.
            for (const QLabel *icon : {cell.amargor1ImageView, cell.amargor4ImageView})
                QVERIFY(!icon->pixmap().isNull());
            // The names are read from left to right, so a bitterness of 3 must light the first
            // three pictures and not just any three.
            const QStringList shown{BrandSelectorCell::imageName(cell.amargor1ImageView),
                                    BrandSelectorCell::imageName(cell.amargor2ImageView),
                                    BrandSelectorCell::imageName(cell.amargor3ImageView),
                                    BrandSelectorCell::imageName(cell.amargor4ImageView)};
            QCOMPARE(shown, icons);
        }
    }

    // Puts the strongest marks on a tile first, selected and priority at once, and then gives the
    // same cell another brand.
    void reuseLeavesNoEarlierTiles()
    {
        EditingFixture fixture;
        fixture.section = SectionIdentifier::Brochure(BrochureType::beer);
        auto order = fixture.makeOrder();
        // Selected before configure(), because the cell takes the state of its tiles from the
        // delegate while it fills them.
        QVERIFY(order->selectProduct(true, 101, 1));
        BrandSelectorCell cell;
        cell.selectAndHighlightDelegate = order.get();
        cell.userPriorityProducts = QSet<qint64>{101};
        cell.brand = fixture.brand(1);
        cell.configure();
        auto tiles = TileAppearance::tilesOf<SelectableHighlightableElement>(cell.firstStackProductList);
        const auto chosen = std::find_if(tiles.begin(), tiles.end(),
                                         [](auto *tile) { return tile->identifiers->productIdentifier == 101; });
        QVERIFY(chosen != tiles.end());
        QVERIFY((*chosen)->isSelected);
        QCOMPARE(TileAppearance::labelColour((*chosen)->elementLabel), TileAppearance::markedColour());

        cell.brand = brandWithFormats(9, 2);
        // The new brand has products 900 and 901 only, so a tile left over from brand 1 would show
        // up in the count or in the brand identifier.
        cell.configure();
        tiles = TileAppearance::tilesOf<SelectableHighlightableElement>(cell.firstStackProductList);
        QCOMPARE(tiles.size(), 2);
        for (auto *tile : tiles)
            QVERIFY(tile->identifiers->brandIdentifier == 9);
    }

    // A reused cell fills the tiles it has: scrolling a catalogue costs no new tiles.
    void reuseFillsTheTilesItHas()
    {
        BrandSelectorCell cell;
        cell.resize(900, 400);
        // Joins the first row and the second in that order, so position k in the result is format
        // k of the brand. It is called again after each configure(), as the rows change.
        auto tilesOf = [&cell] {
            return TileAppearance::tilesOf<SelectableHighlightableElement>(cell.firstStackProductList)
                   + TileAppearance::tilesOf<SelectableHighlightableElement>(cell.secondStackProductList);
        };
        cell.brand = brandWithFormats(1, 12);
        cell.configure();
        // Twelve formats make six tiles in each row. The pointers are kept to tell later whether
        // the same objects are still in use.
        const auto made = tilesOf();
        QCOMPARE(made.size(), 12);
        cell.brand = brandWithFormats(2, 3);
        cell.configure();
        // The nine tiles not needed now are no longer counted in the rows, but they must stay
        // alive: the next step expects them back.
        QCOMPARE(tilesOf().size(), 3);
        QVERIFY(cell.secondStackProductList->isHidden());
        cell.brand = brandWithFormats(3, 15);
        cell.configure();
        const auto again = tilesOf();
        QCOMPARE(again.size(), 15);
        // Compared as sets, because a tile may come back in another place. The first twelve of the
        // fifteen must be the old objects, which leaves three new ones.
        QCOMPARE(QSet<SelectableHighlightableElement *>(again.begin(), again.begin() + 12),
                 QSet<SelectableHighlightableElement *>(made.begin(), made.end()));
        for (qsizetype k = 0; k < again.size(); ++k) {
            // Old objects must carry new content: tile k now stands for product 300 + k of brand
            // 3.
            QCOMPARE(again.at(k)->identifiers->productIdentifier, 300 + k);
            QCOMPARE(again.at(k)->identifiers->brandIdentifier, 3);
            QCOMPARE(again.at(k)->elementLabel->text(), QStringLiteral("F%1").arg(k));
            // A tile that was spare while three formats were shown has to be made visible again.
            QVERIFY(!again.at(k)->isHidden());
        }
    }

    // Goes the whole way through a table: register, dequeue, fill, tap, and reload with other
    // data. The order is the delegate, so a tap can be followed into the data it changes.
    void tableDequeuesFillsAndReusesTheCell()
    {
        EditingFixture fixture;
        fixture.section = SectionIdentifier::Brochure(BrochureType::beer);
        auto order = fixture.makeOrder();
        BrandTable source;
        // Brand 8 has seven formats, 800 to 806, so its cell needs the second row, while brand 1
        // comes from the sample catalogue.
        source.brands = {fixture.brand(1), brandWithFormats(8, 7)};
        source.priorityBrands = {8};
        source.priorityProducts = {800};
        source.delegate = order.get();
        TableView table;
        table.registerCell<BrandSelectorCell>(BrandSelectorCell::reuseIdentifier());
        table.dataSource = &source;
        table.resize(1000, 700);
        table.reloadData();
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));

        // The table is large enough for both sections to be in view, so both cells exist and can
        // be asked for by their path.
        QCOMPARE(table.visibleCells().size(), 2);
        auto *first = qobject_cast<BrandSelectorCell *>(table.cellForRowAt({0, 0}));
        auto *second = qobject_cast<BrandSelectorCell *>(table.cellForRowAt({1, 0}));
        QVERIFY(first && second);
        QCOMPARE(first->reuseIdentifier(), QStringLiteral("brandsTableCellIdentifier"));
        QVERIFY(first->priorityContainer->isHidden());
        QVERIFY(!second->priorityContainer->isHidden());
        QCOMPARE(TileAppearance::tilesOf<SelectableHighlightableElement>(second->secondStackProductList).size(), 1);
        const auto priority = TileAppearance::tilesOf<SelectableHighlightableElement>(second->firstStackProductList).first();
        // Product 800 is the first format of brand 8 and the only one in priorityProducts. That
        // alone gives its tile the marked label colour and the extra picture, with no selection
        // made.
        QCOMPARE(TileAppearance::labelColour(priority->elementLabel), TileAppearance::markedColour());
        QVERIFY(!priority->elementPicosImage->isHidden());
        QVERIFY(!priority->elementPicosImage->pixmap().isNull());

        // A tap on a tile goes to the delegate, the order of the sample catalogue.
        auto *tile = TileAppearance::tilesOf<SelectableHighlightableElement>(first->firstStackProductList).first();
        // Copied by value before the click, so the check on the order uses the identifiers the
        // tile had when it was tapped.
        const auto ids = *tile->identifiers;
        QVERIFY(!tile->isSelected);
        // The click must have an effect at both ends: the tile shows its frame and the order holds
        // the format.
        QTest::mouseClick(tile->selectButton, Qt::LeftButton);
        QVERIFY(tile->isSelected);
        QVERIFY(!tile->selectedFrameView->isHidden());
        QVERIFY(order->isProductFormatSelected(ids.productIdentifier, ids.brandIdentifier) == true);

        // Reloaded with one other brand, a cell of the pool shows it and nothing earlier.
        source.brands = {brandWithFormats(9, 2)};
        // The table does not watch the list of brands; it reads the source again on reloadData(),
        // so the data has to be changed first.
        table.reloadData();
        QCOMPARE(table.visibleCells().size(), 1);
        auto *reused = qobject_cast<BrandSelectorCell *>(table.cellForRowAt({0, 0}));
        // Which of the two cells the pool hands out does not matter, only that no new one is made.
        QVERIFY(reused == first || reused == second);
        QVERIFY(reused->secondStackProductList->isHidden());
        const auto tiles = TileAppearance::tilesOf<SelectableHighlightableElement>(reused->firstStackProductList);
        QCOMPARE(tiles.size(), 2);
        for (auto *shown : tiles)
            QVERIFY(shown->identifiers->brandIdentifier == 9);
        // If the reused cell showed brand 8 before, it had product 806 in its second row, which
        // must be gone as well as hidden.
        QVERIFY(TileAppearance::tilesOf<SelectableHighlightableElement>(reused->secondStackProductList).isEmpty());
    }

    // A cell without a brand shows the badge by default, so showPriorityBadge has to be switched
    // off for it to disappear.
    void badgeAndName()
    {
        BrandSelectorCell cell;
        cell.configure(); // no brand: the badge only
        QVERIFY(!cell.priorityContainer->isHidden());
        QCOMPARE(cell.priorityContainer->cornerRadius(), BrandSelectorCell::priorityBadgeRadius);
        cell.showPriorityBadge = false;
        Product brand = brandWithFormats(3, 0);
        brand.withLogo = true; // without a picture the name shows
        cell.brand = brand;
        cell.configure();
        QVERIFY(cell.priorityContainer->isHidden());
        QCOMPARE(cell.brandLabel->text(), QStringLiteral("Marca 3"));
    }
};

QTEST_MAIN(TestBrandSelectorCell)
#include "tst_brandselectorcell.moc"
