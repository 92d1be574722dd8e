/*
 * Drives the textile picker screen with taps, typed units and drags, and checks what it shows
 * against the order in progress. init() puts a small fixed catalogue in the session; a test then
 * shows a new screen over whatever the shared TextileIntermediateData holds, and reads the results
 * back from swatches, fields, cards, alerts and that shared state. The state outlives the screen,
 * so tests fill it beforehand or open a second screen to check a new visit. Catalogue changes are
 * made before the screen is shown, and the helpers that tap or read the screen need it to be shown
 * first.
 */
#include "textile/TextileCatalogueFixture.h"
#include "textile/TextileScreenFixture.h"

#include "app/kit/CarouselView.h"
#include "app/kit/CellImageCarousel.h"
#include "app/kit/RoundedUITextField.h"
#include "app/kit/SharedViews.h"
#include "session/AppSingleton.h"
#include "platform/ui/AppWindow.h"
#include "textile/editing/TextileIntermediateData.h"
#include "textile/products/TextileProductsViewController.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

namespace {
// The picker's own catalogue (colours, sizes and genders as TextileCatalogueFixture has
// them: colour 2 comes before colour 1, sizes S 2, M 3, L 1 in that order):
//   article brand format gender colour size default position
//   101     1     1      1      1      S    yes     5
//   102     1     1      1      1      M    no      5
//   103     1     1      1      2      S    no      6
//   104     1     1      1      2      L    no      6
//   105     1     2      1      2      M    yes     2   <- brand 1's first format
//   106     1     2      1      1      M    yes     3   (same format: offered once)
//   107     1     1      1      2      M    yes     7   (same format as 101: once)
//   201     2     1      1      1      S    yes     1
//   301     3     1      1      1      S    no      1   (a brand without default article)
//   401     4     1      1      1      S    yes     1   (another section: not offered)
//   111     1     1      1      3      S    no      1   (another section: colour 3 only there)
Textile pickerCatalogue()
{
    // Only the article list is replaced below; everything else in the catalogue, such as colours
    // and sizes, stays as the shared fixture gives it.
    Textile t = TextileCatalogueFixture::textile();
    // Gender is fixed at 1, so a format number alone tells the cards of this catalogue apart. The
    // fixture's article() takes the gender between format and colour, which this shorter argument
    // list leaves out.
    auto article = [](qint64 id, qint64 brand, qint64 format, qint64 color, qint64 size, bool isDefault,
                      qint64 position) {
        Textile::Item item = TextileCatalogueFixture::article(id, brand, format, 1, color, size);
        item.isDefault = isDefault;
        item.position = position;
        return item;
    };
    // Default and first in position, so nothing but its section can keep brand 4 out of the
    // carousel.
    Textile::Item other = article(401, 4, 1, 1, 2, true, 1);
    other.applicationType = ApplicationType::textilWine;
    // Its position 1 would put it ahead of brand 1's other articles, and its colour 3 would be a
    // third swatch, if the section were not looked at.
    Textile::Item elsewhere = article(111, 1, 1, 3, 2, false, 1);
    elsewhere.applicationType = ApplicationType::textilWine;
    // The order of this list matters as well as the positions: 101 and 102 share position 5, 103
    // and 104 share 6, and such ties are expected to come out as listed here.
    t.items = {article(101, 1, 1, 1, 2, true, 5),  article(102, 1, 1, 1, 3, false, 5),
               article(103, 1, 1, 2, 2, false, 6), article(104, 1, 1, 2, 1, false, 6),
               article(105, 1, 2, 2, 3, true, 2),  article(106, 1, 2, 1, 3, true, 3),
               article(107, 1, 1, 2, 3, true, 7),  article(201, 2, 1, 1, 2, true, 1),
               article(301, 3, 1, 1, 2, false, 1), other, elsewhere};
    return t;
}

// Keeps the order of the list, so a comparison with the result checks sorting as well as
// membership.
QList<qint64> identifiers(const QList<Textile::Item> &items)
{
    QList<qint64> ids;
    for (const Textile::Item &item : items)
        ids.append(item.identifier);
    return ids;
}

QList<qint64> ids(const QList<Product> &products)
{
    QList<qint64> list;
    for (const Product &product : products)
        list.append(product.id);
    return list;
}
}

// Qt Test runs init() and cleanup() around each test function and around each row of a _data
// function, so no row sees the choices, cart or alerts of the one before through this class's own
// members.
class TestTextileProducts : public QObject {
    Q_OBJECT

private:
    // Must outlive the window: the screen works on the session that this sets up and tears down.
    TextileScreenFixture fixture;
    // The screen of the latest open(). As a QPointer it reads as null once that object is
    // destroyed, instead of dangling.
    QPointer<TextileProductsViewController> screen;
    std::unique_ptr<AppWindow> window;

    // Shows a new screen in place of the former one. The old window goes first, so two pickers
    // never stand over the same state; the choices and cart stay, which is what makes a second
    // call a new visit. A failed check here returns from this helper only, not from the test that
    // called it.
    void open()
    {
        window.reset();
        screen = new TextileProductsViewController;
        window = TextileScreenFixture::showInWindow(screen);
        QVERIFY(screen->isAppeared());
    }

    // Asked for anew on each call rather than kept in a member, because the shared object can be
    // replaced by a fresh one and a kept pointer would then show an old order.
    static std::shared_ptr<TextileIntermediateData> state() { return TextileIntermediateData::shared(); }

