// The price step as a person uses it: rows of the chosen formats, typed prices kept in
// the working file, header sorts, a row's buttons, the without-prices switch and the
// highlighted product with its default offered once. Against the peer, with the sample
// catalogue and a real documents folder.
#include "PriceSetterFixture.h"

#include "app/preview/WebPreviewViewController.h"
#include "app/kit/RoundedUITextField.h"
#include "app/kit/SharedStyle.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/prices/volume/VolumeEditorViewController.h"
#include "core/base/AppFormatter.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/ViewTags.h"

#include <QCheckBox>
#include <QLabel>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace {
// Expected texts go through the same shared formatter as the app's, so the comparisons follow its
// decimals and symbol. A wrong format would agree with itself here, which is why
// typedMainPriceIsShownAndStored also checks the literal "2,50".
QString money(double value)
{
    return AppFormatter::shared().currencyFormatter.string(value);
}
}

// The tests share one shape: adjust the sample catalogue or the shared order, choose formats, open
// the screen, act on it, then compare the widgets with the order in memory and, for prices, with
// the working file. Changes to the catalogue are made before the opening that has to show them, so
// the statements of a test cannot be freely reordered.
class TestPriceSetterScreen : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init before and cleanup after every test function, and again for each data row,
    // so the rows of a data-driven test do not see each other's prices or choices.
    void init();
    void cleanup();

    void opensFromTheMenusSceneWithOneRowPerChosenFormat();
    // Qt Test pairs a slot ending in _data with the slot of the same name without the ending and
    // runs that one once per row. Both are found by name through the meta-object, so they have to
    // stay private slots and be renamed together.
    void priceFieldTagsFollowTheSecondColumn_data();
    void priceFieldTagsFollowTheSecondColumn();
    void typedMainPriceIsShownAndStored_data();
    void typedMainPriceIsShownAndStored();
    void aLetterIsRefusedInAPriceField();
    void headersSortTheRows();
    void typedPricesStayWithTheirProductsWhileSortedByPrice();
    void priorityMarkFollowsTheFormatNotTheBrand();
    void secondColumnHeaderNamesTheColumn_data();
    void secondColumnHeaderNamesTheColumn();
    void rowIsRemovedOnlyAfterConfirmation();
    void newProductMarkIsStored();
    void withoutPricesSwitchHidesThePrices();
    void priceKeepsClearOfTheClearButton_data();
    void priceKeepsClearOfTheClearButton();
    void defaultHighlightIsOfferedOnce();
    void reopeningKeepsTheChosenHighlight();
    void highlightNeedsFreeBrandPlaces_data();
    void highlightNeedsFreeBrandPlaces();
    void volumeSetInTheEditorShowsOnTheRow();
    void rowsLineUpUnderTheHeadingsWithOrWithoutVolume_data();
    void rowsLineUpUnderTheHeadingsWithOrWithoutVolume();
    void priceFileOpensInThePreview();

private:
    // One member serves the whole run while init and cleanup renew what it holds. Pointers taken
    // from it, such as the screen, rows and fields, belong to one opening and are fetched again
    // after fixture.open().
    PriceSetterFixture fixture;
};

void TestPriceSetterScreen::init()
{
    // A failed check in init makes Qt Test leave out the test function, so the tests need not
    // check the set-up again. The fixture's own text says what went wrong.
    QVERIFY2(fixture.setUp(), qPrintable(fixture.failure));
}

void TestPriceSetterScreen::cleanup()
{
    fixture.tearDown();
}

void TestPriceSetterScreen::opensFromTheMenusSceneWithOneRowPerChosenFormat()
{
    // The pairs are brand first, format second. The calls on the order take them the other way
    // round, so {1, 101} here is price(type, 101, 1) there; both are plain integers and the
    // compiler would not notice a swap.
    QVERIFY(fixture.choose({{1, 101}, {1, 103}, {3, 301}}));
    auto *screen = fixture.open();
    QVERIFY(screen);
    // Brands highest position first, each brand's formats in catalogue order.
    QCOMPARE(fixture.shownRows(), (QStringList{"Velmo Sin Alcohol/cana", "Velmo Especial/cana", "Velmo Especial/tercio"}));
    // Nothing has set a price yet, so the 2.2 in the first row is the catalogue price, shown as
    // money.
    QCOMPARE(fixture.rows().first()->retailPrimaryPriceTextField->text(), money(2.2));
    QVERIFY(fixture.temporalBrochureExists());

    fixture.close();
    // The new order has no chosen formats, so the next opening must show a single placeholder cell
    // instead of rows. The screen is closed first, so that it does not stay open on the order
    // being replaced.
    BrochureIntermediateData::replaceSharedWithFresh();
    fixture.open();
    const auto cells = fixture.screen->priceTable->visibleCells();
    QCOMPARE(cells.size(), 1);
    QCOMPARE(cells.first()->reuseIdentifier(), PriceSetterPlaceholders::withoutProducts);
    QCOMPARE(fixture.screen->blackboardProductHeight, 200);
}

