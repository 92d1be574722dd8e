/*
 * Opens the pennant order screen and the pennant brand screen in a real window, acts on them with
 * clicks, keys, drags and carousel scrolls, and checks what ends up in the shared
 * BrochureIntermediateData. A test first adjusts the session catalogue and the order, then calls
 * open(), because these checks concern what a screen reads when it is shown. Later steps often
 * open the screen a second time to prove that a choice was kept in the order and not merely in the
 * widgets. The fixture is set up before and torn down after each test, so product and style
 * choices do not carry over.
 */
#include "../../flow/menu/FlowTestFixture.h"

#include "app/kit/SharedStyle.h"
#include "brochure/content/pennants/BrochureOrderPennantViewController.h"
#include "brochure/content/pennants/PennantBrandViewController.h"
#include "brochure/content/style/BrochureImagePreviewViewController.h"
#include "brochure/content/style/ContentViews.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "session/AppSingleton.h"
#include "platform/ui/AppWindow.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QApplication>
#include <QLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {
// Returns a reference into the session's catalogue, not a copy: what a test appends or changes
// here is what the next opened screen works with. It dereferences the session data directly, so
// call it only after the fixture has been set up.
Brochures &catalogueBrochures()
{
    return *AppSingleton::shared().applicationInformation->brochures;
}

// Hands out the catalogue's own parameters, so assigning through the result changes the brochure
// type itself. The type must already have parameters, and an unknown type ends the whole run
// through qFatal.
Brochures::Type::Parameters &parameters(BrochureType type)
{
    for (auto &candidate : catalogueBrochures().types)
        if (candidate.id == type)
            return *candidate.parameters;
    qFatal("no such type");
}

// Another pennant style, a copy of the sample's one (5, position 1).
void addPennantStyle(qint64 id, qint64 position)
{
    for (const auto &style : catalogueBrochures().styles) {
        if (style.id == 5) {
            // The copy has to be complete before the append, since growing the list may move its
            // elements and leave `style` dangling. Only the front picture gets a key of its own
            // (id 40 gives h-pennant-front-40); the other fields stay those of style 5.
            Brochures::Style copy = style;
            copy.id = id;
            copy.position = position;
            copy.firstImage.cacheKey = QStringLiteral("h-pennant-front-%1").arg(id);
            catalogueBrochures().styles.append(copy);
            // Leaving at once is required: the append may have invalidated the iterators of this
            // loop.
            return;
        }
    }
    qFatal("no pennant style");
}

// Flattens the order's pennant list to (position, product) pairs that QCOMPARE can check as a
// whole, order included. A missing value becomes -1, so it shows up as a mismatch and is not
// mistaken for a real id.
QList<QPair<qint64, qint64>> pennantEntries()
{
    QList<QPair<qint64, qint64>> entries;
    for (const auto &entry : BrochureIntermediateData::shared()->productPennant)
        entries.append({entry.position.value_or(-1), entry.product.value_or(-1)});
    return entries;
}

// A view without an opacity effect counts as fully opaque, so callers can expect 1.0 whether the
// screen removes the effect or sets it to full.
qreal alphaOf(QWidget *view)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}
}

class TestBrochurePennants : public QObject {
    Q_OBJECT

    FlowTestFixture fixture;
    // Keeps the shown screen alive between open() and the end of the test; replaced by each open()
    // and emptied in cleanup().
    std::unique_ptr<AppWindow> window;

    // Destroys the previous window before the new screen is constructed, so two screens do not
    // work on the shared order at the same time. Widget pointers taken from an earlier screen are
    // not to be used afterwards; callers reassign `screen` from the result. The short wait runs
    // the event loop so that work queued by the showing can finish.
    template <class Screen>
    Screen *open()
    {
        window.reset();
        auto *screen = new Screen;
        window = FlowTestFixture::showInWindow(screen);
        QTest::qWait(20);
        return screen;
    }

    // The spy is created before the scroll so that the signal cannot be missed. On a timeout
    // QVERIFY marks the test as failed but returns only from this helper, so the caller's
    // following lines still run.
    static void restOn(CarouselView *carousel, int index)
    {
        QSignalSpy rest(carousel, &CarouselView::cameToRest);
        carousel->scrollToItemAtIndex(index, true);
        QVERIFY(rest.wait(2000));
    }

