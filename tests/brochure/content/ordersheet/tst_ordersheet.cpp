/*
 * Shows the order sheet screen in a window and checks how its carousel, its brand logos and the
 * current order follow one another. Tests change the shared catalogue or order first, then call
 * open(), then move the carousel with restOn() or a click. Coming to rest on a card is what writes
 * the sheet into the order and fills the brand logos, so most checks follow a rest. Carousel index
 * 0 is the empty card, which puts the sheet at list position n on card n + 1.
 */
#include "brochure/content/products/ContentScreenFixture.h"

#include "app/kit/HexColor.h"
#include "app/kit/SharedStyle.h"
#include "app/kit/SharedViews.h"
#include "brochure/content/BrochureContentScenes.h"
#include "brochure/content/ordersheet/BrandLogoCell.h"
#include "brochure/content/ordersheet/BrochureOrderSheetViewController.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/flow/menu/SerializeAutoSave.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Screen = BrochureOrderSheetViewController;

// Copies the catalogue's first sheet, so the catalogue must not be empty and fields not set here
// keep that sheet's values. Name and reference derive from the id: id 13 gives "Comandero 13" and
// "REF-13", which its card shows as "Comandero 13 (REF-13)".
Brochures::OrderSheet sheet(qint64 id, qint64 position, const QList<qint64> &brands)
{
    Brochures::OrderSheet entry = ContentScreenFixture::brochures().orderSheets.first();
    entry.id = id;
    entry.position = position;
    entry.name = QStringLiteral("Comandero %1").arg(id);
    entry.reference = QStringLiteral("REF-%1").arg(id);
    entry.brands = brands;
    return entry;
}

// Gives an invalid colour for a null cell or one of another class, so a comparison with an
// expected frame fails instead of crashing.
QColor frameOf(CollectionViewCell *cell)
{
    auto *logo = qobject_cast<BrandLogoCell *>(cell);
    return logo ? ViewBorder::borderColor(logo->borderView) : QColor();
}

}

class TestOrderSheet : public QObject {
    Q_OBJECT

    ContentScreenFixture fixture;
    std::unique_ptr<AppWindow> window;
    // Does not own the screen; it turns null by itself when the screen is destroyed.
    QPointer<Screen> screen;

    // Anything the screen reads while opening has to be set before this call. The default size is
    // landscape, which the card size checks rely on.
    void open(QSize size = QSize(1024, 768))
    {
        screen = new Screen;
        window = ContentScreenFixture::showInWindow(screen, size);
        QVERIFY(screen->isViewLoaded());
    }

    // Slides the carousel to `index` and waits until it has come to rest there.
    void restOn(int index)
    {
        // The spy is attached before the scroll starts so that the signal cannot be missed.
        QSignalSpy rested(screen->carousel.data(), &CarouselView::cameToRest);
        screen->carousel->scrollToItemAtIndex(index, true);
        QVERIFY(rested.wait(3000));
        QCOMPARE(screen->carousel->currentItemIndex(), index);
    }

private slots:
    void init()
    {
        QVERIFY2(fixture.setUp(), qPrintable(fixture.failure));
        // This is the number expected in "Se enviarán 2 unidades" once a sheet is chosen.
        ContentScreenFixture::parameters(BrochureType::beer).numberOfOrderSheetsToSend = 2;
    }

    void cleanup()
    {
        // The window goes first, so the screen is no longer up while the fixture is torn down.
        window.reset();
        fixture.tearDown();
    }

    void isTheMenusOrderSheetSection()
    {
        // Scene registrations are shared by the whole process. Clearing them first proves that the
        // scene comes from the register call below, and clearing them at the end leaves nothing
        // behind for later tests.
        Storyboard::removeAllScenes();
        registerBrochureOrderSheetScenes();
        ViewController *made = Storyboard(BrochureScenes::storyboardName)
                                   .instantiateViewController(storyboardIdentifier(BrochureSection::orderSheet));
        QVERIFY(qobject_cast<Screen *>(made));
        // The controller was never put in a window, so the test deletes it itself.
        delete made;
        Storyboard::removeAllScenes();
    }

