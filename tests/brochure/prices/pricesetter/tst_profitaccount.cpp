// The profit account opened from the price step: the rows of the priced formats, the
// figures recomputed from whichever is typed, the net prices kept for later orders and
// the six column sorts.
#include "PriceSetterFixture.h"

#include "app/kit/RoundedUITextField.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/flow/menu/BrochureMenuViewController.h"
#include "brochure/prices/profit/BrochureProfitAccountViewController.h"
#include "core/base/AppFormatter.h"
#include "session/DocumentFiles.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/ViewTags.h"

#include <cmath>

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {
QString money(double value)
{
    return AppFormatter::shared().currencyFormatter.string(value);
}
}

// The expected figures follow margin = PVP - net price and percentage = margin / PVP * 100: PVP 2
// and net 1.5 give 0.5 and 25. Typing a PVP or a net price recomputes the margin and the
// percentage; typing a margin or a percentage keeps the net price and moves the PVP.
class TestProfitAccount : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void rowsShowThePricedFormats();
    void withoutPricedFormatsOnlyThePlaceholder();
    void typedFigureRecomputesTheOthers_data();
    void typedFigureRecomputesTheOthers();
    void fieldTagsLeadToColumnAndRow();
    void netPricesAreWrittenOnlyOnASegue();
    void columnsSort();
    void headingsStandOverTheirValues_data();
    void headingsStandOverTheirValues();
    void rowFiguresAsTyped();
    void closingFromTheBrochureMenuKeepsTheNetPrices();
    void aFieldEnteredAndLeftUntouchedChangesNothing_data();
    void aFieldEnteredAndLeftUntouchedChangesNothing();
    void theFieldTabbedIntoShowsTheNewFigure_data();
    void theFieldTabbedIntoShowsTheNewFigure();

private:
    BrochureProfitAccountViewController *openAccount();
    // A row of PVP 2 and net price 1.5 (margin 0.5, 25 %), the account open on it.
    ProfitAccountCell *openOnPricedRow(double pvp = 2.0, double netPrice = 1.5);
    // What a person does: clicks into the field, selects its text and types over it.
    void clickInto(QLineEdit *field);
    void typeOver(QLineEdit *field, const QString &text);
    static QStringList shownFigures(const ProfitAccountCell *cell);
    // Both this and shownFigures list the figures as PVP, net price, margin, percentage, the same
    // order as the column numbers 0 to 3 in the data tables.
    static QList<double> figures(const ProfitAccountRow &row);
    QList<ProfitAccountCell *> cells() const;
    QStringList shownRows() const;
    // Unlike typeOver, this leaves the field at the end, so the row is already recomputed when it
    // returns.
    void typeInto(QLineEdit *field, const QString &text);

    PriceSetterFixture fixture;
    // The guarded pointer turns null when the account is destroyed. cells() and shownRows()
    // dereference it, so they need an open account.
    QPointer<BrochureProfitAccountViewController> account;
};

void TestProfitAccount::init()
{
    // Every order starts from the net prices file: each test starts without one.
    QStandardPaths::setTestModeEnabled(true);
    // The path is looked up after test mode is on, because that mode moves the standard locations
    // to separate test folders. The file is removed before setUp, which must not find net prices
    // left by an earlier test.
    if (const auto path = documentFilePath(QStringLiteral("netPrices")))
        QFile::remove(*path);
    QVERIFY2(fixture.setUp(), qPrintable(fixture.failure));
}

void TestProfitAccount::cleanup()
{
    fixture.tearDown();
}

// Opens the account by its button on the price step and returns null if what was presented is
// something else. The account can be opened repeatedly within a test.
BrochureProfitAccountViewController *TestProfitAccount::openAccount()
{
    // A price step that is already open is used again, so a second call shows what the account
    // does on the same screen. Formats and prices have to be set before the call.
    if (!fixture.screen)
        fixture.open();
    QTest::mouseClick(fixture.screen->profitAccountButton, Qt::LeftButton);
    account = qobject_cast<BrochureProfitAccountViewController *>(fixture.screen->presentedViewController());
    // The table gets a chance to lay out its cells, which cells() reads right afterwards.
    QCoreApplication::processEvents();
    return account;
}