    std::shared_ptr<BrochureIntermediateData> order() { return BrochureIntermediateData::shared(); }

private slots:
    // Qt Test runs this before every test function and every data row; when it fails, that test
    // function is skipped and the fixture's reason is printed.
    void init() { QVERIFY2(fixture.setUp(BrochureType::beer), qPrintable(fixture.failure)); }
    void cleanup()
    {
        // The screen goes first, while the session and order it works on are still in place.
        window.reset();
        fixture.tearDown();
    }

    void placesFallBackToTheLastProduct()
    {
        // Brands 2 and 1 with formats shown on pennants (x01, x02) and one that is not (x03).
        QVERIFY(order()->selectProduct(true, 201, 2));
        QVERIFY(order()->selectProduct(true, 101, 1));
        QVERIFY(order()->selectProduct(true, 102, 1));
        QVERIFY(order()->selectProduct(true, 103, 1));
        auto *screen = open<BrochureOrderPennantViewController>();
        // All four chosen products are counted here, 103 included; the narrower
        // showInPennantProducts checked next leaves 103 out.
        QCOMPARE(screen->productsPerBrandsSelected->size(), 4);
        QList<qint64> offered;
        for (const auto &entry : *screen->showInPennantProducts)
            offered.append(entry.productIdentifier);
        // By brand position: brand 1 before brand 2.
        QCOMPARE(offered, (QList<qint64>{101, 102, 201}));
        // Place n takes the nth offered product, and places beyond the end repeat the last one:
        // with three offered, places 1 to 3 get 101, 102 and 201, and places 4 to 8 get 201 again.
        QCOMPARE(pennantEntries(), (QList<QPair<qint64, qint64>>{
                                       {1, 101}, {2, 102}, {3, 201}, {4, 201}, {5, 201}, {6, 201}, {7, 201}, {8, 201}}));
        QCOMPARE(screen->product05Picker->selectedRowInComponent(0), 2);
        // The showing saved the order to its working file first.
        QVERIFY(FlowTestFixture::temporalBrochureExists());

        // A choice is written at once; shown again, it comes back and a product that is no
        // longer offered falls back to its place's own row.
        screen->product04Picker->pickRow(0, 0);
        // Puts 201 (row 2) in place 2, so that the deselection below takes away a product that was
        // chosen by hand.
        screen->product02Picker->pickRow(2, 0);
        QCOMPARE(pennantEntries().at(3), (QPair<qint64, qint64>(4, 101)));
        QVERIFY(order()->selectProduct(false, 201, 2));
        screen = open<BrochureOrderPennantViewController>();
        // With 101 and 102 left, place 2 loses 201 and returns to its own row 1, which is 102.
        // Place 3 would want row 2, which no longer exists, so it gets the last product, as do
        // places 5 to 8. Place 4 keeps 101 because that product is still offered.
        QCOMPARE(pennantEntries(), (QList<QPair<qint64, qint64>>{
                                       {1, 101}, {2, 102}, {3, 102}, {4, 101}, {5, 102}, {6, 102}, {7, 102}, {8, 102}}));
        QCOMPARE(screen->product04Picker->selectedRowInComponent(0), 0);
    }