    void oneCardPerSheetAfterTheEmptyOne()
    {
        // Five sheets; 12 and 13 share a position and keep their catalogue order.
        QList<Brochures::OrderSheet> &sheets = ContentScreenFixture::brochures().orderSheets;
        // 13 is added before 12 on purpose: with equal positions a sort by id would put 12 first,
        // so the expected 13, 12 shows that the sort is stable. Sheet 11 has position 5 and comes
        // last.
        sheets << sheet(13, 0, {1}) << sheet(12, 0, {2}) << sheet(11, 5, {3});
        open();
        QCOMPARE(screen->carousel->numberOfItems(), 6);
        auto *empty = qobject_cast<EmptyView *>(screen->carousel->itemViewAtIndex(0));
        QVERIFY(empty);
        QCOMPARE(empty->mainLabel()->text(), QStringLiteral("SIN COMANDERO"));
        QStringList names;
        for (int index = 1; index < 6; ++index) {
            auto *card = qobject_cast<NamedImageView *>(screen->carousel->itemViewAtIndex(index));
            QVERIFY(card);
            names.append(card->cardLabel->text());
        }
        QCOMPARE(names, (QStringList{"Comandero 13 (REF-13)", "Comandero 12 (REF-12)", "Comandero Velmo (COM-001)",
                                     "Comandero Rías (COM-002)", "Comandero 11 (REF-11)"}));
        // Landscape cards: 0.37 of half the screen's width, 380 points high.
        auto *card = screen->carousel->itemViewAtIndex(1);
        // The conversion to int cuts off the fraction: on a screen 1024 wide, 0.37 * 0.5 * 1024 is
        // 189.44 and the card is 189 wide.
        QCOMPARE(card->width(), int(0.37 * 0.5 * screen->width()));
        QCOMPARE(card->height(), 380);
        // A fresh order has no sheet: the carousel opens on the empty card, nothing told.
        QCOMPARE(screen->carousel->currentItemIndex(), 0);
        QVERIFY(screen->numberOrderBrochuresToSend->isHidden());
        QVERIFY(!screen->noBrandAvailableLabel->isHidden());
    }

    void restingOnASheetChoosesIt()
    {
        auto order = ContentScreenFixture::order();
        // The last argument is the brand: the order now contains brands 1 and 3 but not 2, which
        // gives the frames green, red, green below.
        QVERIFY(order->selectProduct(true, 101, 1));
        QVERIFY(order->selectProduct(true, 302, 3));
        // The sheet lists brand 3 before brand 1 and a brand the catalogue lacks.
        ContentScreenFixture::brochures().orderSheets[0].brands = {3, 99, 2, 1};
        open();
        restOn(1);
        QCOMPARE(order->selectedOrderSheetIdentifier, std::optional<qint64>(1));
        QVERIFY(!screen->numberOrderBrochuresToSend->isHidden());
        QCOMPARE(screen->numberOrderBrochuresToSend->text(), QStringLiteral("Se enviarán 2 unidades"));
        QVERIFY(screen->noBrandAvailableLabel->isHidden());

        // The brands by their position, framed by whether the order contains them.
        QCOMPARE(screen->availableBrands()->size(), 3);
        QCOMPARE(screen->brandLogosCollection->numberOfItemsInSection(0), 3);
        const QColor green = SharedStyle::highlightGreen();
        const QColor red = colorWithHexString(QStringLiteral("#FF4A4A")).value();
        QList<qint64> brands;
        QList<QColor> frames;
        for (int item = 0; item < 3; ++item) {
            brands.append(screen->availableBrands()->at(item).brand.id);
            frames.append(frameOf(screen->brandLogosCollection->cellForItemAt({0, item})));
        }
        QCOMPARE(brands, (QList<qint64>{1, 2, 3}));
        QCOMPARE(frames, (QList<QColor>{green, red, green}));

        // A brand chosen later on the brands list changes the frames the next time.
        QVERIFY(order->selectProduct(true, 201, 2));
        restOn(2);
        restOn(1);
        QCOMPARE(frameOf(screen->brandLogosCollection->cellForItemAt({0, 1})), green);
    }

    void restingOnTheEmptyCardClearsTheSheet()
    {
        open();
        restOn(2);
        QCOMPARE(ContentScreenFixture::order()->selectedOrderSheetIdentifier, std::optional<qint64>(2));
        QCOMPARE(screen->availableBrands()->size(), 1);
        restOn(0);
        // Clearing leaves the optional empty, so "no sheet" is never stored as some id.
        QCOMPARE(ContentScreenFixture::order()->selectedOrderSheetIdentifier, std::optional<qint64>());
        QVERIFY(screen->numberOrderBrochuresToSend->isHidden());
        QCOMPARE(screen->brandLogosCollection->numberOfItemsInSection(0), 0);
        QVERIFY(!screen->noBrandAvailableLabel->isHidden());
    }

    void aPersonsTapRestsToo()
    {
        open();
        QWidget *card = screen->carousel->itemViewAtIndex(1);
        // The carousel still rests on card 0, so the click needs the neighbouring card to be on
        // view already.
        QVERIFY(card->isVisible());
        QSignalSpy rested(screen->carousel.data(), &CarouselView::cameToRest);
        QTest::mouseClick(card, Qt::LeftButton);
        QVERIFY(rested.wait(3000));
        QCOMPARE(ContentScreenFixture::order()->selectedOrderSheetIdentifier, std::optional<qint64>(1));
    }