QList<ProfitAccountCell *> TestProfitAccount::cells() const
{
    QList<ProfitAccountCell *> list;
    // Only cells in view are returned, and the cast leaves out the placeholder. An index into this
    // list is a row number as long as the table is not scrolled.
    for (TableViewCell *cell : account->profitAccountTable->visibleCells()) {
        if (auto *row = qobject_cast<ProfitAccountCell *>(cell))
            list.append(row);
    }
    return list;
}

QStringList TestProfitAccount::shownRows() const
{
    QStringList list;
    for (ProfitAccountCell *cell : cells())
        list.append(cell->brandNameLabel->text() + QLatin1Char('/') + cell->productNameLabel->text());
    return list;
}

void TestProfitAccount::typeInto(QLineEdit *field, const QString &text)
{
    QApplication::setActiveWindow(fixture.window.get());
    field->setFocus(Qt::MouseFocusReason);
    // Taking the focus replaces the money text with the plain number. That has to happen before
    // the text is selected and deleted, or the new text could overwrite what was typed.
    QCoreApplication::processEvents();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    // Losing the focus ends the editing, and with it the typed figure is taken into the row.
    field->clearFocus();
    QCoreApplication::processEvents();
}

void TestProfitAccount::rowsShowThePricedFormats()
{
    QVERIFY(fixture.choose({{1, 101}, {1, 102}, {2, 201}, {3, 301}}));
    auto order = BrochureIntermediateData::shared();
    QVERIFY(order->setPrice(2.0, PriceType::main, 101, 1));
    QVERIFY(order->setNetPrice(1.5, 101, 1));
    // A negative price still counts as a price here: the format gets its row and sorts to the end,
    // after 2.2 and 2.
    QVERIFY(order->setPrice(-1.0, PriceType::main, 301, 3));
    // 102 has no catalogue price: no row.
    auto *screen = openAccount();
    QVERIFY(screen);
    QCOMPARE(shownRows(), (QStringList{"Velmo Tostada/cana", "Velmo Especial/cana", "Velmo Sin Alcohol/cana"}));
    const auto rows = cells();
    QCOMPARE(rows.at(1)->pvpTextField->text(), money(2));
    QCOMPARE(rows.at(1)->netPriceTextField->text(), money(1.5));
    QCOMPARE(rows.at(1)->marginTextField->text(), money(0.5));
    QCOMPARE(rows.at(1)->manginPerCentLabel->text(), QStringLiteral("25%"));
    // No net price known: margin and percentage 0.
    QCOMPARE(rows.at(0)->marginTextField->text(), money(0));
    QCOMPARE(rows.at(0)->manginPerCentLabel->text(), QStringLiteral("0%"));
    // The account opens sorted by PVP, highest first, and the image of that header says so from
    // the start.
    QCOMPARE(screen->sortByPriceButton->property("imageName").toString(), QStringLiteral("sort_descendant"));
}

void TestProfitAccount::withoutPricedFormatsOnlyThePlaceholder()
{
    QVERIFY(fixture.choose({{1, 102}}));
    auto *screen = openAccount();
    const auto rows = screen->profitAccountTable->visibleCells();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first()->reuseIdentifier(), BrochureProfitAccountViewController::placeholderIdentifier);
    // The placeholder must offer nothing to type into, as there is no row that could take the
    // figure.
    QVERIFY(rows.first()->findChildren<QLineEdit *>().isEmpty());
}

void TestProfitAccount::typedFigureRecomputesTheOthers_data()
{
    QTest::addColumn<double>("netPrice");
    // The number picks a field from the array in the test: 0 PVP, 1 net price, 2 margin, 3
    // percentage.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("pvp");
    QTest::addColumn<double>("margin");
    QTest::addColumn<QString>("percent");
    // The net price stays and the PVP is derived from it: 1.6 / (1 - 0.20) = 2.0, which leaves a
    // margin of 0.4.
    QTest::newRow("percentage 20 on net 1.6") << 1.6 << 3 << "20" << 2.0 << 0.4 << "20%";
    // A typed margin is added to the net price, 1 + 1 = 2, and the percentage follows as 1 / 2.
    QTest::newRow("margin 1 on net 1") << 1.0 << 2 << "1" << 2.0 << 1.0 << "50%";
    // A net price typed as 0 is a real figure, so the whole PVP of 2.2 becomes margin. A row
    // opened without a known net price shows margin 0 instead.
    QTest::newRow("net 0 gives all margin") << 1.0 << 1 << "0" << 2.2 << 2.2 << "100%";
    // The margin is 0 - 1 = -1. Its share of a PVP of 0 cannot be divided out, so the percentage
    // is set to 0.
    QTest::newRow("PVP 0") << 1.0 << 0 << "0" << 0.0 << -1.0 << "0%";
    // Here the formula for the PVP would divide by 1 - 1 = 0. PVP and margin become 0 while the
    // percentage stays as typed.
    QTest::newRow("percentage 100") << 1.0 << 3 << "100" << 0.0 << 0.0 << "100%";
}

