// A blackboard's own lines on the price step: the form with its length limits, editing
// and deleting a line, the progress against the format's limits, the no-beer veil and
// the brand highlight of a board with a featured brand.
#include "PriceSetterFixture.h"

#include "app/kit/RoundedUITextField.h"
#include "app/kit/SharedStyle.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "core/base/AppFormatter.h"
#include "core/base/JSONCoders.h"
#include "platform/ui/AppWindow.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QTest>

using Line = SaveBrochuresOrder::Menu::BlackboardProduct;

// Drives the real price step screen through clicks and typing, then checks what it shows and
// stores. A test first adjusts the catalogue or chooses beers, then calls openBoard, which writes
// the board into the shared order and opens the screen on it. From there fillForm and button
// clicks change the screen's own list of lines, while the fixture's alerts collect the messages.
// The order of these steps matters, because the tests set the catalogue and the selection before
// the screen opens. Lines reach the shared order through saveSelectionsToOrder, whereas a brand
// highlight is written as soon as the carousel scrolls.
class TestPriceSetterBlackboard : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function, and again before each data row, so changes a
    // test makes to the catalogue are followed by a new setUp.
    void init();
    void cleanup();

    void formLimitsNameAndFormatLength_data();
    void formLimitsNameAndFormatLength();
    void linesAreAddedEditedAndDeletedAfterConfirmation();
    void linesReachTheOrderWhenTheMenuSaves();
    void aLineTypedWithoutFormatIsSentWithAnEmptyOne();
    void roomUnderTheBoardFollowsTheCarousel_data();
    void roomUnderTheBoardFollowsTheCarousel();
    void progressFollowsTheFormatLimits_data();
    void progressFollowsTheFormatLimits();
    void boardWithoutBeerShowsNoHighlightNorReminder();
    void featuredBrandBoardHighlightsABrand();

private:
    // Opens a blackboard of format type `formatType` and format 1 with `lines`.
    BrochurePriceSetterViewController *openBoard(qint64 formatType, const QList<Line> &lines = {});
    void fillForm(const QString &name, const QString &format, const QString &price);

    // A single member serves the whole run, so init and cleanup have to renew its contents around
    // each test.
    PriceSetterFixture fixture;
};

void TestPriceSetterBlackboard::init()
{
    // A failed set-up returns from init here with the fixture's own reason, and Qt Test then does
    // not run the test function.
    QVERIFY2(fixture.setUp(BrochureType::chalkboard), qPrintable(fixture.failure));
    // These two limits are repeated in the labels and refusal messages that
    // formLimitsNameAndFormatLength expects, so change them together.
    fixture.catalogue().validations.blackboardProductNameLength = 30;
    fixture.catalogue().validations.blackboardFormatNameLength = 10;
}

// Qt Test also runs this after a failed test, so a failure in one row does not leave its screen
// set up for the next.
void TestPriceSetterBlackboard::cleanup()
{
    fixture.tearDown();
}

// Works by preparing the shared order and then opening the screen, so anything else the screen
// should find must be in place before this call. Calling it without lines gives a board with no
// lines of its own.
BrochurePriceSetterViewController *TestPriceSetterBlackboard::openBoard(qint64 formatType, const QList<Line> &lines)
{
    auto order = BrochureIntermediateData::shared();
    order->selectedFormatTypeIdentifier = formatType;
    order->selectedFormatIdentifier = 1;
    // Assigned even when the list is empty, which removes lines left in the order.
    order->blackboardProducts = lines;
    return fixture.open();
}

// The form must already be open, through either the add button or a line's edit button. That
// choice decides the outcome: after add the confirmation appends a line, after edit it replaces
// the line being edited. setText overwrites whatever an edit had loaded into the fields.
void TestPriceSetterBlackboard::fillForm(const QString &name, const QString &format, const QString &price)
{
    fixture.screen->newProductTextField->setText(name);
    fixture.screen->newFormatTextField->setText(format);
    fixture.screen->newPriceTextField->setText(price);
    QTest::mouseClick(fixture.screen->createNewBlackboardProductButton, Qt::LeftButton);
}