void TestPriceSetterScreen::priceFieldTagsFollowTheSecondColumn_data()
{
    QTest::addColumn<bool>("secondColumn");
    QTest::addColumn<QList<int>>("mainTags");
    QTest::addColumn<QList<int>>("secondTags");
    // With one price column a field's tag is 100 plus the row index. With two, a row takes two
    // tags in a row, main 100 + 2 * row and second 101 + 2 * row, so row 2 has 104 and 105.
    QTest::newRow("no second column") << false << QList<int>{100, 101, 102} << QList<int>{};
    QTest::newRow("terrace column") << true << QList<int>{100, 102, 104} << QList<int>{101, 103, 105};
}

void TestPriceSetterScreen::priceFieldTagsFollowTheSecondColumn()
{
    QFETCH(bool, secondColumn);
    QFETCH(QList<int>, mainTags);
    QFETCH(QList<int>, secondTags);
    auto order = BrochureIntermediateData::shared();
    if (secondColumn)
        QVERIFY(order->selectSecondPriceType(PriceType::terrace));
    // The choice is already in the order of the rows, brand 3, then 2, then 1, because the highest
    // position comes first. That makes row 2 the cana of brand 1, which the tag 105 below relies
    // on.
    QVERIFY(fixture.choose({{3, 301}, {2, 201}, {1, 101}}));
    fixture.open();
    const auto rows = fixture.rows();
    QCOMPARE(rows.size(), 3);
    for (int index = 0; index < rows.size(); ++index) {
        QCOMPARE(ViewTags::tag(rows.at(index)->retailPrimaryPriceTextField), mainTags.at(index));
        // The cell has its second field in both cases and hides it when there is no second column.
        // isHidden reads the field's own hidden state, so the answer does not depend on whether
        // its parents are on screen.
        QCOMPARE(rows.at(index)->retailSecondaryPriceTextField->isHidden(), !secondColumn);
        if (secondColumn)
            QCOMPARE(ViewTags::tag(rows.at(index)->retailSecondaryPriceTextField), secondTags.at(index));
    }
    if (!secondColumn)
        return;
    // Row 2 is brand 1's cana: its field 105 stores the terrace price, not the main one.
    QLineEdit *field = qobject_cast<QLineEdit *>(ViewTags::viewWithTag(fixture.screen->priceTable, 105));
    QVERIFY(field);
    fixture.typePrice(field, QStringLiteral("3,4"));
    // The typed value has to land on one format and one column. The next two checks would catch a
    // tag decoded wrongly: the main price of the same format stays 2.2, and so does the terrace
    // price of row 0.
    QCOMPARE(order->price(PriceType::terrace, 101, 1), 3.4);
    QCOMPARE(order->price(PriceType::main, 101, 1), 2.2);
    QCOMPARE(order->price(PriceType::terrace, 301, 3), 2.2);
    // The checks above ask the order in memory; this one asks for the terrace price in the working
    // file, so it fails if the edit is not written through.
    QCOMPARE(fixture.storedPrice(1, 101, rawValue(PriceType::terrace)), 3.4);
}

void TestPriceSetterScreen::typedMainPriceIsShownAndStored_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("stored");
    QTest::newRow("decimal comma") << "2,5" << money(2.5) << 2.5;
    // Emptying the field shows zero but does not overwrite the price: the order and the working
    // file keep 2.2, and the next opening shows 2.2 again. Shown and stored values are separate
    // columns because of this row.
    QTest::newRow("emptied") << "" << money(0) << 2.2;
}

void TestPriceSetterScreen::typedMainPriceIsShownAndStored()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(double, stored);
    QVERIFY(fixture.choose({{1, 101}}));
    fixture.open();
    QLineEdit *field = fixture.rows().first()->retailPrimaryPriceTextField;
    fixture.typePrice(field, typed);
    QCOMPARE(field->text(), shown);
    // The expected text above comes from the app's own formatter, so this literal pins the decimal
    // comma and the two decimals. Comparing the start leaves out the currency sign and the space
    // before it.
    QVERIFY(shown.startsWith(typed.isEmpty() ? QStringLiteral("0,00") : QStringLiteral("2,50")));
    QCOMPARE(fixture.storedPrice(1, 101), stored);

    // Leaving and coming back shows what the order holds.
    fixture.open();
    QCOMPARE(fixture.rows().first()->retailPrimaryPriceTextField->text(), money(stored));
}

void TestPriceSetterScreen::aLetterIsRefusedInAPriceField()
{
    QVERIFY(fixture.choose({{1, 101}}));
    fixture.open();
    QLineEdit *field = fixture.rows().first()->retailPrimaryPriceTextField;
    // A widget gets the keyboard focus only in the active window. Without this, setFocus would
    // merely be remembered and the field would not switch from the money text to the plain number.
    QApplication::setActiveWindow(fixture.window.get());
    field->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    // Editing shows the plain number.
    QCOMPARE(field->text(), QStringLiteral("2,2"));
    // The caret goes behind the last digit without selecting anything. With a selection, a letter
    // would be tried as a replacement for the whole text and Backspace would empty the field.
    field->end(false);
    QTest::keyClicks(field, QStringLiteral("a"));
    QCOMPARE(field->text(), QStringLiteral("2,2"));
    // Backspace shows that the field still takes edits, so the unchanged text above means the
    // letter was refused and not that the keys went elsewhere.
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(field->text(), QStringLiteral("2,"));
}