void TestProfitAccount::typedFigureRecomputesTheOthers()
{
    QFETCH(double, netPrice);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(double, pvp);
    QFETCH(double, margin);
    QFETCH(QString, percent);
    QVERIFY(fixture.choose({{1, 101}}));
    QVERIFY(BrochureIntermediateData::shared()->setNetPrice(netPrice, 101, 1));
    auto *screen = openAccount();
    auto *row = cells().first();
    // The percentage is a line edit like the other three, in spite of its name, and can be typed
    // into.
    QLineEdit *fields[] = {row->pvpTextField, row->netPriceTextField, row->marginTextField, row->manginPerCentLabel};
    typeInto(fields[column], typed);
    // The local name hides the static figures() of the class within this test. The reference is
    // taken after the typing, so it reads the recomputed row.
    const ProfitAccountRow &figures = screen->productsPerBrand->first();
    // QCOMPARE allows doubles a small relative difference, so a PVP from a division need not match
    // to the last bit. An expected 0.0 has to be met exactly, because the tolerance shrinks to
    // nothing there.
    QCOMPARE(figures.retailPrice, pvp);
    QCOMPARE(figures.margin, margin);
    // The rows with PVP 0 and percentage 100 would leave an infinity or a NaN here if the division
    // by zero went through.
    QVERIFY(std::isfinite(figures.marginPercent));
    QCOMPARE(row->pvpTextField->text(), money(pvp));
    QCOMPARE(row->marginTextField->text(), money(margin));
    QCOMPARE(row->manginPerCentLabel->text(), percent);
    // Only a net price reaches the order.
    QCOMPARE(BrochureIntermediateData::shared()->netPrice(101, 1), column == 1 ? 0.0 : netPrice);
    // A PVP typed or derived in the account stays in its row; the price in the order remains the
    // catalogue's 2.2 in all five cases.
    QCOMPARE(BrochureIntermediateData::shared()->price(PriceType::main, 101, 1), 2.2);
}

void TestProfitAccount::fieldTagsLeadToColumnAndRow()
{
    QVERIFY(fixture.choose({{1, 101}, {2, 201}, {3, 301}, {4, 401}, {5, 501}}));
    auto order = BrochureIntermediateData::shared();
    // The prices run from 2 to 6, so brand 5 is row 0 and brand 2, at 3, is row 3.
    for (qint64 brand = 1; brand <= 5; ++brand)
        QVERIFY(order->setPrice(1.0 + brand, PriceType::main, brand * 100 + 1, brand));
    auto *screen = openAccount();
    const auto rows = cells();
    QCOMPARE(rows.size(), 5);
    // A tag is column * number of rows + row. With five rows the net price (column 1) of row 3 is
    // 1 * 5 + 3 = 8, and the percentage (column 3) of row 0 is 15. The row count is part of the
    // formula, so it is checked first.
    QCOMPARE(ViewTags::tag(rows.at(3)->netPriceTextField), 8);
    QCOMPARE(ViewTags::tag(rows.at(0)->manginPerCentLabel), 15);
    // Tag 13 is row 3's margin: typing 1 there on net 0 makes its PVP 1.
    auto *field = qobject_cast<QLineEdit *>(ViewTags::viewWithTag(screen->profitAccountTable, 13));
    QCOMPARE(field, rows.at(3)->marginTextField.data());
    typeInto(field, QStringLiteral("1"));
    // The row keeps its place although its PVP falls from 3 to 1, below the 2 of row 4. Typing a
    // figure does not sort the table again.
    QCOMPARE(screen->productsPerBrand->at(3).retailPrice, 1.0);
    QCOMPARE(screen->productsPerBrand->at(3).margin, 1.0);
}