// An empty message stands for a line that is accepted; another text is the exact alert expected.
void TestPriceSetterBlackboard::formLimitsNameAndFormatLength_data()
{
    QTest::addColumn<int>("nameLength");
    QTest::addColumn<int>("formatLength");
    QTest::addColumn<QString>("message");
    // Both texts are exactly as long as allowed, which shows that the limits are inclusive: 30 of
    // 30 and 10 of 10 pass.
    QTest::newRow("both at their limits") << 30 << 10 << QString();
    QTest::newRow("name one too long") << 31 << 4
                                       << "La longitud del producto es superior a lo permitido. Actual: 31 Max: 30";
    // Two broken limits give a single alert, with the name's sentence first and a line break
    // between them.
    QTest::newRow("both too long") << 31 << 12
                                   << "La longitud del producto es superior a lo permitido. Actual: 31 Max: 30\n"
                                      "La longitud del formato es superior a lo permitido. Actual: 12 Max: 10";
    // Only the name is obligatory, as the asterisk in its label says. A format of 4 is within its
    // limit, so the missing name is the sole cause of the refusal.
    QTest::newRow("no name") << 0 << 4 << "Se han de informar todos los campos obligatorios *";
}

void TestPriceSetterBlackboard::formLimitsNameAndFormatLength()
{
    QFETCH(int, nameLength);
    QFETCH(int, formatLength);
    QFETCH(QString, message);
    auto *screen = openBoard(1);
    // The form belongs to boards with a list of their own, so format type 1 must allow one before
    // the rest of the test means anything.
    QVERIFY(screen->settings.isBlackboardProductListEnabled());
    QCOMPARE(screen->newProductLabel->text(), QStringLiteral("Producto*. Max: 30"));
    QCOMPARE(screen->newFormatLabel->text(), QStringLiteral("Formato. Max: 10"));
    // Drops alerts raised while opening, so the count of one further down can only come from the
    // form.
    fixture.alerts->clear();
    QTest::mouseClick(screen->addNewBlackboardProductButton, Qt::LeftButton);
    QVERIFY(screen->formAddNewBlackboardProductView->isVisibleTo(screen));
    // Accented letters count once each.
    fillForm(QString(nameLength, QChar(0x00E1)), QString(formatLength, QLatin1Char('v')), QStringLiteral("3,5"));
    // An accepted line closes the form without an alert. A refused one raises a single alert,
    // keeps the form open and stores nothing.
    if (message.isEmpty()) {
        QVERIFY(fixture.alerts->isEmpty());
        QVERIFY(!screen->formAddNewBlackboardProductView->isVisibleTo(screen));
        QCOMPARE(screen->blackboard->blackboardProducts->size(), 1);
        // The price was typed as "3,5", so this also checks that the comma is read as the decimal
        // separator.
        QCOMPARE(screen->blackboard->blackboardProducts->first().price, 3.5);
        return;
    }
    QCOMPARE(fixture.alerts->count(), 1);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Atención"));
    QCOMPARE(fixture.alerts->last().message(), message);
    QVERIFY(screen->formAddNewBlackboardProductView->isVisibleTo(screen));
    QVERIFY(screen->blackboard->blackboardProducts->isEmpty());
}