void TestPriceSetterScreen::headersSortTheRows()
{
    // The names are picked to tell a comparison by character code from one by language. By code,
    // "Z" (0x5A) comes before "a" (0x61) and "Á" (0xC1) after both, so ascending gives Zeta, agua,
    // Ámbar, where a dictionary would put Zeta last.
    fixture.brand(1).name = QStringLiteral("agua");
    fixture.brand(2).name = QStringLiteral("Zeta");
    fixture.brand(3).name = QStringLiteral("Ámbar");
    QVERIFY(fixture.choose({{1, 101}, {2, 201}, {3, 301}, {3, 303}}));
    auto *screen = fixture.open();
    // Position order is brand 3, 2, 1, and brand 3 appears with both its formats so that the sorts
    // also have rows with equal names to deal with.
    const QStringList byPosition{QStringLiteral("Ámbar/cana"), QStringLiteral("Ámbar/tercio"), "Zeta/cana", "agua/cana"};
    QCOMPARE(fixture.shownRows(), byPosition);

    QTest::mouseClick(screen->orderByBrandButton, Qt::LeftButton);
    QCOMPARE(fixture.shownRows(), (QStringList{"Zeta/cana", "agua/cana", QStringLiteral("Ámbar/cana"), QStringLiteral("Ámbar/tercio")}));
    QCOMPARE(screen->orderByBrandButton->property("imageName").toString(), QStringLiteral("sort_ascendant"));
    QTest::mouseClick(screen->orderByBrandButton, Qt::LeftButton);
    // Descending reverses the brands but not the rows within a brand: the cana of Ámbar stays
    // ahead of its tercio, which a plain reversal of the previous list would have swapped.
    QCOMPARE(fixture.shownRows(), (QStringList{QStringLiteral("Ámbar/cana"), QStringLiteral("Ámbar/tercio"), "agua/cana", "Zeta/cana"}));
    QCOMPARE(screen->orderByBrandButton->property("imageName").toString(), QStringLiteral("sort_descendant"));
    QTest::mouseClick(screen->orderByBrandButton, Qt::LeftButton);
    // The header goes through three states: ascending, descending, and back to the order by
    // position, with the image following each.
    QCOMPARE(fixture.shownRows(), byPosition);
    QCOMPARE(screen->orderByBrandButton->property("imageName").toString(), QStringLiteral("sort_both"));

    // The format header's third press: lowest brand position first.
    QTest::mouseClick(screen->orderByFormatButton, Qt::LeftButton);
    QCOMPARE(fixture.shownRows(), (QStringList{QStringLiteral("Ámbar/cana"), "Zeta/cana", "agua/cana", QStringLiteral("Ámbar/tercio")}));
    QTest::mouseClick(screen->orderByFormatButton, Qt::LeftButton);
    // The tercio moves to the front while the three canas keep the order 3, 2, 1 they had, since
    // their format names are equal.
    QCOMPARE(fixture.shownRows(), (QStringList{QStringLiteral("Ámbar/tercio"), QStringLiteral("Ámbar/cana"), "Zeta/cana", "agua/cana"}));
    QTest::mouseClick(screen->orderByFormatButton, Qt::LeftButton);
    // This is byPosition read backwards, with the tercio of brand 3 ahead of its cana. The brand
    // header's third press is different: it returns to byPosition itself.
    QCOMPARE(fixture.shownRows(), (QStringList{"agua/cana", "Zeta/cana", QStringLiteral("Ámbar/tercio"), QStringLiteral("Ámbar/cana")}));

    // Equal prices keep their order; the price header leaves the others' images alone.
    QTest::mouseClick(screen->orderByBrandButton, Qt::LeftButton);
    // The brand header had been through its three states, so this press sorts ascending again. It
    // starts from the rows as shown, which is why the tercio of Ámbar is still ahead of the cana.
    // The list is copied now because the price header is about to change the rows.
    const QStringList beforePrice = fixture.shownRows();
    QTest::mouseClick(screen->orderByPrimaryPVPButton, Qt::LeftButton);
    // The tercio has no catalogue price (0): it comes first, the three canas keep their order.
    QCOMPARE(fixture.shownRows(), (QStringList{QStringLiteral("Ámbar/tercio"), "Zeta/cana", "agua/cana", QStringLiteral("Ámbar/cana")}));
    QCOMPARE(beforePrice, (QStringList{"Zeta/cana", "agua/cana", QStringLiteral("Ámbar/tercio"), QStringLiteral("Ámbar/cana")}));
    QCOMPARE(screen->orderByBrandButton->property("imageName").toString(), QStringLiteral("sort_ascendant"));
    QTest::mouseClick(screen->orderByPrimaryPVPButton, Qt::LeftButton);
    // Highest price first puts the three canas at 2.2 in front, in the order they already had, and
    // the tercio with price 0 last.
    QCOMPARE(fixture.shownRows(), (QStringList{"Zeta/cana", "agua/cana", QStringLiteral("Ámbar/cana"), QStringLiteral("Ámbar/tercio")}));
    QCOMPARE(screen->orderByPrimaryPVPButton->property("imageName").toString(), QStringLiteral("sort_descendant"));
}