    // The brand of availableBrands entry `brand` chosen by a tap on its carousel item.
    void tapBrand(int position)
    {
        // Position 0 is the "no brand" item, so availableBrands entry n sits at position n + 1.
        // With the picker's catalogue the position happens to equal the brand's number: position 3
        // is brand 3.
        QWidget *item = screen->brandsCarousel->itemViewAtIndex(position);
        QVERIFY(item);
        QTest::mouseClick(item, Qt::LeftButton);
    }

    // Colour identifiers in the order the swatches stand on screen; empty when no format offers
    // colours.
    QList<qint64> swatchTags() const
    {
        QList<qint64> tags;
        for (SelectableCircleUIView *swatch : screen->colorSwatches())
            tags.append(TextileProductsViewController::catalogueIdentifier(swatch));
        return tags;
    }

    // Returns the first ringed colour, or -1 when no swatch has its ring, a value no colour in
    // these tests uses. isVisibleTo(swatch) asks about the ring relative to its swatch, so a
    // hidden area around the swatches doesn't change the answer.
    qint64 ringedColor() const
    {
        for (SelectableCircleUIView *swatch : screen->colorSwatches()) {
            if (swatch->ringView->isVisibleTo(swatch))
                return TextileProductsViewController::catalogueIdentifier(swatch);
        }
        return -1;
    }

    // Size identifiers of the unit fields in their order on screen, which follows the sizes' own
    // positions and not their numbers: S, M, L reads 2, 3, 1.
    QList<qint64> fieldTags() const
    {
        QList<qint64> tags;
        for (RoundedUITextField *field : screen->unitsFields())
            tags.append(TextileProductsViewController::catalogueIdentifier(field));
        return tags;
    }

    // The size must have a field in the rows now shown. Setting the text from code doesn't end an
    // edit, so the end-of-editing handler is called by hand; that is the step that corrects the
    // text and stores the units.
    void typeUnits(qint64 size, const QString &text)
    {
        RoundedUITextField *field = screen->unitsField(size);
        QVERIFY2(field, qPrintable(QStringLiteral("no field for size %1").arg(size)));
        field->setText(text);
        screen->textFieldDidEndEditing(field);
    }

    // Looks at the colour alone and takes the first match, which is enough while a test's cart
    // holds one line per colour. An empty result means that there is no such line, and the removal
    // tests rely on that.
    QList<TextileIntermediateData::SizeQuantity> lineSizes(qint64 color) const
    {
        for (const auto &line : state()->order) {
            if (line.item.colorIdentifier == color)
                return line.sizes;
        }
        return {};
    }

    // Gives 0 for a missing line and for a missing size too, so a test that must tell "removed"
    // from "kept at 0" compares lineSizes() instead.
    quint64 unitsInLine(qint64 color, qint64 size) const
    {
        for (const auto &entry : lineSizes(color)) {
            if (entry.sizeIdentifier == size)
                return entry.quantity;
        }
        return 0;
    }

private slots:
    // The session must be set up before its catalogue can be swapped, and the swap must come
    // before open() so that the screen is built from these articles.
    void init()
    {
        QVERIFY2(fixture.setUp(), qPrintable(fixture.failure));
        AppSingleton::shared().applicationInformation->textile = pickerCatalogue();
    }

    // The window goes while the session is still there, so the screen is not destroyed over a
    // fixture already torn down.
    void cleanup()
    {
        window.reset();
        fixture.tearDown();
    }

    void derivedListsFollowPositionAndSection()
    {
        open();
        // Brands 1 to 3 have articles of the open section; brand 4's are of another.
        QCOMPARE(ids(screen->availableBrands), (QList<qint64>{1, 2, 3}));
        // Three brands and the "no brand" item in front of them.
        QCOMPARE(screen->brandsCarousel->numberOfItems(), 4);
        // Equal positions keep catalogue order (101 before 102, 103 before 104).
        QCOMPARE(identifiers(TextileProductsViewController::itemsOfBrand(1)),
                 (QList<qint64>{105, 106, 101, 102, 103, 104, 107}));
        // No brand has been tapped, so the test fills availableItems itself before asking for the
        // two lists made from it.
        screen->availableItems = TextileProductsViewController::itemsOfBrand(1);
        // One card per format and gender, taken from the default articles in position order. 105
        // (position 2) stands for format 2 and drops 106; 101 (position 5) stands for format 1 and
        // drops 107.
        QCOMPARE(identifiers(screen->formatItems()), (QList<qint64>{105, 101}));
        // All default articles of the brand, repeated formats included; 102, 103 and 104 are left
        // out because they are not defaults.
        QCOMPARE(identifiers(screen->defaultItems()), (QList<qint64>{105, 106, 101, 107}));
        // No brand gives no articles, rather than those of the whole catalogue.
        QVERIFY(TextileProductsViewController::itemsOfBrand(std::nullopt).isEmpty());
    }