void TestProfitAccount::netPricesAreWrittenOnlyOnASegue()
{
    QVERIFY(fixture.choose({{1, 101}}));
    auto *screen = openAccount();
    typeInto(cells().first()->netPriceTextField, QStringLiteral("1,5"));
    // The order in memory knows the net price as soon as the field is left; what the rest of the
    // test follows is the moment it reaches the file.
    QCOMPARE(BrochureIntermediateData::shared()->netPrice(101, 1), 1.5);
    // The plain way back writes nothing.
    screen->dismiss();
    QTRY_VERIFY(!fixture.screen->presentedViewController());
    QVERIFY(!readDocumentFile(QStringLiteral("netPrices")));

    screen = openAccount();
    // The figure survived the plain way back because it is read from the order, not from the file,
    // which does not exist yet.
    QCOMPARE(cells().first()->netPriceTextField->text(), money(1.5));
    // The close button leaves through a segue, and that is the way out that writes the file.
    QTest::mouseClick(screen->closeButton, Qt::LeftButton);
    QTRY_VERIFY(!fixture.screen->presentedViewController());
    const auto bytes = readDocumentFile(QStringLiteral("netPrices"));
    QVERIFY(bytes);
    // The file maps brand to format to net price. The parsed objects are compared, so spacing and
    // key order do not matter.
    QCOMPARE(QJsonDocument::fromJson(*bytes).object(),
             QJsonDocument::fromJson(R"({"1":{"101":1.5}})").object());
    // The next order starts with it.
    fixture.close();
    // A new order reads the file when it is created, so the net price typed for the previous one
    // is there before any screen opens.
    auto next = BrochureIntermediateData::replaceSharedWithFresh();
    QCOMPARE(next->netPrices.value(1).value(101), 1.5);
}

void TestProfitAccount::headingsStandOverTheirValues_data()
{
    QTest::addColumn<int>("addedBrands");
    QTest::addColumn<bool>("scrollBar");
    QTest::newRow("four rows") << 0 << false;
    QTest::newRow("rows past the view") << 30 << true;
}

void TestProfitAccount::headingsStandOverTheirValues()
{
    QFETCH(int, addedBrands);
    QFETCH(bool, scrollBar);
    // A long brand name would push the columns beside it out of line if their widths followed the
    // contents.
    fixture.brand(1).name = QStringLiteral("Una marca con un nombre largo de verdad");
    QVERIFY(fixture.choose({{1, 101}, {1, 103}, {2, 201}, {3, 301}}));
    auto order = BrochureIntermediateData::shared();
    QVERIFY(order->setPrice(3.0, PriceType::main, 101, 1));
    QVERIFY(order->setPrice(1.0, PriceType::main, 103, 1));
    QVERIFY(order->setPrice(2.0, PriceType::main, 201, 2));
    QVERIFY(order->setPrice(2.0, PriceType::main, 301, 3));
    for (int added = 0; added < addedBrands; ++added) {
        const qint64 identifier = 500 + added;
        fixture.addBrand(identifier, QStringLiteral("Marca añadida %1").arg(added), 100 + added);
        // Calling choose again adds to the formats already chosen, so each pass brings one more
        // row. The price is set once the format is in the order.
        QVERIFY(fixture.choose({{identifier, identifier * 100 + 1}}));
        QVERIFY(order->setPrice(2.5, PriceType::main, identifier * 100 + 1, identifier));
    }
    auto *screen = openAccount();
    QVERIFY(screen);
    // The headings stand outside the scrolling area, so the case with a scroll bar tests something
    // of its own only if the bar is really there.
    QCOMPARE(screen->profitAccountTable->verticalScrollBar()->isVisible(), scrollBar);
    const auto rows = cells();
    QVERIFY(rows.size() >= 3);
    QWidget *window = screen->window();
    const auto span = [window](const QWidget *widget) {
        const QPoint left = widget->mapTo(window, QPoint(0, 0));
        return qMakePair(left.x(), left.x() + widget->width());
    };
    for (ProfitAccountCell *row : rows) {
        // Only the left edge is compared for the brand, whose label need not be as wide as its
        // heading. The other five columns have to match at both edges.
        QCOMPARE(span(row->brandNameLabel).first, span(screen->sortByBrandNameButton).first);
        QCOMPARE(span(row->productNameLabel), span(screen->sortByProducFormatButton));
        QCOMPARE(span(row->pvpTextField), span(screen->sortByPriceButton));
        QCOMPARE(span(row->netPriceTextField), span(screen->sortByNetPriceButton));
        QCOMPARE(span(row->marginTextField), span(screen->sortByMarginButton));
        QCOMPARE(span(row->manginPerCentLabel), span(screen->sortByMarginPercentButton));
    }
}