void TestPriceSetterScreen::typedPricesStayWithTheirProductsWhileSortedByPrice()
{
    QVERIFY(fixture.choose({{1, 101}, {2, 201}, {3, 301}}));
    auto order = BrochureIntermediateData::shared();
    // The prices run against the position order: by position the rows are 3, 2, 1, by ascending
    // price 1, 2, 3. The press on the price header therefore has to move rows for the first
    // comparison to hold.
    QVERIFY(order->setPrice(1.0, PriceType::main, 101, 1));
    QVERIFY(order->setPrice(2.0, PriceType::main, 201, 2));
    QVERIFY(order->setPrice(3.0, PriceType::main, 301, 3));
    auto *screen = fixture.open();
    QTest::mouseClick(screen->orderByPrimaryPVPButton, Qt::LeftButton);
    QCOMPARE(fixture.shownRows(), (QStringList{"Velmo Especial/cana", "Velmo Tostada/cana", "Velmo Sin Alcohol/cana"}));

    // The cheapest becomes the dearest: its row moves to the end.
    fixture.typePrice(fixture.rows().at(0)->retailPrimaryPriceTextField, QStringLiteral("5"));
    // The row may move after typePrice has returned, so the check is repeated while events are
    // processed. The rows have to be fetched again afterwards, because the first place now belongs
    // to another product.
    QTRY_COMPARE(fixture.shownRows(), (QStringList{"Velmo Tostada/cana", "Velmo Sin Alcohol/cana", "Velmo Especial/cana"}));
    // The field now first on screen belongs to the Tostada.
    fixture.typePrice(fixture.rows().at(0)->retailPrimaryPriceTextField, QStringLiteral("4"));
    QTRY_COMPARE(fixture.shownRows(), (QStringList{"Velmo Sin Alcohol/cana", "Velmo Tostada/cana", "Velmo Especial/cana"}));
    // Format 101 keeps the 5 it was given first. Had the second entry been stored by the row
    // numbers from before the move, row 0 would still mean 101: it would end at 4.0 and 201 at
    // 2.0.
    QCOMPARE(order->price(PriceType::main, 101, 1), 5.0);
    QCOMPARE(order->price(PriceType::main, 201, 2), 4.0);
    QCOMPARE(order->price(PriceType::main, 301, 3), 3.0);
    QCOMPARE(fixture.storedPrice(1, 101), 5.0);
    QCOMPARE(fixture.storedPrice(2, 201), 4.0);
    const auto rows = fixture.rows();
    // The texts are compared by place, so they prove that the prices moved with the rows and that
    // no field kept the text of the product shown there before.
    QCOMPARE(rows.at(0)->retailPrimaryPriceTextField->text(), money(3));
    QCOMPARE(rows.at(1)->retailPrimaryPriceTextField->text(), money(4));
    QCOMPARE(rows.at(2)->retailPrimaryPriceTextField->text(), money(5));
}

void TestPriceSetterScreen::priorityMarkFollowsTheFormatNotTheBrand()
{
    QVERIFY(fixture.choose({{1, 101}, {2, 201}}));
    Customer customer;
    customer.name = QStringLiteral("Bar Sol");
    // 1 is brand 1's identifier, 201 a format of brand 2.
    customer.priorityProductIdentifiers = QList<qint64>{1, 201};
    BrochureIntermediateData::shared()->customerInformation = customer;
    fixture.open();
    const auto rows = fixture.rows();
    // Brand 2 has the higher position, so row 0 is the format 201 from the priority list and row 1
    // is the format 101, which is not in it.
    QCOMPARE(fixture.shownRows(), (QStringList{"Velmo Tostada/cana", "Velmo Especial/cana"}));
    QVERIFY(rows.at(0)->productBrandPicosImage->isVisibleTo(rows.at(0)));
    QCOMPARE(rows.at(0)->productBrandNameLabel->palette().color(QPalette::WindowText), SharedStyle::highlightGreen());
    // The list contains 1, the identifier of this row's brand, yet the row stays unmarked: what
    // counts is the format's identifier, here 101. isVisibleTo asks about the image within its
    // row, whatever the state of the window.
    QVERIFY(!rows.at(1)->productBrandPicosImage->isVisibleTo(rows.at(1)));
    QCOMPARE(rows.at(1)->productTypeLabel->palette().color(QPalette::WindowText), QColor(Qt::white));
}

void TestPriceSetterScreen::secondColumnHeaderNamesTheColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("title");
    // The column travels as an int, which QTest can hold without PriceType being declared as a
    // metatype. The test casts it back before using it.
    QTest::newRow("terrace") << int(PriceType::terrace) << "Terraza Rec";
    QTest::newRow("table") << int(PriceType::table) << "Mesa Rec";
    QTest::newRow("night") << int(PriceType::night) << "Noche Rec";
}