    void withoutApplicationTypeOnlyNoSelectionIsOffered()
    {
        // Cleared before the screen is built. The catalogue is still full, so the empty lists come
        // from no article matching a missing section.
        AppSingleton::shared().actualApplicationType.reset();
        open();
        QVERIFY(screen->availableBrands.isEmpty());
        QCOMPARE(screen->brandsCarousel->numberOfItems(), 1);
        // The one item left is "no brand", drawn as a picture; a null pixmap would leave a blank
        // carousel.
        auto *none = qobject_cast<QLabel *>(screen->brandsCarousel->itemViewAtIndex(0));
        QVERIFY(none && !none->pixmap().isNull());
        QVERIFY(screen->formatsAndGenderCarousel->isHidden());
        QVERIFY(screen->itemColorsStackView->isHidden());
        QVERIFY(screen->itemUnitsStackView->isHidden());
        QVERIFY(screen->shoppingCartCollectionView->isHidden());
    }

    // The brand logos stand side by side, none drawn over another, whichever is chosen
    // and however few brands there are (the sample back office has one).
    void theBrandItemsAreDrawnApart_data()
    {
        QTest::addColumn<int>("brands");
        QTest::addColumn<int>("chosen");
        // How many items are in view at once: the chosen one and its direct neighbours, without
        // wrapping round. Three brands make four items, so choosing position 1 shows 0, 1 and 2,
        // while position 3 is the end and shows only 2 and 3.
        QTest::addColumn<int>("shown");
        QTest::newRow("one brand, none chosen") << 1 << 0 << 2;
        QTest::newRow("one brand, chosen") << 1 << 1 << 2;
        QTest::newRow("three brands, none chosen") << 3 << 0 << 2;
        QTest::newRow("three brands, the first chosen") << 3 << 1 << 3;
        QTest::newRow("three brands, the last chosen") << 3 << 3 << 2;
    }
    void theBrandItemsAreDrawnApart()
    {
        QFETCH(int, brands);
        QFETCH(int, chosen);
        QFETCH(int, shown);
        QList<Textile::Item> &items = AppSingleton::shared().applicationInformation->textile->items;
        // A reference into the session's catalogue, so the cut reaches the screen opened next.
        // Brands are numbered from 1, so dropping those above the limit leaves exactly that many;
        // brand 4 is from another section and would not count anyway.
        items.removeIf([brands](const Textile::Item &item) { return item.brandIdentifier > brands; });
        open();
        QCOMPARE(screen->availableBrands.size(), brands);
        // A click where the neighbour is drawn, one step at a time, as a rep goes.
        for (int position = 1; position <= chosen; ++position) {
            tapBrand(position);
            // The tap starts a scroll. The next tap needs the neighbour at rest under the pointer,
            // and the rectangles measured below are meaningful only once the items have stopped.
            QTRY_COMPARE(screen->brandsCarousel->currentItemIndex(), position);
            QTRY_VERIFY(!screen->brandsCarousel->isScrolling());
        }
        CarouselView *carousel = screen->brandsCarousel;
        const QList<QWidget *> views = carousel->visibleItemViews();
        QCOMPARE(views.size(), shown);
        // The carousel draws an item scaled about its centre while geometry() stays unscaled, so
        // comparing geometries would miss what is seen. A view from x 0 to 100 drawn at scale 0.5
        // covers 25 to 75.
        auto drawn = [carousel](QWidget *view) {
            const qreal scale = carousel->drawnScaleOfItemView(view);
            QRectF rect(0, 0, view->width() * scale, view->height() * scale);
            rect.moveCenter(QRectF(view->geometry()).center());
            return rect;
        };
        // Only neighbours in the list are compared, and the bound i + 1 keeps the last item from
        // being paired with one past the end.
        for (int i = 0; i + 1 < views.size(); ++i)
            QVERIFY2(!drawn(views.at(i)).intersects(drawn(views.at(i + 1))),
                     qPrintable(QStringLiteral("%1 and %2").arg(views.at(i)->objectName(), views.at(i + 1)->objectName())));
    }

    void choosingABrandSelectsItsFirstFormat()
    {
        open();
        tapBrand(1);
        QCOMPARE(state()->selectedBrand(), std::optional<qint64>(1));
        // Format 2 comes first because article 105 has the lowest position among brand 1's
        // defaults, although format 1 has the lower number.
        QCOMPARE(state()->selectedFormatAndGender(),
                 std::optional<TextileIntermediateData::FormatAndGender>({2, 1}));
        QCOMPARE(state()->selectedColor(), std::optional<qint64>(2));
        QCOMPARE(screen->formatsAndGenderCarousel->numberOfItems(), 2);
        QVERIFY(screen->formatsAndGenderCarousel->isVisible());
        QVERIFY(screen->selectedItemMarkerView->isVisible());
        // Colours by their position: 2 before 1; the article's own colour ringed.
        QCOMPARE(swatchTags(), (QList<qint64>{2, 1}));
        QCOMPARE(ringedColor(), 2);
        // Colour 2 of format 2 exists only as article 105, in M, so there is a single field.
        QCOMPARE(fieldTags(), (QList<qint64>{3}));
        QCOMPARE(screen->unitsField(3)->text(), QStringLiteral("0"));

        // Back to "no brand": only the brand and the format go, the areas hide.
        tapBrand(0);
        // Position 0 is a real choice that empties the brand, not a tap without effect.
        QCOMPARE(state()->selectedBrand(), std::nullopt);
        QVERIFY(screen->formatsAndGenderCarousel->isHidden());
        QVERIFY(screen->itemColorsStackView->isHidden());
    }