// Follows one board through its whole life: a line from the order, a second one added, the first
// edited, an edit abandoned, then a deletion refused and another confirmed. Each step relies on
// the list left by the step before.
void TestPriceSetterBlackboard::linesAreAddedEditedAndDeletedAfterConfirmation()
{
    auto *screen = openBoard(1, {Line{QStringLiteral("Vermut"), QStringLiteral("vaso"), 2.5}});
    QTest::mouseClick(screen->addNewBlackboardProductButton, Qt::LeftButton);
    fillForm(QStringLiteral("Agua"), QString(), QString());
    QCOMPARE(screen->blackboard->blackboardProducts->size(), 2);
    // The two blank fields are stored differently: an empty format stays as an empty text, while
    // an empty price becomes no value at all.
    QCOMPARE(screen->blackboard->blackboardProducts->at(1).format, std::optional<QString>(QString()));
    QCOMPARE(screen->blackboard->blackboardProducts->at(1).price, std::nullopt);
    QCOMPARE(screen->blackboardProductCountLabel->text(), QStringLiteral("(2)"));

    // Looks the cell up again at each use, so no check depends on a cell pointer kept across an
    // edit or a deletion. The index is section 0 and then the line.
    auto cell = [screen](int line) {
        return qobject_cast<BlackboardProductTableViewCell *>(screen->blackboardProductTable->cellForRowAt({0, line}));
    };
    // The expected text comes from the formatter the application shares, so the check does not fix
    // a currency format of its own.
    QCOMPARE(cell(0)->priceLabel->text(), AppFormatter::shared().currencyFormatter.string(2.5));
    // A line without a price shows a blank, not a zero amount.
    QCOMPARE(cell(1)->priceLabel->text(), QString());

    // Editing shows the price as a plain number and replaces the line.
    QTest::mouseClick(cell(0)->editProductButton, Qt::LeftButton);
    QCOMPARE(screen->newProductTextField->text(), QStringLiteral("Vermut"));
    // The field holds 2.5 as "2,5" without a currency sign, the same form of text that the price
    // field accepts when typed.
    QCOMPARE(screen->newPriceTextField->text(), QStringLiteral("2,5"));
    fillForm(QStringLiteral("Vermut rojo"), QStringLiteral("vaso"), QStringLiteral("3"));
    // The size stays at 2 because confirming an edit replaces the line where it stands; appending
    // would have made it 3.
    QCOMPARE(screen->blackboard->blackboardProducts->size(), 2);
    QCOMPARE(screen->blackboard->blackboardProducts->first().name, QStringLiteral("Vermut rojo"));
    QCOMPARE(screen->blackboard->blackboardProducts->first().price, 3.0);
    // Editing a line without price leaves the price field empty.
    QTest::mouseClick(cell(1)->editProductButton, Qt::LeftButton);
    QCOMPARE(screen->newPriceTextField->text(), QString());
    // Closing the form abandons the edit, so "Agua" is still the second line when its deletion is
    // asked for below.
    QTest::mouseClick(screen->closeFormNewBlackboardButton, Qt::LeftButton);

    fixture.alerts->clear();
    QTest::mouseClick(cell(0)->deleteProductButton, Qt::LeftButton);
    // The question joins name and format with a dash, using the values from the edit just
    // confirmed.
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("¿Desea borrar Vermut rojo - vaso?"));
    QVERIFY(fixture.alerts->tap(QStringLiteral("No")));
    QCOMPARE(screen->blackboard->blackboardProducts->size(), 2);
    QTest::mouseClick(cell(1)->deleteProductButton, Qt::LeftButton);
    // With an empty format the dash is dropped as well, leaving the name alone.
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("¿Desea borrar Agua?"));
    // Only the confirming answer removes the line; after "No" above the list still had two.
    QVERIFY(fixture.alerts->tap(QStringLiteral("Sí")));
    QCOMPARE(screen->blackboard->blackboardProducts->size(), 1);
    QCOMPARE(screen->blackboardProductCountLabel->text(), QStringLiteral("(1)"));
}

// The screen sorts its own copy of the lines, and the order sees the result only after
// saveSelectionsToOrder. The lines start as "b", "a", so one ascending sort by name visibly swaps
// them.
void TestPriceSetterBlackboard::linesReachTheOrderWhenTheMenuSaves()
{
    auto *screen = openBoard(1, {Line{QStringLiteral("b"), std::nullopt, 1.0}, Line{QStringLiteral("a"), std::nullopt, 2.0}});
    QTest::mouseClick(screen->headerProductBlackboadBtn, Qt::LeftButton);
    // The header just used shows its direction, while the price header shows the icon for no
    // active sort.
    QCOMPARE(screen->headerProductBlackboadBtn->property("imageName").toString(), QStringLiteral("sort_ascendant"));
    QCOMPARE(screen->headerPriceBlackboadBtn->property("imageName").toString(), QStringLiteral("sort_both"));
    // Nothing reaches the order before the menu asks.
    QCOMPARE(BrochureIntermediateData::shared()->blackboardProducts.first().name, QStringLiteral("b"));
    screen->saveSelectionsToOrder();
    const auto lines = BrochureIntermediateData::shared()->blackboardProducts;
    QCOMPARE(lines.size(), 2);
    // The saved lines keep the sequence shown on screen, so sorting the table also changes what
    // the order holds.
    QCOMPARE(lines.first().name, QStringLiteral("a"));
}