void TestPriceSetterScreen::secondColumnHeaderNamesTheColumn()
{
    QFETCH(int, column);
    QFETCH(QString, title);
    QVERIFY(BrochureIntermediateData::shared()->selectSecondPriceType(PriceType(column)));
    QVERIFY(fixture.choose({{1, 101}}));
    auto *screen = fixture.open();
    QCOMPARE(screen->orderBySecondaryPVPButton->text(), title);
    QVERIFY(screen->orderBySecondaryPVPButton->isVisibleTo(screen));

    // A brochure kind without a second price: no header, the catalogue price as second.
    fixture.brochureType(BrochureType::beer).isSecondBrochuresPriceAllowed = false;
    // The order still has its second column selected, so the missing header in the new screen
    // comes from the brochure kind alone.
    screen = fixture.open();
    QVERIFY(!screen->orderBySecondaryPVPButton->isVisibleTo(screen));
    QCOMPARE(screen->prices->productsPerBrandsSelected->first().secondaryPrice, 2.2);
}

void TestPriceSetterScreen::rowIsRemovedOnlyAfterConfirmation()
{
    QVERIFY(fixture.choose({{1, 101}, {2, 201}}));
    auto *screen = fixture.open();
    // Opening the screen can show an alert of its own, as defaultHighlightIsOfferedOnce expects.
    // Clearing here makes the count of 1 below refer to the delete question.
    fixture.alerts->clear();
    QTest::mouseClick(fixture.rows().at(1)->deleteProductButton, Qt::LeftButton);
    QCOMPARE(fixture.alerts->count(), 1);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Atención"));
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("¿Desea borrar Velmo Especial - cana"));
    QCOMPARE(fixture.alerts->last().buttonTitles(), (QStringList{"No", QStringLiteral("Sí")}));
    // The alert does not remove anything by itself: after "No" both rows remain, and the button
    // has to be pressed again to get a new question.
    QVERIFY(fixture.alerts->tap(QStringLiteral("No")));
    QCOMPARE(fixture.rows().size(), 2);

    QTest::mouseClick(fixture.rows().at(1)->deleteProductButton, Qt::LeftButton);
    QVERIFY(fixture.alerts->tap(QStringLiteral("Sí")));
    QCOMPARE(fixture.shownRows(), (QStringList{"Velmo Tostada/cana"}));
    QCOMPARE(BrochureIntermediateData::shared()->isProductFormatSelected(101, 1), false);
    // The removed format must also leave the list of products offered for highlighting, or the
    // carousel could highlight something the order no longer contains.
    QCOMPARE(screen->highlight->highlightableProducts->size(), 1);
    // A removed format has no stored price, which is different from a stored price of 0; the
    // comparison with nullopt keeps the two apart.
    QCOMPARE(fixture.storedPrice(1, 101), std::nullopt);
}

void TestPriceSetterScreen::newProductMarkIsStored()
{
    QVERIFY(fixture.choose({{1, 101}}));
    fixture.open();
    // The same button pointer is used after both clicks, so the test relies on the switch changing
    // the button in place and not rebuilding the row.
    auto *button = fixture.rows().first()->newProductButton.data();
    QVERIFY(!button->isSelected());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(button->isSelected());
    QCOMPARE(BrochureIntermediateData::shared()->newProductFlag(101, 1), true);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!button->isSelected());
    QCOMPARE(BrochureIntermediateData::shared()->newProductFlag(101, 1), false);
}

void TestPriceSetterScreen::priceKeepsClearOfTheClearButton_data()
{
    QTest::addColumn<bool>("editing");
    QTest::newRow("shown") << false;
    QTest::newRow("being edited") << true;
}

void TestPriceSetterScreen::priceKeepsClearOfTheClearButton()
{
    QFETCH(bool, editing);
    // A second price column is needed so that both fields of the row are visible; the loop below
    // measures the two of them.
    QVERIFY(BrochureIntermediateData::shared()->selectSecondPriceType(PriceType::night));
    QVERIFY(fixture.choose({{1, 101}}));
    fixture.open();
    const auto rows = fixture.rows();
    QCOMPARE(rows.size(), 1);
    for (RoundedUITextField *field :
         {rows.first()->retailPrimaryPriceTextField.data(), rows.first()->retailSecondaryPriceTextField.data()}) {
        QVERIFY(field->isVisible());
        // This is checked before the click, because a field being edited shows the plain number
        // without the sign. It makes sure that the "shown" case measures the long text.
        QVERIFY2(field->text().endsWith(QStringLiteral("€")), qPrintable(field->text()));
        if (editing) {
            QApplication::setActiveWindow(fixture.window.get());
            // A real click is used here instead of setFocus, so the field goes through the same
            // steps as under a person's hand. The focus may arrive later, hence the wait with a
            // time limit.
            QTest::mouseClick(field, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), 2000);
        }
        const QToolButton *clear = field->actionButton();
        QVERIFY(clear && clear->isVisible());
        // The text (right-aligned, the euro sign last) ends where the caret after it stands.
        field->setCursorPosition(int(field->text().size()));
        // The caret rectangle is in the field's coordinates, and the button's geometry is in those
        // of its parent. The two can be compared as long as the button is a direct child of the
        // field.
        const QRect caret = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        QVERIFY2(caret.right() < clear->geometry().left(),
                 qPrintable(QStringLiteral("text ends at %1, the button starts at %2")
                                .arg(caret.right())
                                .arg(clear->geometry().left())));
    }
}