void TestProfitAccount::columnsSort()
{
    fixture.brand(1).name = QStringLiteral("alfa");
    fixture.brand(2).name = QStringLiteral("Beta");
    QVERIFY(fixture.choose({{1, 101}, {1, 103}, {2, 201}}));
    auto order = BrochureIntermediateData::shared();
    // Together with the net prices below, this gives alfa/cana a margin of 0.5 (16.7 %),
    // alfa/tercio 0.8 (80 %) and Beta/cana 1.0 (50 %). Margin and percentage thus sort
    // differently, and a mix-up of the two would show.
    QVERIFY(order->setPrice(3.0, PriceType::main, 101, 1));
    QVERIFY(order->setPrice(1.0, PriceType::main, 103, 1));
    QVERIFY(order->setPrice(2.0, PriceType::main, 201, 2));
    QVERIFY(order->setNetPrice(2.5, 101, 1));
    QVERIFY(order->setNetPrice(0.2, 103, 1));
    QVERIFY(order->setNetPrice(1.0, 201, 2));
    auto *screen = openAccount();
    QCOMPARE(shownRows(), (QStringList{"alfa/cana", "Beta/cana", "alfa/tercio"}));

    // The column opened as highest first, so its first tap turns it to lowest first.
    QTest::mouseClick(screen->sortByPriceButton, Qt::LeftButton);
    QCOMPARE(shownRows(), (QStringList{"alfa/tercio", "Beta/cana", "alfa/cana"}));
    QCOMPARE(screen->sortByPriceButton->property("imageName").toString(), QStringLiteral("sort_ascendant"));

    QTest::mouseClick(screen->sortByBrandNameButton, Qt::LeftButton);
    // Ascending puts "Beta" before "alfa", since capitals have lower character codes. The two alfa
    // rows keep the order the PVP sort gave them, tercio first.
    QCOMPARE(shownRows(), (QStringList{"Beta/cana", "alfa/tercio", "alfa/cana"}));
    QCOMPARE(screen->sortByPriceButton->property("imageName").toString(), QStringLiteral("sort_both"));
    QTest::mouseClick(screen->sortByBrandNameButton, Qt::LeftButton);
    QCOMPARE(shownRows(), (QStringList{"alfa/tercio", "alfa/cana", "Beta/cana"}));
    QTest::mouseClick(screen->sortByBrandNameButton, Qt::LeftButton);
    // The third tap leaves the rows where they are; what changes is the image, back to the neutral
    // one.
    QCOMPARE(shownRows(), (QStringList{"alfa/tercio", "alfa/cana", "Beta/cana"}));
    QCOMPARE(screen->sortByBrandNameButton->property("imageName").toString(), QStringLiteral("sort_both"));

    // The margins' images are the other way round: 0.5 (alfa/cana), 0.8, 1.0.
    QTest::mouseClick(screen->sortByMarginButton, Qt::LeftButton);
    QCOMPARE(shownRows(), (QStringList{"alfa/cana", "alfa/tercio", "Beta/cana"}));
    QCOMPARE(screen->sortByMarginButton->property("imageName").toString(), QStringLiteral("sort_descendant"));
    QTest::mouseClick(screen->sortByMarginButton, Qt::LeftButton);
    QCOMPARE(shownRows(), (QStringList{"Beta/cana", "alfa/tercio", "alfa/cana"}));
    QCOMPARE(screen->sortByMarginButton->property("imageName").toString(), QStringLiteral("sort_ascendant"));
    QTest::mouseClick(screen->sortByMarginPercentButton, Qt::LeftButton);
    // By percentage the order is 16.7, 50, 80. The tap also puts the margin header back to its
    // neutral image.
    QCOMPARE(shownRows(), (QStringList{"alfa/cana", "Beta/cana", "alfa/tercio"}));
    QCOMPARE(screen->sortByMarginPercentButton->property("imageName").toString(), QStringLiteral("sort_descendant"));
    QCOMPARE(screen->sortByMarginButton->property("imageName").toString(), QStringLiteral("sort_both"));

    // The PVP column kept its state: its next tap sorts highest first.
    QTest::mouseClick(screen->sortByPriceButton, Qt::LeftButton);
    QCOMPARE(shownRows(), (QStringList{"alfa/cana", "Beta/cana", "alfa/tercio"}));
    QTest::mouseClick(screen->sortByNetPriceButton, Qt::LeftButton);
    // Lowest net price first: 0.2, 1.0, 2.5.
    QCOMPARE(shownRows(), (QStringList{"alfa/tercio", "Beta/cana", "alfa/cana"}));
    QTest::mouseClick(screen->sortByProducFormatButton, Qt::LeftButton);
    // The two canas have equal format names and keep their order from the net price sort, Beta
    // first. The net price header keeps its image here, unlike the headers left in the earlier
    // steps.
    QCOMPARE(shownRows(), (QStringList{"Beta/cana", "alfa/cana", "alfa/tercio"}));
    QCOMPARE(screen->sortByNetPriceButton->property("imageName").toString(), QStringLiteral("sort_ascendant"));
}