// Types with real key events instead of setText, so the format field is never written to. The line
// is then followed into the JSON of the request.
void TestPriceSetterBlackboard::aLineTypedWithoutFormatIsSentWithAnEmptyOne()
{
    auto *screen = openBoard(1);
    QTest::mouseClick(screen->addNewBlackboardProductButton, Qt::LeftButton);
    // Keyboard focus needs an active window; without one QApplication::focusWidget() may be null
    // and the Tab below would have no target.
    QApplication::setActiveWindow(fixture.window.get());
    QTest::mouseClick(screen->newProductTextField, Qt::LeftButton);
    QTest::keyClicks(screen->newProductTextField, QStringLiteral("Agua"));
    // The format field is passed over; the price is typed.
    QTest::keyClick(screen->newProductTextField, Qt::Key_Tab);
    // Sent to whichever widget the first Tab reached, so the walk follows the form's real tab
    // order. Two Tabs lead from name to price.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), screen->newPriceTextField.data());
    QTest::keyClicks(screen->newPriceTextField, QStringLiteral("1,5"));
    QTest::mouseClick(screen->createNewBlackboardProductButton, Qt::LeftButton);
    QVERIFY(!screen->formAddNewBlackboardProductView->isVisibleTo(screen));
    QCOMPARE(screen->blackboard->blackboardProducts->size(), 1);

    // The menu takes the lines into the order before it leaves the step; the request
    // carries the line with the format as it was typed: empty.
    screen->saveSelectionsToOrder();
    const auto request = BrochureIntermediateData::shared()->makeSaveBrochuresOrder(OrderRequestType::saveCloud, false);
    // Stops the test before the request is dereferenced; the check on the body below does the same
    // for the JSON.
    QVERIFY(request);
    const auto body = encodeJSON(*request);
    QVERIFY(body);
    const QJsonArray lines =
        QJsonDocument::fromJson(*body).object().value("menu").toObject().value("blackboard_products").toArray();
    QCOMPARE(lines.size(), 1);
    // Compares the whole object, so a missing format key, a null or an extra key would fail. The
    // typed "1,5" arrives as the number 1.5.
    QCOMPARE(lines.first().toObject(), (QJsonObject{{"name", "Agua"}, {"format", ""}, {"price", 1.5}}));
    // The question before deleting it names no format.
    fixture.alerts->clear();
    auto *cell = qobject_cast<BlackboardProductTableViewCell *>(screen->blackboardProductTable->cellForRowAt({0, 0}));
    QVERIFY(cell);
    QCOMPARE(cell->formatLabel->text(), QString());
    QTest::mouseClick(cell->deleteProductButton, Qt::LeftButton);
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("¿Desea borrar Agua?"));
}

void TestPriceSetterBlackboard::roomUnderTheBoardFollowsTheCarousel_data()
{
    QTest::addColumn<bool>("brandsToHighlight");
    QTest::addColumn<int>("room");
    QTest::newRow("carousel showing the brands") << true << 85;
    QTest::newRow("no brand to highlight, no carousel") << false << 0;
}

// Beers are chosen only in the first row. In the other nothing can be highlighted, so the carousel
// hides and its 85 of room goes with it.
void TestPriceSetterBlackboard::roomUnderTheBoardFollowsTheCarousel()
{
    // Format type 2 highlights a brand and has no lines of its own.
    QFETCH(bool, brandsToHighlight);
    QFETCH(int, room);
    if (brandsToHighlight)
        QVERIFY(fixture.choose({{1, 101}, {2, 201}}));
    auto *screen = openBoard(2);
    // isHidden reads the widget's own hidden flag, so the result does not depend on whether its
    // parents are on screen.
    QCOMPARE(screen->productsHighlightableCarousel->isHidden(), !brandsToHighlight);
    QCOMPARE(screen->blackBoardBottomPadding, room);
    // The first check covers the computed value, this one that it was really applied to the
    // layout's bottom margin.
    QCOMPARE(screen->blackboardProductStackView->layout()->contentsMargins().bottom(), room);
}

// Progress is the number of lines divided by the maximum, so 3 of 10 gives 0.3. Both limits count
// as inside.
void TestPriceSetterBlackboard::progressFollowsTheFormatLimits_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("lines");
    QTest::addColumn<float>("progress");
    QTest::addColumn<bool>("inside");
    QTest::newRow("below") << 3 << 10 << 2 << 0.2f << false;
    QTest::newRow("at the minimum") << 3 << 10 << 3 << 0.3f << true;
    QTest::newRow("half") << 3 << 10 << 5 << 0.5f << true;
    QTest::newRow("at the maximum") << 3 << 10 << 10 << 1.0f << true;
    // The ratio is not capped: 11 of 10 gives 1.1, and the tint turns red.
    QTest::newRow("above") << 3 << 10 << 11 << 1.1f << false;
    // With a maximum of 0 there is nothing to divide by. No lines gives 0.0 and counts as inside;
    // a single line gives 1.0 and counts as outside.
    QTest::newRow("no products allowed, none") << 0 << 0 << 0 << 0.0f << true;
    QTest::newRow("no products allowed, one") << 0 << 0 << 1 << 1.0f << false;
}