void TestPriceSetterScreen::withoutPricesSwitchHidesThePrices()
{
    QVERIFY(fixture.choose({{1, 101}}));
    auto *screen = fixture.open();
    // The beer menu of the sample must carry prices: no switch.
    QVERIFY(!screen->withoutPriceStackView->isVisibleTo(screen));

    fixture.brochureType(BrochureType::beer).parameters->requiredPriceBeer = false;
    // The requirement is read when the screen opens, so the changed parameter needs a new opening
    // before the switch can appear.
    screen = fixture.open();
    QVERIFY(screen->withoutPriceStackView->isVisibleTo(screen));
    QCOMPARE(screen->withoutPriceLabel->text(), QStringLiteral("Carta de Cervezas sin precios"));
    QCOMPARE(screen->withoutPriceInfoLabel->text(),
             QStringLiteral("Marca esta opción para que la Carta de Cervezas no lleve precios"));
    QTest::mouseClick(screen->withoutPriceSwitch, Qt::LeftButton);
    QVERIFY(screen->withoutPriceSwitch->isChecked());
    QVERIFY(BrochureIntermediateData::shared()->withoutPriceBeer);
    // The switch takes effect at once on the rows in view as well as on the header; no reopening
    // lies between the click and these checks.
    QVERIFY(!fixture.rows().first()->retailPrimaryPriceTextField->isVisibleTo(screen));
    QVERIFY(!screen->orderByPrimaryPVPButton->isVisibleTo(screen));

    // The new screen has to take its switch from the flag in the order. The price fields are
    // checked too, because a checked switch alone would not prove that the rows were built without
    // prices.
    screen = fixture.open();
    QVERIFY(screen->withoutPriceSwitch->isChecked());
    QVERIFY(!fixture.rows().first()->retailPrimaryPriceTextField->isVisibleTo(screen));
}

void TestPriceSetterScreen::defaultHighlightIsOfferedOnce()
{
    // The lowest position above 0 wins: 301 with 1 is preferred to 101 with 2. 201 has the lowest
    // number, 0, and is passed over, so 0 means that the product is not a candidate.
    fixture.format(1, 101).positionHighlightable = 2;
    fixture.format(2, 201).positionHighlightable = 0;
    fixture.format(3, 301).positionHighlightable = 1;
    QVERIFY(fixture.choose({{1, 101}, {2, 201}, {3, 301}}));
    auto *screen = fixture.open();
    QCOMPARE(screen->settings.typeFeature, BrochurePriceSetterViewController::FeatureType::product);
    const QString reminder =
        QStringLiteral("Recuerda que has de marcar las referencias que sean nuevas para este cliente.");
    // The reminder and the news about the default share one alert, the default on a second line.
    // Two separate alerts would fail here even if both texts were right.
    QCOMPARE(fixture.alerts->count(), 1);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Atención"));
    QCOMPARE(fixture.alerts->last().message(),
             reminder + QStringLiteral("\nSe ha seleccionado Velmo Sin Alcohol - cana por defecto."));
    auto order = BrochureIntermediateData::shared();
    QCOMPARE(order->isProductHighlighted(301, 3), true);
    QCOMPARE(order->isProductHighlighted(101, 1), false);
    // This flag records that the default has been offered. The tests that need a showing without a
    // default set it to true before they open the screen.
    QVERIFY(order->defaultHighlightedElementVisited);
    QCOMPARE(screen->brandAndProductHighlightedLabel->text(), QStringLiteral("Velmo Sin Alcohol - cana"));

    // The person takes the highlight away: the next showing offers nothing again.
    screen->productsHighlightableCarousel->scrollToItemAtIndex(0);
    // Item 0 of the carousel stands for no product, so scrolling to it clears the highlight; the
    // products follow from item 1.
    QCOMPARE(order->isProductHighlighted(301, 3), false);
    QCOMPARE(screen->brandAndProductHighlightedLabel->text(), QStringLiteral("Sin producto destacado"));
    fixture.alerts->clear();
    screen = fixture.open();
    QCOMPARE(fixture.alerts->last().message(), reminder);
    QCOMPARE(screen->productsHighlightableCarousel->currentItemIndex(), 0);
    // These pairs are format first, brand second, the reverse of what choose takes, to match the
    // arguments of isProductHighlighted.
    for (const auto &[product, brand] : QList<QPair<qint64, qint64>>{{101, 1}, {201, 2}, {301, 3}})
        QCOMPARE(order->isProductHighlighted(product, brand), false);
}

