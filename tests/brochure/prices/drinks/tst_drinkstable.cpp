// The pick lists' data sources and the table of drinks on the menu, offscreen: rows and
// their resolution, price tags along the table, price and description editing with its
// filters, and the callbacks.

#include "DrinksTestSession.h"

#include "brochure/prices/drinks/BeveragesTableView.h"
#include "brochure/prices/drinks/TableArrayDataSource.h"
#include "core/base/AppFormatter.h"
#include "platform/ui/ViewTags.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using Ref = BrochureIntermediateData::BeverageRef;
using Position = std::pair<int, int>;
// Both types serve as test data columns, and QTest::addColumn and QFETCH need them known to the
// meta-type system. The Position alias also keeps the comma of the pair out of the macro's
// argument.
Q_DECLARE_METATYPE(std::optional<Position>)
Q_DECLARE_METATYPE(QList<Ref>)

namespace {

// Builds one list entry with just the fields the tests look at. A null formatName becomes an
// absent format, not an empty one. Names go through fromUtf8 because several carry accents.
Ref entry(qint64 identifier, const char *name, qint64 position, const char *formatName = nullptr)
{
    return std::make_shared<BrochureIntermediateData::BeverageIdentifier>(
        identifier, false, QString::fromUtf8(name), position, std::nullopt, std::nullopt, std::nullopt,
        formatName ? std::optional<QString>(QString::fromUtf8(formatName)) : std::nullopt);
}

// The texts come in the order of visibleCells, and callers compare them with ordered lists, so a
// wrong order fails as surely as a wrong row.
QStringList shownRows(TableView &table)
{
    QStringList rows;
    for (TableViewCell *cell : table.visibleCells())
        rows.append(cell->textLabel()->text());
    return rows;
}

// What each row of the drinks table shows: "name|format" of its labels.
QStringList drinkRows(BeveragesTableView &table)
{
    QStringList rows;
    // A cell of another class is written as "?", so it shows up as a mismatch in the caller's
    // comparison instead of crashing the test.
    for (TableViewCell *cell : table.visibleCells()) {
        auto *row = qobject_cast<BeveragesTableViewCell *>(cell);
        rows.append(row ? row->nameLabel->text() + u'|' + row->formatLabel->text() : QStringLiteral("?"));
    }
    return rows;
}

// The result is null when the cell is of another class. Callers use it unchecked, so they must ask
// for a section and row that the table holds.
BeveragesTableViewCell *row(BeveragesTableView &table, int section, int index)
{
    return qobject_cast<BeveragesTableViewCell *>(table.cellForRowAt(IndexPath{section, index}));
}

// Expected prices are made with the application's shared formatter, so the tests spell out no
// currency sign or rounding of their own.
QString currency(double value)
{
    return AppFormatter::shared().currencyFormatter.string(value);
}

// One call of productModifyPriceDelegateMethod, its arguments kept in order so that they can be
// checked after the edit is over.
struct PriceCall {
    qint64 identifier;
    QString formatName;
    bool first;
    double value;
};

} // namespace