    void choosingABrandRingsTheRememberedColour()
    {
        // The arguments of rememberColor are colour, brand, format and gender. The brand is
        // dropped again before the screen opens, so the later tap is a fresh choice and colour 1
        // can come only from memory; without it, 105's colour 2 would be ringed.
        state()->selectBrand(1);
        state()->rememberColor(1, 1, 2, 1);
        state()->selectBrand(std::nullopt);
        open();
        tapBrand(1);
        QCOMPARE(ringedColor(), 1);
        QCOMPARE(state()->selectedColor(), std::optional<qint64>(1));
        // Article 106 is format 2 in colour 1: the card shows it.
        auto *card = qobject_cast<NamedImageView *>(screen->formatsAndGenderCarousel->itemViewAtIndex(0));
        QVERIFY(card);
        // The picture carries the identifier of the article it shows, which is how a test tells
        // two pictures of the same format apart.
        QCOMPARE(card->cardImage->property("textileArticle").toLongLong(), 106);
        QCOMPARE(card->cardLabel->text(), QStringLiteral("Hombre"));
    }

    void aCardWhoseRememberedColourIsNotOfferedShowsItsDefault()
    {
        QVERIFY(state()->selectBrand(1));
        // Colour 3 of format 1 exists only in article 111, which belongs to another section. The
        // card must not go blank or show that article, so it falls back to the format's default,
        // 101.
        QVERIFY(state()->rememberColor(3, 1, 1, 1));
        state()->selectBrand(std::nullopt);
        open();
        tapBrand(1);
        auto *card = qobject_cast<NamedImageView *>(screen->formatsAndGenderCarousel->itemViewAtIndex(1));
        QVERIFY(card);
        QCOMPARE(card->cardImage->property("textileArticle").toLongLong(), 101);
    }

    void aBrandWithoutDefaultArticleOffersNoFormat()
    {
        open();
        // Brand 1 first, so that there are swatches and fields to clear. Going straight to brand 3
        // would pass even if the old ones were left standing.
        tapBrand(1);
        QVERIFY(!screen->colorSwatches().isEmpty());
        tapBrand(3);
        QCOMPARE(state()->selectedBrand(), std::optional<qint64>(3));
        QCOMPARE(state()->selectedFormatAndGender(), std::nullopt);
        QCOMPARE(screen->formatsAndGenderCarousel->numberOfItems(), 0);
        QVERIFY(screen->colorSwatches().isEmpty());
        QVERIFY(screen->unitsFields().isEmpty());
        // A brand is chosen by now, so the check for a brand passes and the message is the one
        // about the format.
        QTest::mouseClick(screen->addToShoppingCartButton, Qt::LeftButton);
        QCOMPARE(fixture.alerts->last().message(), QStringLiteral("No has seleccionado ningún formato todavía."));
    }

    void choosingAFormatShowsItsColoursAndSizes()
    {
        open();
        tapBrand(1);
        // Card 1 is format 1, since the cards follow articles 105 and 101. Its colour comes from
        // 101, hence the ring on colour 1 although colour 2 stands first.
        QTest::mouseClick(screen->formatsAndGenderCarousel->itemViewAtIndex(1), Qt::LeftButton);
        QCOMPARE(state()->selectedFormatAndGender(),
                 std::optional<TextileIntermediateData::FormatAndGender>({1, 1}));
        QCOMPARE(swatchTags(), (QList<qint64>{2, 1}));
        QCOMPARE(ringedColor(), 1);
        // Colour 1 of format 1: S and M, in size order.
        QCOMPARE(fieldTags(), (QList<qint64>{2, 3}));
    }