    void eachPlaceRowShowsOnePictureBesideItsNames()
    {
        QVERIFY(order()->selectProduct(true, 201, 2));
        QVERIFY(order()->selectProduct(true, 101, 1));
        QVERIFY(order()->selectProduct(true, 102, 1));
        auto *screen = open<BrochureOrderPennantViewController>();
        screen->withPennantSwitch->click();
        QApplication::processEvents();
        PickerView *picker = screen->product03Picker;
        QCOMPARE(picker->numberOfRowsInComponent(0), 3);
        // Starts as a null rectangle, which intersects nothing, so the overlap check passes for
        // row 0 without a special case.
        QRect previousRow;
        for (int row = 0; row < 3; ++row) {
            QWidget *view = picker->viewForRow(row, 0);
            QVERIFY(view && view->isVisible());
            const QList<QWidget *> pictures = view->findChildren<QWidget *>(QStringLiteral("productImage"));
            QCOMPARE(pictures.size(), 1);
            auto *brand = view->findChild<QLabel *>(QStringLiteral("brandNameLabel"));
            auto *format = view->findChild<QLabel *>(QStringLiteral("productNameLabel"));
            QVERIFY(brand && format);
            QCOMPARE(brand->text(), screen->showInPennantProducts->at(row).brandName);
            QCOMPARE(format->text(), screen->showInPennantProducts->at(row).productName);
            // The picture, then the names to its right, all inside the row.
            const QRect picture = pictures.first()->geometry();
            // geometry() is relative to the parent widget, so these comparisons rely on the
            // picture and both labels sharing the row view as parent. QRect::right() is the last
            // pixel inside, hence the strict comparison: a label may start on the very next pixel.
            QVERIFY2(picture.right() < brand->geometry().left(), qPrintable(QStringLiteral("row %1").arg(row)));
            QVERIFY(picture.right() < format->geometry().left());
            // For whole pixels this means bottom <= top, so the labels may share one pixel line: a
            // brand label ending at 19 passes with a format label starting at 19, but not at 18.
            QVERIFY(brand->geometry().bottom() < format->geometry().top() + 1);
            QVERIFY(view->rect().contains(picture));
            QVERIFY(view->rect().contains(format->geometry()));
            // Rows follow one another without overlapping.
            const QRect inList(view->mapTo(picker, QPoint(0, 0)), view->size());
            QVERIFY(!previousRow.intersects(inList));
            previousRow = inList;
        }
    }

    void placesChosenByKeysOrDragAreTheOnesKept()
    {
        // What a place's picker shows after the person moves it (arrow keys, typing a
        // title, press-drag-release) is the product its place keeps.
        QVERIFY(order()->selectProduct(true, 201, 2));
        QVERIFY(order()->selectProduct(true, 101, 1));
        QVERIFY(order()->selectProduct(true, 102, 1));
        auto *screen = open<BrochureOrderPennantViewController>();
        // Pennants on first: until then nothing of the screen reacts.
        screen->withPennantSwitch->click();
        QVERIFY(order()->withPennant);
        const QList<qint64> offered{101, 102, 201};
        QListWidget *fourth = screen->product04Picker->column(0);
        QVERIFY(fourth);
        QCOMPARE(fourth->count(), 3);
        fourth->setFocus(Qt::TabFocusReason);
        // Place 4 starts on row 2, the fallback to the last of three products. Up moves it to row
        // 1 (102), and Home then moves it to row 0 (101).
        QTest::keyClick(fourth, Qt::Key_Up);
        QCOMPARE(pennantEntries().at(3), (QPair<qint64, qint64>(4, offered.at(fourth->currentRow()))));
        QCOMPARE(pennantEntries().at(3).second, qint64(102));
        QTest::keyClick(fourth, Qt::Key_Home);
        QCOMPARE(pennantEntries().at(3).second, qint64(101));

        QListWidget *second = screen->product02Picker->column(0);
        // visualItemRect() gives viewport coordinates, which is why the mouse events below go to
        // the viewport and not to the list itself.
        const auto centre = [second](int row) { return second->visualItemRect(second->item(row)).center(); };
        // Place 2 starts on row 1. The press lands on row 0 and the drag passes row 1 before the
        // release on row 2, so a screen that kept the pressed row would store 101 instead of 201.
        QTest::mousePress(second->viewport(), Qt::LeftButton, {}, centre(0));
        QTest::mouseMove(second->viewport(), centre(1));
        QTest::mouseMove(second->viewport(), centre(2));
        QTest::mouseRelease(second->viewport(), Qt::LeftButton, {}, centre(2));
        QCOMPARE(screen->product02Picker->selectedRowInComponent(0), 2);
        QCOMPARE(pennantEntries().at(1), (QPair<qint64, qint64>(2, 201)));

        // Shown again, each place shows what it keeps.
        screen = open<BrochureOrderPennantViewController>();
        QCOMPARE(screen->product04Picker->selectedRowInComponent(0), 0);
        QCOMPARE(screen->product02Picker->selectedRowInComponent(0), 2);
    }