// Tests that need an order start the session with a catalogue, pick drinks through
// DrinksTestSession::order() and then reload a table, which takes its rows from that order without
// being handed them. The data source tests and rowResolution work on plain lists and start no
// session.
class TestDrinksTable : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function and each data row, even when a check has failed
    // and returned early. It also follows tests that never started the session, so stop() has to
    // cope with that.
    void cleanup() { session.stop(); }

    void filteredLists_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("rows");
        // The filter matches anywhere in the name: "ag" opens Agua but sits in the middle of
        // Lager. Matches keep the order of the source list.
        QTest::newRow("small letters") << QStringLiteral("ag") << QStringList{"Agua", "Lager"};
        QTest::newRow("capitals") << QStringLiteral("AG") << QStringList{"Agua", "Lager"};
        // Case is ignored but accents are not: the plain e of "cafe" does not match the é of Café,
        // so no row is left.
        QTest::newRow("accents count") << QStringLiteral("cafe") << QStringList{};
        QTest::newRow("accented filter") << QStringLiteral("café") << QStringList{"Café"};
        // An empty filter lets all five names through, unsorted.
        QTest::newRow("no filter") << QString() << QStringList{"Agua", "Vino", "Lager", "Café", "Té"};
    }

    void filteredLists()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, rows);
        QList<Ref> drinks;
        QList<BrochureIntermediateData::ProductFormatIdentifier> formats;
        // All drinks share identifier 1 and position 1, so the expected rows hold only if the
        // sources neither merge nor drop entries by these fields.
        for (const char *name : {"Agua", "Vino", "Lager", "Café", "Té"}) {
            drinks.append(entry(1, name, 1));
            formats.append({QString::fromUtf8(name)});
        }
        // The tables are declared before the sources that take their addresses, so they are
        // destroyed after them.
        TableView categories, products, formatList;
        CategoriesDataSource categorySource(&categories, {{}});
        ProductDataSource productSource(&products, {{}});
        FormatDataSource formatSource(&formatList, {{}});
        // Cells are registered before the first setItems, because the rows are read right after it
        // with no reloadData in between.
        categorySource.registerCellNib();
        productSource.registerCellNib();
        formatSource.registerCellNib();
        QCOMPARE(categorySource.filterText, QString());
        // The filter is set ahead of the items. The test relies on setItems to apply it, not on
        // the assignment alone refreshing the rows.
        categorySource.filterText = productSource.filterText = formatSource.filterText = filter;
        categorySource.setItems(drinks);
        productSource.setItems(drinks);
        formatSource.setItems(formats);
        for (TableView *table : {&categories, &products, &formatList}) {
            // The section remains even when the filter leaves no rows, as in the "cafe" case.
            QCOMPARE(table->numberOfSections(), 1);
            QCOMPARE(shownRows(*table), rows);
        }
        // Filtering by blanks is a filter too.
        categorySource.filterText = QStringLiteral(" ");
        // The items are given again so that the new filter takes effect. None of the five names
        // contains a space, so zero rows shows that the blank was not trimmed away to "no filter".
        categorySource.setItems(drinks);
        QCOMPARE(categories.numberOfSections(), 1);
        QCOMPARE(categories.numberOfRowsInSection(0), 0);
    }

    // The pick lists' rows over the kit's own data source: the name of a drink or a format.
    void drinkCellsShowTheirNames()
    {
        TableView table;
        table.registerCell<SimpleTextTableViewCell>(SimpleTextTableViewCell::reuseIdentifier());
        const auto beer = std::make_shared<BrochureIntermediateData::BeverageIdentifier>(
            1, false, QStringLiteral("Caña"), 1, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        // The table data source is used directly here, without the filtering classes, so the cell
        // class alone decides which text of the drink is shown.
        TableDataSource<ArrayDataProvider<BrochureIntermediateData::BeverageRef>, SimpleTextTableViewCell> drinks(
            &table, ArrayDataProvider<BrochureIntermediateData::BeverageRef>({{beer}}));
        table.reloadData();
        QCOMPARE(shownRows(table), QStringList({"Caña"}));

        TableView formats;
        formats.registerCell<SimpleTextFormatTableViewCell>(SimpleTextFormatTableViewCell::reuseIdentifier());
        // The same check for formats, with their own cell class. The extra brace level, compared
        // with the drinks above, builds the format value from its name.
        TableDataSource<ArrayDataProvider<BrochureIntermediateData::ProductFormatIdentifier>, SimpleTextFormatTableViewCell>
            formatSource(&formats, ArrayDataProvider<BrochureIntermediateData::ProductFormatIdentifier>(
                                       {{{QStringLiteral("Tercio")}}}));
        formats.reloadData();
        QCOMPARE(shownRows(formats), QStringList({"Tercio"}));
        QCOMPARE(SelectableTableViewCell::reuseIdentifier(), QStringLiteral("SelectableTableViewCell"));
    }

    void itemsOutOfRange()
    {
        TableView table;
        CategoriesDataSource source(&table, {{}});
        source.registerCellNib();
        // Three items give valid rows 0 to 2 in section 0, and the lookups below step just outside
        // that range on each side.
        source.setItems({entry(1, "Agua", 1), entry(2, "Vino", 2), entry(3, "Zumo", 3)});
        QCOMPARE(source.itemAtIndexPath({0, 2}).value()->name, QStringLiteral("Zumo"));
        // Row 3 is one past the end, row -1 is before the start, and section 1 does not exist.
        // Each gives an empty optional, so callers must test the result before using value().
        QVERIFY(!source.itemAtIndexPath({0, 3}));
        QVERIFY(!source.itemAtIndexPath({0, -1}));
        QVERIFY(!source.itemAtIndexPath({1, 0}));
        // An update past the end is ignored and does not append. The update after it, at a valid
        // row, replaces Vino by Cava in place.
        source.updateItemAtIndexPath({0, 7}, entry(9, "Nada", 9));
        source.updateItemAtIndexPath({0, 1}, entry(4, "Cava", 4));
        QCOMPARE(source.itemAtIndexPath({0, 1}).value()->name, QStringLiteral("Cava"));
        // Removal closes the gap: Agua, Cava, Zumo becomes Cava, Zumo, so Cava moves from row 1 to
        // row 0 and index paths kept from before are stale.
        source.removeItemAtIndexPath({0, 0});
        QCOMPARE(source.itemAtIndexPath({0, 0}).value()->name, QStringLiteral("Cava"));
        // A tap on a row reaches the selection handler with its index path.
        std::optional<IndexPath> tapped;
        source.tableItemSelectionHandler = [&](const IndexPath &path) { tapped = path; };
        // The table must catch up with the removal before the tap. Two rows are left, so row 1 is
        // the last valid one.
        table.reloadData();
        table.selectRow({0, 1});
        QCOMPARE(tapped, std::optional<IndexPath>(IndexPath{0, 1}));
    }

    // A position is a pair of group index and format index, where -1 stands for the product row
    // itself. Each group takes one row plus one for each of its entries.
    void rowResolution_data()
    {
        QTest::addColumn<QList<Ref>>("entries");
        QTest::addColumn<int>("row");
        QTest::addColumn<std::optional<Position>>("position");
        // Agua has two formats and Zumo one, so the rows are Agua 0, its formats 1 and 2, Zumo 3
        // and its format 4. Row 5 is the first with no position. Zumo's index is 1, its group,
        // although it is third in the list.
        const QList<Ref> aguaZumo{entry(3, "Agua", 1, "33 cl"), entry(3, "Agua", 1, "50 cl"),
                                  entry(4, "Zumo", 2, "20 cl")};
        QTest::newRow("first product row") << aguaZumo << 0 << std::optional<Position>(Position{0, -1});
        QTest::newRow("first format row") << aguaZumo << 1 << std::optional<Position>(Position{0, 0});
        QTest::newRow("second format row") << aguaZumo << 2 << std::optional<Position>(Position{0, 1});
        QTest::newRow("next product row") << aguaZumo << 3 << std::optional<Position>(Position{1, -1});
        QTest::newRow("its format row") << aguaZumo << 4 << std::optional<Position>(Position{1, 0});
        QTest::newRow("past the end") << aguaZumo << 5 << std::optional<Position>();
        // Two products of one name apart in the list still make one group.
        const QList<Ref> apart{entry(3, "Agua", 1, "33 cl"), entry(5, "Zumo", 2, "20 cl"),
                               entry(4, "Agua", 3, "50 cl")};
        // Groups go by name, not by identifier: entries 3 and 4 are both Agua and join at the
        // place of the first. So "50 cl" comes at row 2, and Zumo moves down to row 3.
        QTest::newRow("names apart: second Agua") << apart << 2 << std::optional<Position>(Position{0, 1});
        QTest::newRow("names apart: Zumo") << apart << 3 << std::optional<Position>(Position{1, -1});
    }

    void rowResolution()
    {
        QFETCH(QList<Ref>, entries);
        QFETCH(int, row);
        QFETCH(std::optional<Position>, position);
        // The list version of rowPosition is static and works from its arguments, so no table or
        // session is needed.
        QCOMPARE(BeveragesTableView::rowPosition(entries, row), position);
    }

    void rowsOfASection()
    {
        ApplicationInformation catalogue = DrinksTestSession::catalogue();
        // The catalogue is changed before the session takes it over. Two products named Agua with
        // different identifiers stand on either side of Zumo, which repeats the "names apart" case
        // through a real order.
        DrinksTestSession::category(catalogue, 2).products = {DrinksTestSession::product(3, "Agua", 1),
                                                              DrinksTestSession::product(5, "Zumo", 2),
                                                              DrinksTestSession::product(4, "Agua", 3)};
        session.start(std::move(catalogue));
        auto order = DrinksTestSession::order();
        QVERIFY(order->selectBeverage(true, 2, 3, false, QStringLiteral("33 cl")));
        QVERIFY(order->selectBeverage(true, 2, 4, false, QStringLiteral("50 cl")));
        QVERIFY(order->selectBeverage(true, 2, 5, false, QStringLiteral("20 cl")));
        // The last argument selects the target: false describes the product with that identifier,
        // true the category. The first text turns up in the product row below and the second in
        // the header.
        order->setBeverageDescription(QStringLiteral("Sin gas"), 3, false);
        order->setBeverageDescription(QStringLiteral("Refresco"), 2, true);

        BeveragesTableView table;
        table.reloadData();
        QCOMPARE(table.numberOfSections(), 1);
        QCOMPARE(table.numberOfRowsInSection(0), 5);
        // Two groups and three formats make five rows. Product rows have an empty format label,
        // and format rows have a single space as their name, which is why the expected texts begin
        // with one.
        QCOMPARE(drinkRows(table), (QStringList{"Agua|", " |33 cl", " |50 cl", "Zumo|", " |20 cl"}));
        // The table's own version takes a section and a row and resolves them against the current
        // order. Section 0 is category 2 here, since nothing was picked in category 1.
        QCOMPARE(table.rowPosition(0, 3), std::optional<Position>(Position{1, -1}));
        // The product row shows the description to edit; format rows show their prices.
        QCOMPARE(row(table, 0, 0)->descriptionTextField->text(), QStringLiteral("Sin gas"));
        QVERIFY(row(table, 0, 0)->descriptionTextField->isEnabled());
        // A product row leaves its price empty, while a format row with no price set shows zero as
        // currency.
        QCOMPARE(row(table, 0, 0)->firstPriceCurrencyTextField->text(), QString());
        QVERIFY(!row(table, 0, 1)->descriptionTextField->isEnabled());
        QCOMPARE(row(table, 0, 1)->firstPriceCurrencyTextField->text(), currency(0));
        auto *header = qobject_cast<BeveragesTableViewCellHeader *>(table.headerViewForSection(0));
        QVERIFY(header);
        QCOMPARE(header->titleLabel->text(), QStringLiteral("Refrescos"));
        QCOMPARE(header->descriptionTextField->text(), QStringLiteral("Refresco"));
        QCOMPARE(header->height(), 35);
    }

    void priceTagsRunAcrossSections_data()
    {
        QTest::addColumn<QStringList>("prices");
        QTest::addColumn<QList<int>>("firstTags");
        QTest::addColumn<QList<int>>("secondTags");
        // Tags start at 100 and go up by one for each price field. With one price the four format
        // rows take 100 to 103, and the hidden second fields stay at 0, meaning no tag.
        QTest::newRow("one price") << QStringList{"Estándar"} << QList<int>{100, 101, 102, 103}
                                   << QList<int>{0, 0, 0, 0};
        // With two prices each format row takes two numbers in a row: the first row has 100 and
        // 101, the next 102 and 103. The last row, in the second section, goes on with 106 and 107
        // instead of starting again.
        QTest::newRow("two prices") << QStringList{"Estándar", "Terraza"} << QList<int>{100, 102, 104, 106}
                                    << QList<int>{101, 103, 105, 107};
    }

    void priceTagsRunAcrossSections()
    {
        QFETCH(QStringList, prices);
        QFETCH(QList<int>, firstTags);
        QFETCH(QList<int>, secondTags);
        session.start(DrinksTestSession::catalogue());
        auto order = DrinksTestSession::order();
        QVERIFY(order->selectBeverage(true, 1, 1, false, QStringLiteral("Copa")));
        QVERIFY(order->selectBeverage(true, 1, 1, false, QStringLiteral("Botella")));
        QVERIFY(order->selectBeverage(true, 1, 2, false, QStringLiteral("Copa")));
        QVERIFY(order->selectBeverage(true, 2, 3, false, QStringLiteral("Vaso")));

        BeveragesTableView table;
        table.pricesNames = prices;
        table.reloadData();
        // Botella comes before Copa although Copa was picked first, so row numbers in these tests
        // follow the table's order, not the order of picking.
        QCOMPARE(drinkRows(table), (QStringList{"Rioja Crianza|", " |Botella", " |Copa", "Albariño|", " |Copa",
                                                "Cola|", " |Vaso"}));
        QList<int> first, second;
        for (TableViewCell *cell : table.visibleCells()) {
            // The cast is used unchecked: the comparison of drinkRows above would already have
            // failed on a cell of another class.
            auto *drink = qobject_cast<BeveragesTableViewCell *>(cell);
            // An empty format label is what tells a product row from a format row here.
            if (drink->formatLabel->text().isEmpty()) {
                // Product rows take no part in the walk and show one price field.
                QCOMPARE(ViewTags::tag(drink->firstPriceCurrencyTextField), 0);
                QCOMPARE(ViewTags::tag(drink->secondaryPriceCurrencyTextField), 0);
                QVERIFY(drink->secondaryPriceCurrencyTextField->isHidden());
                continue;
            }
            first.append(ViewTags::tag(drink->firstPriceCurrencyTextField));
            second.append(ViewTags::tag(drink->secondaryPriceCurrencyTextField));
            QCOMPARE(drink->secondaryPriceCurrencyTextField->isHidden(), prices.size() == 1);
        }
        QCOMPARE(first, firstTags);
        QCOMPARE(second, secondTags);
    }

    void reusedProductRowHasNoPriceTag()
    {
        session.start(DrinksTestSession::catalogue());
        auto order = DrinksTestSession::order();
        QVERIFY(order->selectBeverage(true, 1, 1, false, QStringLiteral("Copa")));
        QVERIFY(order->selectBeverage(true, 1, 1, false, QStringLiteral("Botella")));
        QVERIFY(order->selectBeverage(true, 2, 3, false, QStringLiteral("Vaso")));
        QVERIFY(order->selectBeverage(true, 2, 4, false, QStringLiteral("Vaso")));
        BeveragesTableView table;
        table.reloadData();
        // Only the addresses are kept, to recognise the same cell objects after the next reload.
        QSet<TableViewCell *> formatRows;
        for (TableViewCell *cell : table.visibleCells()) {
            if (!qobject_cast<BeveragesTableViewCell *>(cell)->formatLabel->text().isEmpty())
                formatRows.insert(cell);
        }
        // Fewer rows of the first category: the rows move to other places.
        QVERIFY(order->selectBeverage(false, 1, 1, false, QStringLiteral("Botella")));
        // With Botella gone, each row of the second category moves up by one, so cells that showed
        // a format may now have to show a product and must lose their old tag.
        table.reloadData();
        int reusedAsProduct = 0;
        for (TableViewCell *cell : table.visibleCells()) {
            auto *drink = qobject_cast<BeveragesTableViewCell *>(cell);
            if (!drink->formatLabel->text().isEmpty())
                continue;
            // Counts the product rows whose cell was a format row before the reload.
            reusedAsProduct += formatRows.contains(cell);
            QCOMPARE(ViewTags::tag(drink->firstPriceCurrencyTextField), 0);
        }
        // Without any reused cell the tag checks in the loop would pass and prove nothing, so at
        // least one is required.
        QVERIFY(reusedAsProduct > 0);
        // Rows put aside carry no tags either, so "next field" cannot land on them.
        QCOMPARE(ViewTags::viewWithTag(&table, 103), nullptr);
    }

    void priceEditing()
    {
        session.start(DrinksTestSession::catalogue());
        auto order = DrinksTestSession::order();
        QVERIFY(order->selectBeverage(true, 1, 1, false, QStringLiteral("Copa")));
        QVERIFY(order->selectBeverage(true, 1, 1, false, QStringLiteral("Botella")));
        BeveragesTableView table;
        table.resize(900, 400);
        QList<PriceCall> calls;
        table.productModifyPriceDelegateMethod = [&](qint64 id, const QString &format, bool first, double value) {
            calls.append({id, format, first, value});
        };
        // The price names are set before the reload, so the rows are built with both price fields
        // in use.
        table.pricesNames = {QStringLiteral("Estándar"), QStringLiteral("Terraza")};
        table.reloadData();
        table.show();
        // The editing below depends on keyboard focus, so the window has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&table));

        // Row 0 is the product and row 1 Botella, so Copa is row 2.
        BeveragesTableViewCell *copa = row(table, 0, 2);
        QCOMPARE(copa->formatLabel->text(), QStringLiteral("Copa"));
        QLineEdit *first = copa->firstPriceCurrencyTextField;
        DrinksTestSession::focus(first);
        QCOMPARE(first->text(), QStringLiteral("0")); // the plain number to edit
        // Selecting everything makes the typed text replace the "0" instead of being added to it.
        first->selectAll();
        QTest::keyClicks(first, QStringLiteral("2,5x"));
        QCOMPARE(first->text(), QStringLiteral("2,5")); // a letter is refused
        // The return key moves on to the second price of the same row.
        QTest::keyClick(first, Qt::Key_Return);
        // Return does two things: it ends the edit of the first price, which reports it, and moves
        // the focus. The next price is found in the same row.
        QCOMPARE(QApplication::focusWidget(), copa->secondaryPriceCurrencyTextField.data());
        // Exactly one report: the Return key and the loss of focus that follows must not both send
        // the price.
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().identifier, qint64(1));
        QCOMPARE(calls.first().formatName, QStringLiteral("Copa"));
        QVERIFY(calls.first().first);
        // The comma typed as decimal sign arrives as a number, "2,5" as 2.5, and the field then
        // goes back to showing currency.
        QCOMPARE(calls.first().value, 2.5);
        QCOMPARE(first->text(), currency(2.5));

        // An emptied price reports nothing and stays empty.
        QLineEdit *second = copa->secondaryPriceCurrencyTextField;
        // The second field already has the focus from the Return key, so it can be emptied at
        // once.
        second->selectAll();
        QTest::keyClick(second, Qt::Key_Backspace);
        QCOMPARE(second->text(), QString());
        second->clearFocus();
        // The count is still one, so an empty field is not taken for a price of zero.
        QCOMPARE(calls.size(), 1);
        QCOMPARE(second->text(), QString());

        // A price typed into the product row goes to the group's first entry.
        QLineEdit *productPrice = row(table, 0, 0)->firstPriceCurrencyTextField;
        DrinksTestSession::focus(productPrice);
        QTest::keyClicks(productPrice, QStringLiteral("3"));
        productPrice->clearFocus();
        // The product row has no format of its own, so the report names Botella, the group's first
        // format in table order, with the typed 3.
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls.last().formatName, QStringLiteral("Botella"));
        QCOMPARE(calls.last().value, 3.0);
        QCOMPARE(productPrice->text(), currency(3));
    }

    void descriptionLimit_data()
    {
        QTest::addColumn<bool>("header");
        QTest::newRow("category header") << true;
        QTest::newRow("product row") << false;
    }

    void descriptionLimit()
    {
        QFETCH(bool, header);
        ApplicationInformation catalogue = DrinksTestSession::catalogue();
        // Both limits are set to ten before the session starts, so one run of typing and one set
        // of expected texts serve the header and the product row alike.
        catalogue.validations.categoryDescription = 10;
        catalogue.validations.productDescription = 10;
        session.start(std::move(catalogue));
        QVERIFY(DrinksTestSession::order()->selectBeverage(true, 2, 3, false, QStringLiteral("Vaso")));
        BeveragesTableView table;
        table.resize(900, 300);
        std::optional<std::pair<qint64, QString>> reported;
        // Both callbacks write to the same variable, and the identifier shows which one was
        // called: 2 is the category and 3 the product.
        table.categoryDescriptionModified = [&](qint64 id, const QString &text) { reported = {id, text}; };
        table.productDescriptionButtonDelegateMethod = [&](qint64 id, const QString &text) { reported = {id, text}; };
        table.reloadData();
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // Both branches give a plain QLineEdit pointer through data(), so the rest of the test is
        // the same for either field.
        QLineEdit *field = header ? qobject_cast<BeveragesTableViewCellHeader *>(table.headerViewForSection(0))
                                        ->descriptionTextField.data()
                                  : row(table, 0, 0)->descriptionTextField.data();

        // A paste past the limit into the empty field is refused whole.
        field->insert(QStringLiteral("Muy fresquito"));
        // "Muy fresquito" has 13 characters against a limit of ten. The field stays empty, so the
        // text is not cut to its first ten.
        QCOMPARE(field->text(), QString());
        DrinksTestSession::focus(field);
        // Ten characters as a person counts them, eleven code units (an accent typed apart).
        const QString ten = QStringLiteral("Con limo\u0301n!");
        // The ó is an o followed by a combining accent. Counting code units would give 11 and
        // refuse the text, so its acceptance shows that the limit counts whole characters.
        field->insert(ten);
        QCOMPARE(field->text(), ten);
        QTest::keyClicks(field, QStringLiteral("s"));
        QCOMPARE(field->text(), ten); // an eleventh character is refused
        // Replacing one selected character by another fits.
        field->setSelection(int(ten.size()) - 1, 1);
        // The selection covers the final "!", which is the last code unit. The limit applies to
        // the text after the replacement: ten less one plus one is still ten, so a full field can
        // be corrected.
        QTest::keyClicks(field, QStringLiteral("."));
        QCOMPARE(field->text(), QStringLiteral("Con limo\u0301n."));
        // Leaving the field is what sends the text to the callback. The optional is checked before
        // its contents are read, as it would be empty if nothing was reported.
        field->clearFocus();
        QVERIFY(reported);
        QCOMPARE(reported->first, header ? qint64(2) : qint64(3));
        QCOMPARE(reported->second, QStringLiteral("Con limo\u0301n."));
    }

    void deleteButtons()
    {
        session.start(DrinksTestSession::catalogue());
        auto order = DrinksTestSession::order();
        QVERIFY(order->selectBeverage(true, 1, 1, false, QStringLiteral("Copa")));
        QVERIFY(order->selectBeverage(true, 1, 1, false, QStringLiteral("Botella")));
        BeveragesTableView table;
        // The three callbacks write to one list, so the final comparison checks the order of the
        // calls and also that no click sets off a second callback.
        QStringList calls;
        table.categoryDeleteButtonDelegateMethod = [&](qint64 id) { calls << QStringLiteral("category %1").arg(id); };
        // A missing format would be written as "-", which keeps it apart from a real format name
        // in the comparison.
        table.productDeleteButtonDelegateMethod = [&](qint64 id, const std::optional<QString> &format) {
            calls << QStringLiteral("product %1 %2").arg(id).arg(format.value_or(QStringLiteral("-")));
        };
        table.formatDeleteButtonDelegateMethod = [&](qint64 id, const std::optional<QString> &format) {
            calls << QStringLiteral("format %1 %2").arg(id).arg(format.value_or(QStringLiteral("-")));
        };
        table.reloadData();
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QTest::mouseClick(qobject_cast<BeveragesTableViewCellHeader *>(table.headerViewForSection(0))->deleteButton,
                          Qt::LeftButton);
        // The product row's button passes on the group's first format, Botella, along with the
        // product identifier.
        QTest::mouseClick(row(table, 0, 0)->deleteButton, Qt::LeftButton);
        // Row 2 is a format row, so the same button member calls the format callback instead, with
        // Copa.
        QTest::mouseClick(row(table, 0, 2)->deleteButton, Qt::LeftButton);
        QCOMPARE(calls, (QStringList{"category 1", "product 1 Botella", "format 1 Copa"}));
    }

private:
    // Kept as a member so that cleanup can stop it whichever test started it. Tables are local to
    // the tests and are gone before cleanup runs.
    DrinksTestSession session;
};

// Creates the QApplication that the widgets need and runs the private slots as tests. The moc file
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestDrinksTable)
#include "tst_drinkstable.moc"