    // In the room the section menu leaves the garments in the app's 1024×768 window, a
    // chosen format with its colours and sizes shows "Añadir al carrito" whole, not cut
    // by the area's bottom edge.
    void theAddButtonShowsWholeInTheMenusRoom()
    {
        // Done by hand instead of with open(), because the window needs a given size; the old one
        // is still dropped first.
        window.reset();
        screen = new TextileProductsViewController;
        window = PeerSessionFixture::showInWindow(screen, QSize(700, 557));
        QVERIFY(screen->isAppeared());
        tapBrand(1);
        QTest::mouseClick(screen->formatsAndGenderCarousel->itemViewAtIndex(1), Qt::LeftButton);
        // The rows of sizes lay out on the next turns of the loop.
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        }
        auto *area = screen->findChild<QScrollArea *>(QStringLiteral("productsScrollView"));
        QVERIFY(area);
        QWidget *button = screen->addToShoppingCartButton;
        // Mapped to the viewport, not to the scrolled content, so the rectangle says what can be
        // seen without scrolling. A button reaching even one pixel below the edge fails the check.
        const QRect shown(button->mapTo(area->viewport(), QPoint(0, 0)), button->size());
        QVERIFY2(area->viewport()->rect().contains(shown),
                 qPrintable(QStringLiteral("%1,%2 %3×%4 in %5×%6")
                                .arg(shown.x())
                                .arg(shown.y())
                                .arg(shown.width())
                                .arg(shown.height())
                                .arg(area->viewport()->width())
                                .arg(area->viewport()->height())));
    }

    void tappedColourShowsOnTheCard()
    {
        open();
        tapBrand(1);
        QTest::mouseClick(screen->formatsAndGenderCarousel->itemViewAtIndex(1), Qt::LeftButton);
        // The swatches are tapped only after the carousel has arrived at format 1, so the colour
        // is given to that card and not to one it is passing.
        QTRY_COMPARE_WITH_TIMEOUT(screen->formatsAndGenderCarousel->currentItemIndex(), 1, 2000);
        SelectableCircleUIView *black = screen->colorSwatches().first();
        QTest::mouseClick(black, Qt::LeftButton);
        QCOMPARE(state()->selectedColor(), std::optional<qint64>(2));
        QCOMPARE(ringedColor(), 2);
        auto *card = qobject_cast<NamedImageView *>(screen->formatsAndGenderCarousel->itemViewAtIndex(1));
        QVERIFY(card);
        // The card takes the first article of that colour by position: 103 at 6, although 107 at 7
        // is the default article in colour 2.
        QCOMPARE(card->cardImage->property("textileArticle").toLongLong(), 103);

        // Another format in between: the first card keeps the colour tapped for it.
        QTest::mouseClick(screen->formatsAndGenderCarousel->itemViewAtIndex(0), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(screen->formatsAndGenderCarousel->currentItemIndex(), 0, 2000);
        // The view is asked for again after the scroll, so the check reads the one the carousel
        // holds now and not a pointer from before.
        card = qobject_cast<NamedImageView *>(screen->formatsAndGenderCarousel->itemViewAtIndex(1));
        QVERIFY(card);
        QCOMPARE(card->cardImage->property("textileArticle").toLongLong(), 103);
    }

    void unitsAreWholeNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<quint64>("stored");
        QTest::newRow("number") << QStringLiteral("7") << QStringLiteral("7") << quint64(7);
        QTest::newRow("text") << QStringLiteral("abc") << QStringLiteral("0") << quint64(0);
        QTest::newRow("negative") << QStringLiteral("-5") << QStringLiteral("0") << quint64(0);
        QTest::newRow("fraction") << QStringLiteral("2,5") << QStringLiteral("0") << quint64(0);
        // This number would fit the quint64 that stores units, but it is beyond 32 bits and is
        // turned down, not cut to a smaller one.
        QTest::newRow("oversized") << QStringLiteral("99999999999") << QStringLiteral("0") << quint64(0);
        QTest::newRow("cleared") << QString() << QStringLiteral("0") << quint64(0);
    }

    void unitsAreWholeNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(quint64, stored);
        open();
        tapBrand(1);
        // A valid 4 goes in first, so a refused text has to bring the field and the stored units
        // back to 0 instead of merely leaving a 0 that was there already.
        typeUnits(3, QStringLiteral("4"));
        typeUnits(3, typed);
        QCOMPARE(screen->unitsField(3)->text(), shown);
        // The fallback 99 tells a missing entry from a stored 0: a refused text keeps size 3 in
        // the selection with zero units.
        QCOMPARE(state()->selectedSizes.value(3, 99), stored);
    }

    void addToCartChecksInOrder_data()
    {
        // Each row goes wrong at one check, and the cart holds another brand in all of them. The
        // last check would therefore fail too, and seeing the earlier message shows that the
        // earlier check comes first.
        QTest::addColumn<int>("brandPosition");
        QTest::addColumn<bool>("withFormat");
        QTest::addColumn<bool>("withColor");
        QTest::addColumn<QString>("units");
        QTest::addColumn<bool>("otherBrandInCart");
        QTest::addColumn<QString>("message");
        QTest::newRow("no brand") << 0 << true << true << QStringLiteral("2") << true
                                  << QStringLiteral("No has seleccionado ninguna marca todavía.");
        QTest::newRow("no format") << 1 << false << true << QStringLiteral("2") << true
                                   << QStringLiteral("No has seleccionado ningún formato todavía.");
        QTest::newRow("no colour") << 1 << true << false << QStringLiteral("2") << true
                                   << QStringLiteral("No has seleccionado ningún color.");
        QTest::newRow("no units") << 1 << true << true << QStringLiteral("0") << true
                                  << QStringLiteral("No hay tallas elegidas.");
        QTest::newRow("other brand") << 1 << true << true << QStringLiteral("2") << true
                                     << QStringLiteral("El pedido solamente puede ser de una marca.");
    }

    void addToCartChecksInOrder()
    {
        QFETCH(int, brandPosition);
        QFETCH(bool, withFormat);
        QFETCH(bool, withColor);
        QFETCH(QString, units);
        QFETCH(bool, otherBrandInCart);
        QFETCH(QString, message);
        if (otherBrandInCart) {
            // Three units of article 201, which is brand 2, while the rows that choose a brand tap
            // brand 1.
            state()->addItem(3, 201);
        }
        open();
        if (brandPosition > 0) {
            // Tapping brand 1 also selects format 2 and colour 2, whose only field is M, size 3.
            // The "no brand" row has no fields, so its units are not typed.
            tapBrand(brandPosition);
            typeUnits(3, units);
        }
        // Taken out of the shared state directly, because choosing a brand on screen brings a
        // format and a colour with it.
        if (!withFormat)
            state()->selectFormatAndGender(std::nullopt);
        if (!withColor)
            state()->selectColor(std::nullopt);
        // A copy of the lines by value, so the comparison at the end proves that a refused add
        // leaves the cart as it was.
        const auto before = state()->order;
        QTest::mouseClick(screen->addToShoppingCartButton, Qt::LeftButton);
        QCOMPARE(fixture.alerts->count(), 1);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Atención"));
        QCOMPARE(fixture.alerts->last().message(), message);
        QCOMPARE(fixture.alerts->last().buttonTitles(), QStringList{QStringLiteral("Aceptar")});
        QCOMPARE(state()->order, before);
    }

    void secondAddReplacesTheUnits()
    {
        open();
        tapBrand(1);
        QTest::mouseClick(screen->formatsAndGenderCarousel->itemViewAtIndex(1), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(screen->formatsAndGenderCarousel->currentItemIndex(), 1, 2000);
        typeUnits(2, QStringLiteral("2"));
        typeUnits(3, QStringLiteral("3"));
        QTest::mouseClick(screen->addToShoppingCartButton, Qt::LeftButton);
        // A first add is silent; only changing a line already in the cart brings a message.
        QVERIFY(fixture.alerts->isEmpty());
        QCOMPARE(unitsInLine(1, 2), quint64(2));
        QCOMPARE(unitsInLine(1, 3), quint64(3));
        QVERIFY(screen->shoppingCartCollectionView->isVisible());
        QCOMPARE(screen->shoppingCartCollectionView->numberOfItemsInSection(0), 1);

        // Again with M at 0 and S changed; the units replace, M leaves the line.
        typeUnits(2, QStringLiteral("5"));
        typeUnits(3, QStringLiteral("0"));
        QTest::mouseClick(screen->addToShoppingCartButton, Qt::LeftButton);
        QCOMPARE(fixture.alerts->count(), 1);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Éxito"));
        QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Cantidad modificada correctamente."));
        QCOMPARE(state()->order.size(), 1);
        // The whole list is compared, because unitsInLine() would also give 0 if M had stayed with
        // no units. S ends at 5, not at 2 + 5.
        QCOMPARE(lineSizes(1), (QList<TextileIntermediateData::SizeQuantity>{{2, 5}}));
    }

    void sizesLeftOutOfASecondAddKeepTheirUnits()
    {
        state()->selectBrand(1);
        // The first argument is the units: the cart starts with 4 of M in colour 1.
        state()->addItem(4, 102); // colour 1, M
        open();
        tapBrand(1);
        QTest::mouseClick(screen->formatsAndGenderCarousel->itemViewAtIndex(1), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(screen->formatsAndGenderCarousel->currentItemIndex(), 1, 2000);
        // Only S is typed after the colour was chosen: M is not in the selection.
        typeUnits(2, QStringLiteral("1"));
        // Absent is not the same as 0. A size at 0 in the selection is taken out of the line,
        // while one missing from it leaves the line's units alone, so M keeps its 4 and S is added
        // with 1.
        state()->selectedSizes.remove(3);
        QTest::mouseClick(screen->addToShoppingCartButton, Qt::LeftButton);
        QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Cantidad modificada correctamente."));
        QCOMPARE(unitsInLine(1, 2), quint64(1));
        QCOMPARE(unitsInLine(1, 3), quint64(4));
    }

    void aNewVisitRestoresTheChoice()
    {
        open();
        tapBrand(1);
        QTest::mouseClick(screen->formatsAndGenderCarousel->itemViewAtIndex(1), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(screen->formatsAndGenderCarousel->currentItemIndex(), 1, 2000);
        QTest::mouseClick(screen->colorSwatches().first(), Qt::LeftButton); // colour 2
        // The rows stay those of colour 1 (S and M) until the screen is drawn again.
        QCOMPARE(fieldTags(), (QList<qint64>{2, 3}));
        // The units belong to the colour now selected, 2, though the rows were made for colour 1;
        // the line added is therefore article colour 2 with 6 of S and 2 of M.
        typeUnits(2, QStringLiteral("6"));
        typeUnits(3, QStringLiteral("2"));
        QTest::mouseClick(screen->addToShoppingCartButton, Qt::LeftButton);
        QVERIFY(fixture.alerts->isEmpty());

        // Nothing is chosen on this second screen: brand, format, colour and units all have to
        // come from the state and the cart.
        open();
        QCOMPARE(screen->brandsCarousel->currentItemIndex(), 1);
        QCOMPARE(screen->formatsAndGenderCarousel->currentItemIndex(), 1);
        QCOMPARE(state()->selectedColor(), std::optional<qint64>(2));
        QCOMPARE(ringedColor(), 2);
        // Colour 2 of format 1: S, M and L, showing the cart line's units.
        QCOMPARE(fieldTags(), (QList<qint64>{2, 3, 1}));
        QCOMPARE(screen->unitsField(2)->text(), QStringLiteral("6"));
        QCOMPARE(screen->unitsField(3)->text(), QStringLiteral("2"));
        QCOMPARE(screen->unitsField(1)->text(), QStringLiteral("0"));
        QCOMPARE(screen->shoppingCartCollectionView->numberOfItemsInSection(0), 1);
        // Adding again straight away sets the same units again.
        QTest::mouseClick(screen->addToShoppingCartButton, Qt::LeftButton);
        QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Cantidad modificada correctamente."));
        // Units are set, not summed: S is still 6 and not 12.
        QCOMPARE(unitsInLine(2, 2), quint64(6));
        QCOMPARE(unitsInLine(2, 3), quint64(2));
    }

    void stripDragRemovesOnlyBeyondHalfAndConfirmed_data()
    {
        QTest::addColumn<qreal>("dragBy"); // in picture heights, negative upwards
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("removed");
        // The rows stand around the limit of half a picture. Exactly -0.5 is not enough and -0.6
        // is; an empty answer means that no question may appear.
        QTest::newRow("down") << 0.8 << QString() << false;
        QTest::newRow("up to half") << -0.5 << QString() << false;
        QTest::newRow("beyond half, no") << -0.6 << QStringLiteral("No") << false;
        QTest::newRow("beyond half, yes") << -0.6 << QStringLiteral("Sí") << true;
    }

    void stripDragRemovesOnlyBeyondHalfAndConfirmed()
    {
        QFETCH(qreal, dragBy);
        QFETCH(QString, answer);
        QFETCH(bool, removed);
        // Three articles make two lines, because 101 and 102 differ only in size. The line's
        // picture carries 101, the first article put in it.
        state()->selectBrand(1);
        state()->addItem(2, 101);
        state()->addItem(3, 102); // the same line (colour 1), another size
        state()->addItem(1, 103); // colour 2
        open();
        QCOMPARE(screen->shoppingCartCollectionView->numberOfItemsInSection(0), 2);
        auto *cell = qobject_cast<CellImageCarousel *>(
            screen->shoppingCartCollectionView->cellForItemAt(IndexPath{0, 0}));
        QVERIFY(cell);
        QLabel *picture = cell->imageView;
        QCOMPARE(TextileProductsViewController::catalogueIdentifier(picture), 101);
        const int h = picture->height();
        QVERIFY(h > 0);
        const QPoint rest = cell->pos();

        // The last argument says whether the drag has ended: false moves the cell along, true
        // decides what becomes of the line.
        screen->cartElementPanAction(picture, dragBy * h, false);
        // It follows upwards by half its height at most, never downwards.
        QCOMPARE(cell->y() - rest.y(), qRound(qBound(-h / 2.0, dragBy * h, 0.0)));
        screen->cartElementPanAction(picture, dragBy * h, true);
        // The way back is animated, hence the wait. In the "No" row the cell is already back
        // before the question is answered. When the line goes, the check is left out, as the cell
        // has no place to return to.
        if (!removed)
            QTRY_COMPARE_WITH_TIMEOUT(cell->pos(), rest, 2000);
        if (answer.isEmpty()) {
            QVERIFY(fixture.alerts->isEmpty());
        } else {
            QCOMPARE(fixture.alerts->count(), 1);
            QCOMPARE(fixture.alerts->last().message(), QStringLiteral("¿Desea borrar el ítem?"));
            QCOMPARE(fixture.alerts->last().buttonTitles(), (QStringList{QStringLiteral("No"), QStringLiteral("Sí")}));
            QVERIFY(fixture.alerts->tap(answer));
        }
        QCOMPARE(lineSizes(1).isEmpty(), removed);
        QCOMPARE(state()->order.size(), removed ? 1 : 2);
        QCOMPARE(screen->shoppingCartCollectionView->numberOfItemsInSection(0), removed ? 1 : 2);
    }

    void removingTheLastLineHidesTheCart()
    {
        state()->selectBrand(1);
        state()->addItem(2, 101);
        open();
        QVERIFY(screen->shoppingCartCollectionView->isVisible());
        auto *cell = qobject_cast<CellImageCarousel *>(
            screen->shoppingCartCollectionView->cellForItemAt(IndexPath{0, 0}));
        QVERIFY(cell);
        // A real drag with the mouse, well beyond half the picture.
        QLabel *picture = cell->imageView;
        // Starts near the bottom edge, so the path up is long enough by either measure: for a
        // height of 100, local y goes from 98 to 0 and the global point ends a full height above
        // the picture, both past half.
        const QPoint start(picture->width() / 2, picture->height() - 2);
        QTest::mousePress(picture, Qt::LeftButton, {}, start);
        // Built by hand so that the left button counts as held during the move. A move names no
        // button of its own and lists the held ones; the release below names the left button and
        // lists none.
        QMouseEvent move(QEvent::MouseMove, QPointF(start.x(), 0), picture->mapToGlobal(QPointF(start.x(), -picture->height())),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(picture, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(start.x(), 0),
                            picture->mapToGlobal(QPointF(start.x(), -picture->height())), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers at once, so the question is already up on the next line without
        // waiting.
        QCoreApplication::sendEvent(picture, &release);
        QCOMPARE(fixture.alerts->count(), 1);
        QVERIFY(fixture.alerts->tap(QStringLiteral("Sí")));
        QVERIFY(state()->order.isEmpty());
        QVERIFY(screen->shoppingCartCollectionView->isHidden());
    }

    void aTapOnAPictureExplainsTheDrag()
    {
        state()->selectBrand(1);
        state()->addItem(2, 101);
        open();
        auto *cell = qobject_cast<CellImageCarousel *>(
            screen->shoppingCartCollectionView->cellForItemAt(IndexPath{0, 0}));
        QVERIFY(cell);
        // Press and release at one point, with no movement between them, give advice and leave the
        // line in the cart.
        QTest::mouseClick(cell->imageView, Qt::LeftButton);
        QCOMPARE(fixture.alerts->count(), 1);
        QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Deslice hacia arriba para eliminar el elemento."));
        QCOMPARE(state()->order.size(), 1);
    }

    void identifiersBeyond32BitsTravelWhole()
    {
        // The catalogue's identifiers are 64-bit: colours, sizes and articles at 2^31 and
        // beyond are chosen, typed into and removed like small ones.
        const qint64 red = (qint64(1) << 31) + 5;   // would wrap to a negative 32-bit tag
        const qint64 black = (qint64(1) << 32) + 1; // would wrap to 1
        const qint64 small = (qint64(1) << 32) + 2; // would wrap to 2
        const qint64 large = (qint64(1) << 33) + 3;
        // Cut to 32 bits, the two articles would become 101 and 103, so a narrowed tag would look
        // plausible yet match nothing in this catalogue.
        const qint64 firstArticle = (qint64(1) << 40) + 101;
        const qint64 secondArticle = (qint64(1) << 40) + 103;
        Textile t = TextileCatalogueFixture::textile();
        // Black has position 1 and red 2, so the swatches stand in that order. The only default
        // article is red, so red is still the colour chosen first.
        t.colors = {{red, 2, QStringLiteral("Rojo"), QStringLiteral("#C8102E")},
                    {black, 1, QStringLiteral("Negro"), QStringLiteral("#000000")}};
        t.sizes = {{small, 1, QStringLiteral("Pequeña"), QStringLiteral("S")},
                   {large, 2, QStringLiteral("Grande"), QStringLiteral("L")}};
        Textile::Item first = TextileCatalogueFixture::article(firstArticle, 1, 1, 1, red, small);
        first.isDefault = true;
        first.position = 1;
        Textile::Item second = TextileCatalogueFixture::article(secondArticle, 1, 1, 1, black, small);
        second.position = 2;
        Textile::Item third = TextileCatalogueFixture::article(secondArticle + 1, 1, 1, 1, black, large);
        third.position = 3;
        t.items = {first, second, third};
        AppSingleton::shared().applicationInformation->textile = t;

        open();
        tapBrand(1);
        QCOMPARE(state()->selectedColor(), std::optional<qint64>(red));
        QCOMPARE(swatchTags(), (QList<qint64>{black, red}));
        QCOMPARE(ringedColor(), red);
        QTest::mouseClick(screen->colorSwatches().first(), Qt::LeftButton);
        // The text is taken from the last alert only when there is one, so last() is never called
        // on an empty list.
        QVERIFY2(fixture.alerts->isEmpty(), qPrintable(fixture.alerts->isEmpty() ? QString() : fixture.alerts->last().message()));
        QCOMPARE(state()->selectedColor(), std::optional<qint64>(black));
        QCOMPARE(ringedColor(), black);

        // Units typed as a person types them, then the field is left.
        RoundedUITextField *field = screen->unitsField(small);
        QVERIFY(field);
        QCOMPARE(TextileProductsViewController::catalogueIdentifier(field), small);
        field->setFocus(Qt::MouseFocusReason);
        // The field already shows 0. Selecting it all lets the typed 3 replace that text instead
        // of joining it, and Return then ends the edit through the field's own path.
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("3"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(state()->selectedSizes.value(small), quint64(3));
        QTest::mouseClick(screen->addToShoppingCartButton, Qt::LeftButton);
        QVERIFY2(fixture.alerts->isEmpty(), qPrintable(fixture.alerts->isEmpty() ? QString() : fixture.alerts->last().message()));
        QCOMPARE(unitsInLine(black, small), quint64(3));

        // The cart's picture names its article whole, so dragging it away finds the line.
        QCOMPARE(screen->shoppingCartCollectionView->numberOfItemsInSection(0), 1);
        auto *cell = qobject_cast<CellImageCarousel *>(
            screen->shoppingCartCollectionView->cellForItemAt(IndexPath{0, 0}));
        QVERIFY(cell);
        QLabel *picture = cell->imageView;
        QCOMPARE(TextileProductsViewController::catalogueIdentifier(picture), state()->cartItems()->first().item.identifier);
        // Equality alone would hold if both sides had been narrowed alike; being above 2^31 shows
        // that the identifier is whole.
        QVERIFY(TextileProductsViewController::catalogueIdentifier(picture) > (qint64(1) << 31));
        // A single call with the drag ended is enough: the decision rests on the distance given,
        // here 0.6 of the height upwards, and needs no earlier moves.
        screen->cartElementPanAction(picture, -0.6 * picture->height(), true);
        QCOMPARE(fixture.alerts->count(), 1);
        QCOMPARE(fixture.alerts->last().message(), QStringLiteral("¿Desea borrar el ítem?"));
        QVERIFY(fixture.alerts->tap(QStringLiteral("Sí")));
        QVERIFY(state()->order.isEmpty());
    }

    void aLineGoneMeanwhileIsReported()
    {
        open();
        Textile::Item gone = TextileCatalogueFixture::article(101, 1, 1, 1, 1, 2);
        // Called directly, since an empty cart has no picture to drag. The article is in the
        // catalogue but in no line, so the lookup fails and an error is shown in place of a silent
        // return.
        screen->deleteCartLine(gone, 0);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Error"));
        QCOMPARE(fixture.alerts->last().message(), QStringLiteral("No se ha podido borrar el ítem deseado."));
    }
};

// The class with Q_OBJECT is declared in a source file, so its moc output has to be included after
// it; without that the test slots could not be found or linked.
QTEST_MAIN(TestTextileProducts)
#include "tst_textileproducts.moc"