void TestProfitAccount::rowFiguresAsTyped()
{
    // A PVP typed here is not kept: the next showing starts from the order again.
    QVERIFY(fixture.choose({{1, 101}, {2, 201}}));
    auto *screen = openAccount();
    typeInto(cells().last()->pvpTextField, QStringLiteral("9"));
    // The row is still the last one although 9 is now the highest PVP, so last() is the row that
    // was typed into.
    QCOMPARE(screen->productsPerBrand->last().retailPrice, 9.0);
    screen->dismiss();
    QTRY_VERIFY(!fixture.screen->presentedViewController());
    screen = openAccount();
    QCOMPARE(screen->productsPerBrand->first().retailPrice, 2.2);
    QCOMPARE(screen->productsPerBrand->last().retailPrice, 2.2);
}

// Returns null as soon as a step fails. QVERIFY cannot be used here, because it leaves the
// function with a bare return, so the callers check the pointer.
ProfitAccountCell *TestProfitAccount::openOnPricedRow(double pvp, double netPrice)
{
    if (!fixture.choose({{1, 101}}))
        return nullptr;
    auto order = BrochureIntermediateData::shared();
    if (!order->setPrice(pvp, PriceType::main, 101, 1) || !order->setNetPrice(netPrice, 101, 1))
        return nullptr;
    if (!openAccount() || cells().size() != 1)
        return nullptr;
    return cells().first();
}

void TestProfitAccount::clickInto(QLineEdit *field)
{
    // The field's own window is activated, not the fixture's, since
    // closingFromTheBrochureMenuKeepsTheNetPrices works in a window it made itself.
    QApplication::setActiveWindow(field->window());
    QTest::mouseClick(field, Qt::LeftButton);
    // If the focus does not come, the macro marks the test as failed but returns from this helper
    // alone; the caller goes on with its next statement.
    QTRY_VERIFY(field->hasFocus());
}