    // With nothing to offer, the picker has no rows and the stored list must come through
    // untouched: the single entry stays single, and is neither cleared nor extended to eight
    // places.
    void withoutProductsThePlacesKeepTheOrder()
    {
        SaveBrochuresOrder::Menu::ProductPennant kept;
        kept.product = 101;
        kept.position = 1;
        order()->productPennant = {kept};
        // A brand without any format shown on pennants.
        QVERIFY(order()->selectProduct(true, 103, 1));
        auto *screen = open<BrochureOrderPennantViewController>();
        QCOMPARE(screen->product01Picker->numberOfRowsInComponent(0), 0);
        QCOMPARE(pennantEntries(), (QList<QPair<qint64, qint64>>{{1, 101}}));
    }

    // The expected lock holds only when beer is shown without prices and prices are not required;
    // either condition alone leaves the pennant price switch free.
    void switchesDimAndLock_data()
    {
        QTest::addColumn<bool>("required");
        QTest::addColumn<bool>("beerWithoutPrice");
        QTest::addColumn<bool>("locked");
        QTest::newRow("prices required") << true << true << false;
        QTest::newRow("beer with prices") << false << false << false;
        QTest::newRow("beer without prices, not required") << false << true << true;
    }
    void switchesDimAndLock()
    {
        QFETCH(bool, required);
        QFETCH(bool, beerWithoutPrice);
        QFETCH(bool, locked);
        // Both inputs are set before the screen opens, since the lock is checked right after the
        // showing, without any click.
        parameters(BrochureType::beer).requiredPriceBeer = required;
        order()->withoutPriceBeer = beerWithoutPrice;
        QVERIFY(order()->selectProduct(true, 101, 1));
        auto *screen = open<BrochureOrderPennantViewController>();
        // When locked, the showing itself has already written the value into the order and checked
        // the switch, even though pennants are still off.
        QCOMPARE(order()->withoutPricePennant, locked);
        QCOMPARE(screen->withoutPricePennantSwitch->isChecked(), locked);
        QVERIFY(!screen->withPennantSwitch->isChecked());
        // Off: every option dimmed, nothing reacts, the carousel does not scroll.
        QCOMPARE(alphaOf(screen->withoutPricePennantSwitch), 0.5);
        QVERIFY(!screen->withoutPricePennantSwitch->isEnabled());
        QCOMPARE(alphaOf(screen->product01Picker->parentWidget()), 0.5);
        QVERIFY(!screen->detailedCarousel->isScrollEnabled());

        screen->withPennantSwitch->click();
        QVERIFY(order()->withPennant);
        QCOMPARE(alphaOf(screen->product01Picker->parentWidget()), 1.0);
        QVERIFY(screen->product01Picker->parentWidget()->isEnabled());
        QVERIFY(screen->detailedCarousel->isScrollEnabled());
        // Turning pennants on frees the other options but must not lift the lock: a locked price
        // switch stays disabled and at half opacity.
        QCOMPARE(screen->withoutPricePennantSwitch->isEnabled(), !locked);
        QCOMPARE(alphaOf(screen->withoutPricePennantSwitch), locked ? 0.5 : 1.0);
        if (!locked) {
            screen->withoutPricePennantSwitch->click();
            QVERIFY(order()->withoutPricePennant);
        }
        screen->withPennantSwitch->click();
        QVERIFY(!order()->withPennant);
        QVERIFY(!screen->detailedCarousel->isScrollEnabled());
    }