void TestPriceSetterScreen::reopeningKeepsTheChosenHighlight()
{
    QVERIFY(fixture.choose({{1, 101}, {2, 201}}));
    auto order = BrochureIntermediateData::shared();
    // With the default marked as already offered, the opening highlights nothing by itself, and
    // the later checks speak of the choice made by the test.
    order->defaultHighlightedElementVisited = true;
    auto *screen = fixture.open();
    // Two products and the item for none make three. The rows offered are brand 2, then brand 1,
    // so item 1 is 201 and item 2 is 101.
    QCOMPARE(screen->productsHighlightableCarousel->numberOfItems(), 3);
    // Item 2 is the second offered row: Velmo Especial's cana.
    screen->productsHighlightableCarousel->scrollToItemAtIndex(2);
    QCOMPARE(order->isProductHighlighted(101, 1), true);

    // A second round is needed because the first reopening could show the right item and still
    // alter the order while it fills the carousel; that would come out at the next showing.
    for (int showing = 0; showing < 2; ++showing) {
        screen = fixture.open();
        QCOMPARE(order->isProductHighlighted(101, 1), true);
        QCOMPARE(screen->productsHighlightableCarousel->currentItemIndex(), 2);
        QCOMPARE(screen->brandAndProductHighlightedLabel->text(), QStringLiteral("Velmo Especial - cana"));
    }
}

void TestPriceSetterScreen::highlightNeedsFreeBrandPlaces_data()
{
    QTest::addColumn<int>("brands");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<bool>("touchable");
    // With at most 10 brands and 2 places needed for a highlight, nine brands leave 10 - 9 = 1
    // place, one too few, so the text asks to deselect 1. Eight leave 2, which is enough.
    QTest::newRow("nine brands") << 9 << "Deseleccione al menos 1 marcas para poder destacar uno" << false;
    QTest::newRow("eight brands") << 8 << "Seleccione el producto que desee destacar" << true;
}

void TestPriceSetterScreen::highlightNeedsFreeBrandPlaces()
{
    QFETCH(int, brands);
    QFETCH(QString, prompt);
    QFETCH(bool, touchable);
    auto &parameters = *fixture.brochureType(BrochureType::beer).parameters;
    parameters.maxBrandSelection = 10;
    parameters.highLightedNumber = 2;
    QList<QPair<qint64, qint64>> chosen;
    // The sample supplies brands 1 to 5, whose first format is brand * 100 + 1. The rest are made
    // from 30 upwards: nine brands need 30 to 33, eight need 30 to 32.
    for (qint64 brand = 1; brand <= 5 && chosen.size() < brands; ++brand)
        chosen.append({brand, brand * 100 + 1});
    for (qint64 brand = 30; chosen.size() < brands; ++brand) {
        fixture.addBrand(brand, QStringLiteral("Marca %1").arg(brand), brand);
        chosen.append({brand, brand * 100 + 1});
    }
    BrochureIntermediateData::shared()->defaultHighlightedElementVisited = true;
    QVERIFY(fixture.choose(chosen));
    auto *screen = fixture.open();
    QCOMPARE(screen->informationCarouselLabel->text(), prompt);
    QCOMPARE(screen->productsHighlightableCarousel->isEnabled(), touchable);
    // The carousel stays on screen when no highlight is possible, but dimmed to a quarter and
    // disabled.
    QCOMPARE(screen->productsHighlightableCarousel->property("alpha").toDouble(), touchable ? 1.0 : 0.25);
    QCOMPARE(screen->firstLabelInformation->isVisibleTo(screen), !touchable);
}

void TestPriceSetterScreen::volumeSetInTheEditorShowsOnTheRow()
{
    // The reference changes the catalogue entry itself. The edit button depends on these values,
    // so they are set before the row is built.
    auto &cana = fixture.format(1, 101);
    cana.isVolumeEditable = true;
    cana.minimumVolume = 20;
    cana.maximumVolume = 50;
    QVERIFY(fixture.choose({{1, 101}}));
    auto *screen = fixture.open();
    auto *row = fixture.rows().first();
    QVERIFY(row->editVolumeButton->isVisibleTo(row));
    QVERIFY(!row->editVolumeButton->isSelected());
    QVERIFY(!row->formatCustomVolumeLabel->isVisibleTo(row));
    QTest::mouseClick(row->editVolumeButton, Qt::LeftButton);
    auto *editor = qobject_cast<VolumeEditorViewController *>(screen->presentedViewController());
    QVERIFY(editor);
    // The volumes 20 to 50 are 31 values, and the picker has one more row ahead of them. Row 1 is
    // therefore 20 and row 14 is 20 + 13 = 33, the volume expected below. The wait allows for a
    // picker that is filled later.
    QTRY_VERIFY(editor->volumePickerView->numberOfRowsInComponent(0) == 32);
    editor->volumePickerView->pickRow(14, 0);
    QTest::mouseClick(editor->saveButton, Qt::LeftButton);
    QTRY_VERIFY(!screen->presentedViewController());
    // The row is fetched again, since saving may have rebuilt the cells and the earlier pointer
    // might no longer be the one on screen.
    row = fixture.rows().first();
    QCOMPARE(row->formatCustomVolumeLabel->text(), QStringLiteral("33 cl"));
    QVERIFY(row->editVolumeButton->isSelected());
    QCOMPARE(BrochureIntermediateData::shared()->volume(101, 1), 33);
}