void TestPriceSetterBlackboard::progressFollowsTheFormatLimits()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, lines);
    QFETCH(float, progress);
    QFETCH(bool, inside);
    // A reference into the fixture's catalogue, so the limits are changed in place and have to be
    // set before the board opens.
    auto &format = fixture.catalogue().brochures->blackboardFormats.first();
    format.numberProductMin = minimum;
    format.numberProductMax = maximum;
    QList<Line> board;
    // One beer row and the rest as the board's own lines.
    QVERIFY(fixture.choose({{1, 101}}));
    // Starts at 1 because the chosen beer already fills one row: for 10 lines the loop adds 9. For
    // 0 or 1 it adds none.
    for (int index = 1; index < lines; ++index)
        board.append(Line{QStringLiteral("línea %1").arg(index), std::nullopt, std::nullopt});
    // Takes the beer out again, since the empty board must not count it.
    if (lines == 0)
        QVERIFY(BrochureIntermediateData::shared()->selectProduct(false, 101, 1));
    auto *screen = openBoard(1, board);
    QCOMPARE(screen->progressBarCurrentLabel->text(), QString::number(lines));
    QCOMPARE(screen->progressBarMinLabel->text(), QString::number(minimum));
    QCOMPARE(screen->progressBarMaxLabel->text(), QString::number(maximum));
    // QCOMPARE compares floats with a tolerance, so a ratio such as 0.3 need not match to the last
    // bit.
    QCOMPARE(screen->blackboard->blackboardProgress, progress);
    QCOMPARE(screen->blackboard->blackboardProgressTint, inside ? SharedStyle::highlightGreen() : QColor(Qt::red));
    QCOMPARE(screen->progressBarInfoLabel->text(), QStringLiteral("Porcentaje mínimo de cerveza 30%"));
}

// A beer is chosen even though the format type takes none, so the missing highlight comes from the
// board's type and not from an empty selection.
void TestPriceSetterBlackboard::boardWithoutBeerShowsNoHighlightNorReminder()
{
    fixture.catalogue().brochures->blackboardFormatTypes.first().withBeer = false;
    QVERIFY(fixture.choose({{1, 101}}));
    // Choosing may leave alerts behind; clearing them makes the later check speak only of opening
    // the screen.
    fixture.alerts->clear();
    auto *screen = openBoard(1);
    QVERIFY(screen->veloWithoutBeerView->isVisibleTo(screen));
    QVERIFY(!screen->settings.showMessage);
    QVERIFY(fixture.alerts->isEmpty());
    QCOMPARE(BrochureIntermediateData::shared()->isProductHighlighted(101, 1), false);
}

// Scrolling the carousel writes the highlighted brand straight into the order, and a screen opened
// later starts from it. Item 0 stands for no brand.
void TestPriceSetterBlackboard::featuredBrandBoardHighlightsABrand()
{
    // Format type 2 has a featured brand and no list of its own.
    QVERIFY(fixture.choose({{1, 101}, {2, 201}}));
    auto order = BrochureIntermediateData::shared();
    auto *screen = openBoard(2);
    QCOMPARE(screen->settings.typeFeature, BrochurePriceSetterViewController::FeatureType::brand);
    QVERIFY(!screen->settings.isBlackboardProductListEnabled());
    QCOMPARE(screen->informationCarouselLabel->text(), QStringLiteral("Seleccione la marca que desee destacar"));
    // Two brands are chosen, and the item for no highlight makes the third.
    QCOMPARE(screen->productsHighlightableCarousel->numberOfItems(), 3);
    QCOMPARE(screen->brandAndProductHighlightedLabel->text(), QStringLiteral("Sin marca destacada"));
    // Brands highest position first: item 1 is the Tostada.
    screen->productsHighlightableCarousel->scrollToItemAtIndex(1);
    QCOMPARE(order->highlightedBrand, 2);
    QCOMPARE(screen->brandAndProductHighlightedLabel->text(), QStringLiteral("Velmo Tostada"));
    // Opens the step again on the same order, which must put the carousel back on the brand chosen
    // before. The later steps use this new screen.
    screen = fixture.open();
    QCOMPARE(screen->productsHighlightableCarousel->currentItemIndex(), 1);
    QCOMPARE(order->highlightedBrand, 2);
    screen->productsHighlightableCarousel->scrollToItemAtIndex(0);
    // Returning to item 0 removes the highlight, leaving no value instead of a brand number.
    QCOMPARE(order->highlightedBrand, std::nullopt);
}

// The screen is made of widgets, so this test needs the application object that QTEST_MAIN
// creates.
QTEST_MAIN(TestPriceSetterBlackboard)
#include "tst_pricesetterblackboard.moc"