    void styleCarouselStoresOnRestFlipsAndZooms()
    {
        // Positions only sort the styles; they are not carousel indexes. Style 41 (position 0),
        // style 5 (1) and style 40 (3) end up at indexes 0, 1 and 2.
        addPennantStyle(40, 3);
        addPennantStyle(41, 0);
        order()->withPennant = true;
        auto *screen = open<BrochureOrderPennantViewController>();
        QCOMPARE(screen->detailedCarousel->numberOfItems(), 3);
        QCOMPARE(screen->brochureStyles->first().id, 41);
        QCOMPARE(screen->selectedAndTotalNumberOfStylesLabel->text(), QStringLiteral("1/3"));
        // The label already reads 1/3, yet nothing is stored: showing the first style does not
        // count as choosing it.
        QVERIFY(!order()->selectedStylePennant());

        restOn(screen->detailedCarousel, 2);
        QCOMPARE(order()->selectedStylePennant(), std::optional<qint64>(40));
        QCOMPARE(screen->selectedAndTotalNumberOfStylesLabel->text(), QStringLiteral("3/3"));
        // Resting on the first style stores it too.
        restOn(screen->detailedCarousel, 0);
        QCOMPARE(order()->selectedStylePennant(), std::optional<qint64>(41));
        // A plain scroll stores nothing.
        screen->detailedCarousel->scrollToItemAtIndex(1, false);
        QCOMPARE(order()->selectedStylePennant(), std::optional<qint64>(41));

        // Turned over and zoomed: the back; back again on the item the front.
        auto *item = screen->detailedCarousel->itemViewAtIndex(1);
        // Looked up once and read again after the carousel has moved away and back, so the check
        // relies on the carousel keeping this item's view.
        auto *image = item->findChild<FittedPictureLabel *>();
        QTest::mouseClick(screen->flipStyleButton.data(), Qt::LeftButton);
        // Index 1 is the sample's own style 5, so the back picture carries its key and not one
        // made by addPennantStyle().
        QCOMPARE(ContentViews::requestedImageKey(image), QStringLiteral("h-estilo_5_f2"));
        QTest::mouseClick(screen->zoomStyleButton.data(), Qt::LeftButton);
        auto *preview = qobject_cast<BrochureImagePreviewViewController *>(screen->presentedViewController());
        QVERIFY(preview);
        QCOMPARE(preview->imageToShow->cacheKey, QStringLiteral("h-estilo_5_f2"));
        preview->dismissAction();
        QTRY_VERIFY(!screen->presentedViewController());
        screen->miniatureCollection->selectItem({0, 0});
        screen->detailedCarousel->scrollToItemAtIndex(1, false);
        QCOMPARE(ContentViews::requestedImageKey(image), QStringLiteral("h-estilo_5_f1"));

        // Shown again, the carousel stands on the stored style.
        screen = open<BrochureOrderPennantViewController>();
        // The carousel was last left at index 1 by a plain scroll; it reopens at index 0 because
        // the stored style is 41.
        QCOMPARE(screen->detailedCarousel->currentItemIndex(), 0);
        order()->selectedStylePennantIdentifier = 40;
        screen = open<BrochureOrderPennantViewController>();
        QCOMPARE(screen->detailedCarousel->currentItemIndex(), 2);
    }