void TestPriceSetterScreen::rowsLineUpUnderTheHeadingsWithOrWithoutVolume_data()
{
    QTest::addColumn<int>("addedBrands");
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<bool>("scrollBar");
    QTest::newRow("three rows") << 0 << 1024 << false;
    QTest::newRow("three rows, narrower window") << 0 << 900 << false;
    // Thirty added brands overflow the table and bring up its scroll bar, which takes width from
    // the rows but not from the headings above them.
    QTest::newRow("rows past the view") << 30 << 1024 << true;
    QTest::newRow("rows past the view, wider window") << 30 << 1200 << true;
}

void TestPriceSetterScreen::rowsLineUpUnderTheHeadingsWithOrWithoutVolume()
{
    QFETCH(int, addedBrands);
    QFETCH(int, windowWidth);
    QFETCH(bool, scrollBar);
    QList<QPair<qint64, qint64>> chosen{{1, 101}, {2, 201}, {3, 301}};
    for (int added = 0; added < addedBrands; ++added) {
        const qint64 identifier = 500 + added;
        fixture.addBrand(identifier, QStringLiteral("Marca añadida %1").arg(added), 100 + added);
        chosen.append({identifier, identifier * 100 + 1});
    }
    // One format in view has the volume button, the others not: the brand of the highest
    // position comes first.
    const qint64 volumeBrand = addedBrands > 0 ? 500 + addedBrands - 1 : 1;
    // With 30 added brands the last one is 500 + 30 - 1 = 529 at position 129, the highest, so its
    // format 52901 is in view at the top. With none added, brand 1 is used, and its row is in view
    // anyway.
    auto &cana = fixture.format(volumeBrand, volumeBrand * 100 + 1);
    cana.isVolumeEditable = true;
    cana.minimumVolume = 20;
    cana.maximumVolume = 50;
    QVERIFY(fixture.choose(chosen));
    auto *screen = fixture.open();
    QWidget *window = screen->window();
    // The resize is skipped when the window already has the wanted width. After one, the events
    // are processed so that the layout has settled before positions are read.
    if (window->width() != windowWidth) {
        window->resize(windowWidth, window->height());
        QCoreApplication::processEvents();
    }
    // Without this check a change in row height could make the scroll bar rows of the table pass
    // while testing nothing of the kind.
    QCOMPARE(screen->priceTable->verticalScrollBar()->isVisible(), scrollBar);
    const auto rows = fixture.rows();
    QVERIFY(rows.size() >= 3);
    // Headings and cells have different parents, so their edges are compared in window
    // coordinates. The second number is left plus width, one past the last pixel: a widget at 10
    // that is 50 wide gives 10 and 60.
    const auto span = [window](const QWidget *widget) {
        const QPoint left = widget->mapTo(window, QPoint(0, 0));
        return qMakePair(left.x(), left.x() + widget->width());
    };
    int withVolume = 0;
    for (PriceSetterTableViewCell *row : rows) {
        withVolume += row->editVolumeButton->isVisibleTo(row) ? 1 : 0;
        // For the brand only the left edge has to match its heading; the label's width may differ.
        // The columns after it are compared at both edges.
        QCOMPARE(span(row->productBrandNameLabel).first, span(screen->orderByBrandButton).first);
        QCOMPARE(span(row->productTypeLabel), span(screen->orderByFormatButton));
        QCOMPARE(span(row->retailPrimaryPriceTextField), span(screen->orderByPrimaryPVPButton));
        QCOMPARE(span(row->retailSecondaryPriceTextField), span(screen->orderBySecondaryPVPButton));
        // The delete buttons have no heading, so the first row's button serves as the measure for
        // the others.
        QCOMPARE(span(row->deleteProductButton), span(rows.first()->deleteProductButton));
        // The last column ends where the view does, clear of the scroll bar.
        QVERIFY(span(row->deleteProductButton).second <= span(screen->priceTable->viewport()).second);
    }
    // Exactly one visible row must have the volume button. With none, or with all of them, the
    // loop would not have compared the two kinds of row.
    QCOMPARE(withVolume, 1);
}

void TestPriceSetterScreen::priceFileOpensInThePreview()
{
    auto *screen = fixture.open();
    // The sample's beer menu names a column of its own, not a price file.
    QVERIFY(!screen->groupPriceRecomended->isVisibleTo(screen));
    fixture.brochureType(BrochureType::beer).parameters->dtColumnFilePriceRecomended = QStringLiteral("archive_price");
    // The screen decides about the group when it opens, so the changed column name is followed by
    // a new opening.
    screen = fixture.open();
    QVERIFY(screen->groupPriceRecomended->isVisibleTo(screen));
    QTest::mouseClick(screen->priceFileButton, Qt::LeftButton);
    auto *preview = qobject_cast<WebPreviewViewController *>(screen->presentedViewController());
    QVERIFY(preview);
    // The address is checked for presence before the next comparison dereferences it.
    QVERIFY(preview->previewUrl());
    // Not cached yet: the document's own address while the copy downloads.
    QCOMPARE(preview->previewUrl()->path(), QStringLiteral("/images/tarifa_precios.png"));
}

// QTEST_MAIN creates the QApplication that widgets need. The class with Q_OBJECT is defined in
// this source file, so moc's output is included after it; without that the meta-object would be
// missing at link time.
QTEST_MAIN(TestPriceSetterScreen)
#include "tst_pricesetterscreen.moc"