void TestProfitAccount::typeOver(QLineEdit *field, const QString &text)
{
    clickInto(field);
    // The first key typed replaces the selection. The focus stays in the field, so the caller
    // decides whether the edit ends by Return, Tab or a click.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

QStringList TestProfitAccount::shownFigures(const ProfitAccountCell *cell)
{
    return {cell->pvpTextField->text(), cell->netPriceTextField->text(), cell->marginTextField->text(),
            cell->manginPerCentLabel->text()};
}

QList<double> TestProfitAccount::figures(const ProfitAccountRow &row)
{
    // These are the values behind the texts, unrounded, so they show a change that the displayed
    // figures would hide.
    return {row.retailPrice, row.netPrice, row.margin, row.marginPercent};
}

void TestProfitAccount::closingFromTheBrochureMenuKeepsTheNetPrices()
{
    // The road of the app: the menu shows the price step embedded, the price step's
    // button opens the account, which the menu presents over everything.
    QVERIFY(fixture.choose({{1, 101}}));
    QVERIFY(BrochureIntermediateData::shared()->setPrice(2.0, PriceType::main, 101, 1));
    auto root = std::make_unique<ViewController>();
    // This window belongs to the test and not to the fixture, whose tearDown knows nothing of it;
    // it is reset by hand at the end.
    auto window = FlowTestFixture::showInWindow(root.release());
    auto *menu = new BrochureMenuViewController;
    window->rootViewController()->present(menu);
    QTest::mouseClick(menu->menuButton(BrochureMenuViewController::priceSetterPosition), Qt::LeftButton);
    auto *prices = qobject_cast<BrochurePriceSetterViewController *>(menu->activeViewController());
    QVERIFY(prices);
    QCoreApplication::processEvents();
    QTest::mouseClick(prices->profitAccountButton, Qt::LeftButton);
    // The account is found on the menu and not on the price step, because the embedded step does
    // not present it itself.
    account = qobject_cast<BrochureProfitAccountViewController *>(menu->presentedViewController());
    QVERIFY(account);
    QCoreApplication::processEvents();
    QCOMPARE(cells().size(), 1);
    ProfitAccountCell *row = cells().first();

    typeOver(row->netPriceTextField, QStringLiteral("1,5"));
    // Return alone is enough for the figure to be taken: margin, percentage and order are up to
    // date before the account closes, while the file is not written yet.
    QTest::keyClick(row->netPriceTextField, Qt::Key_Return);
    QCOMPARE(row->marginTextField->text(), money(0.5));
    QCOMPARE(row->manginPerCentLabel->text(), QStringLiteral("25%"));
    QCOMPARE(BrochureIntermediateData::shared()->netPrice(101, 1), 1.5);
    QVERIFY(!readDocumentFile(QStringLiteral("netPrices")));

    // From here to the end of the test a logged message of this kind counts as a failure. Closing
    // could otherwise look right on screen although no unwind action was found.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("No segue or unwind action")));
    // The guarded pointer makes the destruction visible: the account must first stop being
    // presented and then really be deleted.
    QPointer<BrochureProfitAccountViewController> closing(account);
    QTest::mouseClick(account->closeButton, Qt::LeftButton);
    QTRY_VERIFY(!menu->presentedViewController());
    QTRY_VERIFY(!closing);
    // Back on the price step, inside the menu.
    QCOMPARE(menu->activeViewController(), prices);
    const auto bytes = readDocumentFile(QStringLiteral("netPrices"));
    QVERIFY(bytes);
    QCOMPARE(QJsonDocument::fromJson(*bytes).object(), QJsonDocument::fromJson(R"({"1":{"101":1.5}})").object());
    window.reset();
    // Deleting the window can leave objects waiting for deletion. They are deleted now, so that
    // they do not outlive the test and run into the fixture's tearDown.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestProfitAccount::aFieldEnteredAndLeftUntouchedChangesNothing_data()
{
    QTest::addColumn<double>("pvp");
    QTest::addColumn<double>("netPrice");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("shownWhileEditing");
    QTest::addColumn<QString>("leaving");
    const struct {
        const char *leaving;
    } keys[] = {{"Tab"}, {"Return"}, {"a click into another field"}};
    // Four columns times three ways of leaving give twelve cases, with the row's figures the same
    // in all of them.
    for (const auto &key : keys) {
        const QString leaving = QString::fromLatin1(key.leaving);
        QTest::addRow("PVP, %s", key.leaving) << 2.0 << 1.5 << 0 << "2" << leaving;
        QTest::addRow("net price, %s", key.leaving) << 2.0 << 1.5 << 1 << "1,5" << leaving;
        QTest::addRow("margin, %s", key.leaving) << 2.0 << 1.5 << 2 << "0,5" << leaving;
        QTest::addRow("percentage, %s", key.leaving) << 2.0 << 1.5 << 3 << "25" << leaving;
    }
    // A figure shown rounded is not taken back rounded.
    QTest::newRow("rounded percentage, Tab") << 3.0 << 2.0 << 3 << "33,33" << "Tab";
}

void TestProfitAccount::aFieldEnteredAndLeftUntouchedChangesNothing()
{
    QFETCH(double, pvp);
    QFETCH(double, netPrice);
    QFETCH(int, column);
    QFETCH(QString, shownWhileEditing);
    QFETCH(QString, leaving);
    ProfitAccountCell *row = openOnPricedRow(pvp, netPrice);
    QVERIFY(row);
    // Both lists are copies made before the click, so later changes to the row do not reach them.
    const QList<double> before = figures(account->productsPerBrand->first());
    const QStringList shownBefore = shownFigures(row);
    QLineEdit *fields[] = {row->pvpTextField, row->netPriceTextField, row->marginTextField, row->manginPerCentLabel};
    QLineEdit *field = fields[column];
    clickInto(field);
    // Entering the field changes its text, 25% to 25 for example. Leaving it must recognise that
    // this is not an edit by the person.
    QCOMPARE(field->text(), shownWhileEditing);
    // For a click the target is two columns further on, modulo 4: 0 goes to 2, 1 to 3, 2 to 0 and
    // 3 to 1, so it is a different field each time.
    if (leaving == QLatin1String("Tab"))
        QTest::keyClick(field, Qt::Key_Tab);
    else if (leaving == QLatin1String("Return"))
        QTest::keyClick(field, Qt::Key_Return);
    else
        clickInto(fields[(column + 2) % 4]);
    QVERIFY(!field->hasFocus());
    // In the rounded case, PVP 3 and net 2 make 33.333... %. Taking the shown 33,33 as typed would
    // give a PVP of 2 / 0.6667 = 2.99985 instead of 3.
    QCOMPARE(figures(account->productsPerBrand->first()), before);
    // The field the focus went to is left untouched as well.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    QCOMPARE(figures(account->productsPerBrand->first()), before);
    // The texts are compared once the focus is gone, since a field being edited shows the plain
    // number and not the formatted figure.
    QCOMPARE(shownFigures(row), shownBefore);
    QCOMPARE(BrochureIntermediateData::shared()->netPrice(101, 1), netPrice);
    QCOMPARE(BrochureIntermediateData::shared()->price(PriceType::main, 101, 1), pvp);
}

void TestProfitAccount::theFieldTabbedIntoShowsTheNewFigure_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("nextShows");
    QTest::addColumn<QStringList>("shown");
    // PVP 2 and no net price: margin and percentage 0 until the net price is typed.
    QTest::newRow("net price, then the margin")
        << 1 << "1,5" << "0,5" << QStringList{money(2), money(1.5), money(0.5), "25%"};
    // A typed PVP counts the missing net price as 0, so the margin is the whole 4 and the
    // percentage 100, although the row opened with 0 for both.
    QTest::newRow("PVP, then the net price") << 0 << "4" << "0" << QStringList{money(4), money(0), money(4), "100%"};
    QTest::newRow("margin, then the percentage")
        << 2 << "1" << "100" << QStringList{money(1), money(0), money(1), "100%"};
}

void TestProfitAccount::theFieldTabbedIntoShowsTheNewFigure()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, nextShows);
    QFETCH(QStringList, shown);
    ProfitAccountCell *row = openOnPricedRow(2.0, 0.0);
    QVERIFY(row);
    QLineEdit *fields[] = {row->pvpTextField, row->netPriceTextField, row->marginTextField, row->manginPerCentLabel};
    typeOver(fields[column], typed);
    QTest::keyClick(fields[column], Qt::Key_Tab);
    // The data uses columns 0 to 2, which keeps the index inside the four fields. A row for the
    // percentage would reach past the end.
    QLineEdit *next = fields[column + 1];
    QVERIFY(next->hasFocus());
    // The row must be recomputed before the next field takes its text for editing. In the other
    // order, typing net 1,5 on PVP 2 would leave the old 0 in the margin field instead of 0,5.
    QCOMPARE(next->text(), nextShows);
    // Return in the next field, untouched, keeps the row as the edit left it.
    QTest::keyClick(next, Qt::Key_Return);
    QVERIFY(!next->hasFocus());
    // A stale text in the next field would be taken as an edit on Return and undo the figure typed
    // before it; the four texts show that nothing of the kind happened.
    QCOMPARE(shownFigures(row), shown);
}

QTEST_MAIN(TestProfitAccount)
#include "tst_profitaccount.moc"