    void pennantBrandOfferedOnlyForChosenBrands()
    {
        // Pennant brand 1 belongs to brand 1; add one for brands 2 and 9.
        Brochures::PennantBrand shared = catalogueBrochures().pennantBrands.first();
        shared.id = 7;
        shared.position = 0;
        shared.name = QStringLiteral("Banderín compartido");
        shared.helpText = QStringLiteral("Para dos marcas");
        shared.imageThumb.cacheKey = QStringLiteral("h-shared-thumb");
        shared.imageSample.cacheKey = QStringLiteral("h-shared-sample");
        // Brand 9 is not selected anywhere in this test, so the pennant brand being offered later
        // shows that one chosen brand out of its list is enough.
        shared.brands = {9, 2};
        catalogueBrochures().pennantBrands.append(shared);
        const int all = int(catalogueBrochures().pennantBrands.size());

        // No brand chosen: only the without-pennant item, every logo framed red.
        auto *screen = open<PennantBrandViewController>();
        // Item 0 stands for no pennant and is present in every case, so the carousel holds one
        // item more than there are offered pennant brands.
        QCOMPARE(screen->detailedCarousel->numberOfItems(), 1);
        QCOMPARE(screen->infoOpacity(), 0.0);
        QCOMPARE(screen->brandLogosCollection->numberOfItemsInSection(0), all);
        for (int index = 0; index < all; ++index) {
            auto *cell = qobject_cast<PennantLogoCell *>(screen->brandLogosCollection->cellForItemAt({0, index}));
            QCOMPARE(cell->borderColor(), QColor(0xFF, 0x4A, 0x4A));
        }
        // Zooming on the without-pennant item opens the preview without a picture.
        screen->zoomStyleButtonAction();
        auto *preview = qobject_cast<BrochureImagePreviewViewController *>(screen->presentedViewController());
        QVERIFY(preview);
        QVERIFY(!preview->imageToShow);
        preview->dismissAction();
        QTRY_VERIFY(!screen->presentedViewController());

        QVERIFY(order()->selectProduct(true, 201, 2));
        QVERIFY(order()->selectProduct(true, 101, 1));
        screen = open<PennantBrandViewController>();
        // Pennant brands 7 (brand 2), 1 (brand 1) and 2 (brands 2 and 3), by position.
        QCOMPARE(screen->detailedCarousel->numberOfItems(), 4);
        // The filter holds only offered pennant brands, without the extra item, so its index is
        // one lower than the carousel's: filter entry 0 is carousel item 1.
        QCOMPARE(screen->pennantStylesFilter->first().id, 7);
        // The strip: every pennant brand by position, green when offered.
        auto *first = qobject_cast<PennantLogoCell *>(screen->brandLogosCollection->cellForItemAt({0, 0}));
        QCOMPARE(first->borderColor(), SharedStyle::highlightGreen());
        // imageBrand was not changed on the copy, while the thumb and sample keys were, so this
        // shows which of the pictures the strip asks for.
        QCOMPARE(ContentViews::requestedImageKey(first->logoImage), shared.imageBrand.cacheKey);

        restOn(screen->detailedCarousel, 1);
        QCOMPARE(order()->selectedPennantBrand(), std::optional<qint64>(7));
        // The count leaves out the without-pennant item: carousel item 1 reads 1/3, and item 2
        // reads 2/3.
        QCOMPARE(screen->selectedAndTotalNumberOfStylesLabel->text(), QStringLiteral("1/3"));
        QCOMPARE(screen->infoPennantBrandLabel->text(), QStringLiteral("Banderín compartido"));
        QCOMPARE(screen->helpTextPennantLabel->text(), QStringLiteral("Para dos marcas"));
        QCOMPARE(screen->infoOpacity(), 1.0);
        QTest::mouseClick(screen->flipStyleButton.data(), Qt::LeftButton);
        QCOMPARE(ContentViews::requestedImageKey(screen->detailedCarousel->itemViewAtIndex(1)),
                 QStringLiteral("h-shared-sample"));

        // Item 0 clears the choice and hides the information.
        restOn(screen->detailedCarousel, 0);
        QVERIFY(!order()->selectedPennantBrand());
        QCOMPARE(screen->infoOpacity(), 0.0);
        // The information is hidden by opacity alone; the label keeps the text of the last pennant
        // brand, so the text says nothing about the current choice.
        QCOMPARE(screen->infoPennantBrandLabel->text(), QStringLiteral("Banderín compartido"));
        // Pressed with the without-pennant item in front; the next choice must still be stored as
        // usual.
        QTest::mouseClick(screen->flipStyleButton.data(), Qt::LeftButton);

        restOn(screen->detailedCarousel, 2);
        QCOMPARE(order()->selectedPennantBrand(), std::optional<qint64>(1));
        screen = open<PennantBrandViewController>();
        QCOMPARE(screen->detailedCarousel->currentItemIndex(), 2);
        QCOMPARE(screen->selectedAndTotalNumberOfStylesLabel->text(), QStringLiteral("2/3"));
    }

    // Choosing brand 3 still leaves a pennant brand on offer, so the test also shows that a stale
    // choice is cleared and not replaced by another one.
    void aStaleBrandPennantIsClearedWhenShown()
    {
        QVERIFY(order()->selectProduct(true, 101, 1));
        QVERIFY(order()->selectPennantBrand(1));
        // Brand 1 leaves the order: its pennant is no longer offered nor kept.
        QVERIFY(order()->selectProduct(false, 101, 1));
        QVERIFY(order()->selectProduct(true, 301, 3));
        auto *screen = open<PennantBrandViewController>();
        QCOMPARE(screen->detailedCarousel->currentItemIndex(), 0);
        // Reads the stored field itself, not the selectedPennantBrand() accessor, so a leftover
        // identifier could not go unnoticed.
        QVERIFY(!order()->selectedPennantBrandIdentifier);
    }
};

// The Q_OBJECT class is defined in this source file, so the moc-generated code has to be included
// below it for the program to link.
QTEST_MAIN(TestBrochurePennants)
#include "tst_brochurepennants.moc"