    void aScrollWithoutAnimationChoosesNothing()
    {
        open();
        restOn(1);
        // Moving away clears what the screen tells at once; only a rest chooses again.
        screen->carousel->scrollToItemAtIndex(2, false);
        // Twice the length of an animated scroll, so a rest that came late would have happened by
        // now. The order then still holds sheet 1 although the carousel has moved to card 2.
        QTest::qWait(2 * CarouselView::scrollDurationMs);
        QCOMPARE(ContentScreenFixture::order()->selectedOrderSheetIdentifier, std::optional<qint64>(1));
        QVERIFY(screen->numberOrderBrochuresToSend->isHidden());
        QCOMPARE(screen->brandLogosCollection->numberOfItemsInSection(0), 0);
    }

    void opensOnTheOrdersSheet_data()
    {
        QTest::addColumn<qint64>("chosen");
        QTest::addColumn<int>("current");
        // Sheet 2 is second in the list and so sits on card 2, after the empty one. Id 77 matches
        // no sheet, so the carousel falls back to card 0 while the order keeps 77.
        QTest::newRow("the second sheet") << qint64(2) << 2;
        QTest::newRow("a sheet the catalogue lost") << qint64(77) << 0;
    }
    void opensOnTheOrdersSheet()
    {
        QFETCH(qint64, chosen);
        QFETCH(int, current);
        ContentScreenFixture::order()->selectedOrderSheetIdentifier = chosen;
        open();
        QCOMPARE(screen->carousel->currentItemIndex(), current);
        // Opening on it is no rest: the order keeps what it had, the screen tells nothing yet.
        QCOMPARE(ContentScreenFixture::order()->selectedOrderSheetIdentifier, std::optional<qint64>(chosen));
        QVERIFY(screen->numberOrderBrochuresToSend->isHidden());
    }

    void sheetWithoutKnownBrandsOrLogos()
    {
        // List entry 1 is card 2. Neither of its brands is in the catalogue, so it must look just
        // like a sheet with no brands.
        ContentScreenFixture::brochures().orderSheets[1].brands = {98, 99};
        ContentScreenFixture::brand(1).withLogo = false;
        open();
        restOn(2);
        QCOMPARE(screen->availableBrands()->size(), 0);
        QVERIFY(!screen->noBrandAvailableLabel->isHidden());
        // A brand without a logo: an empty cell in its coloured frame.
        restOn(1);
        auto *cell = qobject_cast<BrandLogoCell *>(screen->brandLogosCollection->cellForItemAt({0, 0}));
        QVERIFY(cell);
        QVERIFY(cell->imageCell->pixmap().isNull());
        // Red, because nothing was selected in this order; the missing logo has no influence on
        // the frame.
        QCOMPARE(frameOf(cell), colorWithHexString(QStringLiteral("#FF4A4A")).value());
        auto *withLogo = qobject_cast<BrandLogoCell *>(screen->brandLogosCollection->cellForItemAt({0, 1}));
        // The logo may arrive after the cell is made, so its picture is polled for.
        QTRY_VERIFY_WITH_TIMEOUT(!withLogo->imageCell->pixmap().isNull(), 3000);
    }

    void logosFiveARowTwoRowsInView()
    {
        ContentScreenFixture::brochures().orderSheets[0].brands = {1, 2, 3, 4, 5};
        open();
        restOn(1);
        const QSizeF size = screen->sizeForItem();
        // Rounding down keeps five cells within one row: a width of 1003 gives cells of 200,
        // together 1000, while cells of 201 would need 1005 and push the fifth to the next row.
        QCOMPARE(size.width(), std::floor(screen->brandLogosCollection->width() / 5.0));
        QCOMPARE(size.height(), std::floor(screen->brandLogosCollection->height() * 0.5));
        QCOMPARE(screen->brandLogosCollection->cellForItemAt({0, 4})->size(), size.toSize());
        // The fifth logo ends the first row.
        QCOMPARE(screen->brandLogosCollection->cellForItemAt({0, 4})->y(),
                 screen->brandLogosCollection->cellForItemAt({0, 0})->y());
    }

    void heightsFollowTheOrientation()
    {
        open(QSize(1024, 768));
        QCOMPARE(screen->heightBrandsConstraint, 170);
        QCOMPARE(screen->heightCarouselConstraint, 380);
        QCOMPARE(screen->carousel->height(), 380);
        // Taller than wide now, so the portrait heights apply. Constraints and layout may follow
        // only once the event loop runs, hence the polling.
        window->resize(768, 1024);
        QTRY_COMPARE(screen->heightCarouselConstraint, 480);
        QCOMPARE(screen->heightBrandsConstraint, 260);
        QTRY_COMPARE(screen->carousel->height(), 480);
        // Portrait cards: 0.37 of the carousel's width and its whole height.
        QTRY_COMPARE(screen->carousel->itemViewAtIndex(1)->height(), 480);
        // Portrait uses the full carousel width where landscape uses half the screen's: a carousel
        // 768 wide gives 284.16, cut to 284.
        QCOMPARE(screen->carousel->itemViewAtIndex(1)->width(), int(0.37 * screen->carousel->width()));
    }
};

QTEST_MAIN(TestOrderSheet)
#include "tst_ordersheet.moc"
