/*
 * Drives the promotion picker in its two modes, the poster section and the brochure's menu,
 * through real windows and carousels. The poster mode takes its section from AppSingleton, while
 * the menu mode is set up through the picker's own fields; both have to be in place before the
 * picker is shown. From there the tests follow the list of offered promotions, its narrowing by
 * brand and classification, the form opened by a tap or for a changed promotion, and the way back.
 * AppSingleton is shared by all tests, so init() puts the catalogues and the append flag into a
 * known state each time.
 */
#include "../../brochure/flow/menu/FlowTestFixture.h"

#include "app/kit/CellImageCarousel.h"
#include "session/AppSingleton.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "promotion/PromotionScenes.h"
#include "promotion/form/PromotionViewController.h"
#include "promotion/picker/PromotionImagePreviewViewController.h"
#include "promotion/picker/PromotionStyleSelectorViewController.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

// Lets QTest carry the lists of expected identifiers as a data column.
Q_DECLARE_METATYPE(QList<qint64>)

namespace {
// One language of a sample promotion. A promotion with no default among its languages is not
// listed by the picker.
struct LanguageOffer {
    qint64 id;
    bool isDefault;
};

Posters::Promotion promotion(qint64 id, qint64 brandId, std::optional<qint64> classification, qint64 position,
                             bool rrss, const QList<LanguageOffer> &languages)
{
    Posters::Promotion p;
    p.id = id;
    p.brandId = brandId;
    p.brandName = QStringLiteral("Marca %1").arg(brandId);
    p.classificationIdentifier = classification;
    p.title = QStringLiteral("Promoción %1").arg(id);
    p.position = position;
    p.withRrss = rrss;
    for (const LanguageOffer &offer : languages) {
        Posters::Promotion::Language language;
        language.id = offer.id;
        language.name = QStringLiteral("Idioma %1").arg(offer.id);
        language.isDefault = offer.isDefault;
        // The key ends in the language's id, as in h-test-promo-12-3, so a test can tell from the
        // key which language's picture was taken.
        language.image.cacheKey = QStringLiteral("h-test-promo-%1-%2").arg(id).arg(offer.id);
        p.languages.append(language);
    }
    return p;
}

// Poster and brochure catalogue alike: by position 12, 11, then 13 and 14 (equal positions,
// catalogue order). 14 is only in language 2; 15 has no default language.
QList<Posters::Promotion> samplePromotions()
{
    return {promotion(11, 1, 1, 2, true, {{1, true}, {2, false}}),
            promotion(12, 2, std::nullopt, 1, false, {{1, false}, {3, true}}),
            promotion(13, 20, 2, 3, false, {{1, true}}),
            promotion(14, 1, 2, 3, true, {{2, true}}),
            promotion(15, 3, 1, 0, true, {{1, false}})};
}

// Keeps the order of the entries, so comparing the result checks sorting as well as content.
QList<qint64> identifiers(const QList<PromotionListEntry> &entries)
{
    QList<qint64> ids;
    for (const PromotionListEntry &entry : entries)
        ids.append(entry.identifier);
    return ids;
}

// Reads the brochure catalogue in AppSingleton, so it works only after init(). An unknown id ends
// the whole test program, since there is no language to return.
Brochures::Language menuLanguage(qint64 id)
{
    for (const Brochures::Language &language : AppSingleton::shared().applicationInformation->brochures->languages) {
        if (language.id == id)
            return language;
    }
    qFatal("no such language");
}
}

class TestPromotionPicker : public QObject {
    Q_OBJECT

    FlowTestFixture fixture;
    // Holds the window of the running test, so that the screens stay up after the helper returns.
    std::unique_ptr<AppWindow> window;

    // Call this before creating a poster picker. Menu tests leave it out, as byMenuOrder puts the
    // picker in its other mode.
    void openPosterSection(ApplicationType type, PromotionType kind)
    {
        AppSingleton::shared().actualApplicationType = type;
        AppSingleton::shared().actualSection = SectionIdentifier::Promotion(kind);
    }

    // The short wait lets the event loop deliver the show and layout events, so that grid and
    // carousels can be read straight afterwards.
    PromotionStyleSelectorViewController *show(PromotionStyleSelectorViewController *picker)
    {
        window = FlowTestFixture::showInWindow(picker);
        QTest::qWait(20);
        return picker;
    }

    // Returns the picker without showing it, so that a test can still set menuPromotion or clear
    // the language. The ids in leftOut are the promotions the picker must not offer.
    PromotionStyleSelectorViewController *menuPicker(const QList<qint64> &leftOut, const QList<qint64> &menuBrands)
    {
        auto *picker = new PromotionStyleSelectorViewController;
        picker->byMenuOrder = true;
        picker->languageSelected = menuLanguage(1);
        picker->promotionSelectIds = leftOut;
        picker->menuBrandSelectIds = menuBrands;
        return picker;
    }

    // The menu's promotion `id`, changed by the user, made from promotion `promotionId`.
    static MenuPromotion changedPromotion(qint64 id, qint64 promotionId)
    {
        MenuPromotion changed;
        changed.id = id;
        changed.promotionId = promotionId;
        return changed;
    }

    // Gives null while nothing, or some other screen, is presented, so it can serve as the
    // condition of a waiting check.
    static PromotionViewController *presentedForm(ViewController *screen)
    {
        return qobject_cast<PromotionViewController *>(screen->presentedViewController());
    }

private slots:
    void init()
    {
        QVERIFY2(fixture.setUp(), qPrintable(fixture.failure));
        registerPromotionPickerScenes();
        registerPromotionFormScenes();
        auto &catalogue = *AppSingleton::shared().applicationInformation;
        // Both catalogues get the same promotions, so a difference between the two modes comes
        // from the picker and not from the data.
        catalogue.promotion->promotions = samplePromotions();
        catalogue.brochures->promotions.promotions = samplePromotions();
        // The flag outlives a test. Left at true, it would make a picker leave for the brochure
        // when its form closes.
        AppSingleton::shared().appendPromotionToMenu = false;
    }
    void cleanup()
    {
        // The window goes first, while the fixture its screens were built on is still up.
        window.reset();
        fixture.tearDown();
    }

    void eachSectionListsItsPromotions_data()
    {
        QTest::addColumn<ApplicationType>("type");
        QTest::addColumn<PromotionType>("kind");
        QTest::addColumn<QList<qint64>>("listed");
        QTest::addColumn<QString>("title");
        QTest::newRow("posters") << ApplicationType::carteleria << PromotionType::promotion
                                 << QList<qint64>{12, 11, 13, 14} << QStringLiteral("Promociones");
        // Only promotions with withRrss are listed here. 15 has it too, but is missing for want of
        // a default language.
        QTest::newRow("social networks") << ApplicationType::rrss << PromotionType::carteleria
                                         << QList<qint64>{11, 14} << QStringLiteral("Cartelería promocional");
        QTest::newRow("wine posters") << ApplicationType::carteleria << PromotionType::carteleriaVino
                                      << QList<qint64>{12, 11, 13, 14} << QStringLiteral("Carteleria vinos");
    }
    void eachSectionListsItsPromotions()
    {
        QFETCH(ApplicationType, type);
        QFETCH(PromotionType, kind);
        QFETCH(QList<qint64>, listed);
        QFETCH(QString, title);
        openPosterSection(type, kind);
        auto *picker = show(new PromotionStyleSelectorViewController);
        QCOMPARE(identifiers(picker->visiblePromotions), listed);
        // With both carousels at their first item nothing is filtered out, so the shown and the
        // loaded list agree.
        QCOMPARE(identifiers(*picker->unfilteredPromotions), listed);
        QCOMPARE(picker->titleLabel->text(), title);
        QCOMPARE(picker->collectionPromotionImages->numberOfItemsInSection(0), int(listed.size()));
        // Every language in the poster section; the picture is the default language's.
        const PromotionListEntry &first = picker->visiblePromotions.first();
        QCOMPARE(first.identifier, listed.first());
        // 12 has language 3 as its default, so its key ends in -3. The social networks start with
        // 11, whose default is language 1.
        QVERIFY(first.image.cacheKey.endsWith(QStringLiteral("-%1").arg(first.identifier == 12 ? 3 : 1)));
        if (first.identifier == 12)
            QCOMPARE(first.languajes.size(), 2);
        auto *cell = qobject_cast<CellImageCarousel *>(
            picker->collectionPromotionImages->cellForItemAt(IndexPath{0, 0}));
        QVERIFY(cell);
        QCOMPARE(picker->cellIdentifier, QStringLiteral("collectionViewCell"));
        // Three columns and two rows fill the grid.
        const QSizeF item = picker->collectionPromotionImages->collectionViewLayout()->itemSize;
        const QSize grid = picker->collectionPromotionImages->viewport()->size();
        // Three columns have two gaps between them and two rows have one. That gives the
        // tolerances of 2 * 10 and 10, with 1 more for rounding.
        QVERIFY(qAbs(item.width() * 3 - grid.width()) <= 2 * 10 + 1);
        QVERIFY(qAbs(item.height() * 2 - grid.height()) <= 10 + 1);
    }

    void theCarouselsHoldWhatTheListUses()
    {
        openPosterSection(ApplicationType::rrss, PromotionType::carteleria);
        auto *picker = show(new PromotionStyleSelectorViewController);
        // 11 and 14: brand 1 only; classifications Verano (position 1) and Fútbol (2).
        QCOMPARE(picker->brandCarousel->numberOfItems(), 2);
        QCOMPARE(picker->typeCarousel->numberOfItems(), 3);
        // An item that is not a label gives an empty string, so the comparison fails with a
        // message where a null pointer would crash.
        auto labelText = [&](int index) {
            auto *label = qobject_cast<QLabel *>(picker->typeCarousel->itemViewAtIndex(index));
            return label ? label->text() : QString();
        };
        QCOMPARE(labelText(0), QStringLiteral("Todos"));
        QCOMPARE(labelText(1), QStringLiteral("Verano"));
        QCOMPARE(labelText(2), QStringLiteral("Fútbol"));
        QCOMPARE(picker->brandCarousel->itemViewAtIndex(0)->objectName(), QStringLiteral("todaslasmarcas"));
    }

    void aBrandWithoutPictureShowsItsName()
    {
        openPosterSection(ApplicationType::carteleria, PromotionType::promotion);
        auto *picker = show(new PromotionStyleSelectorViewController);
        // Brands by position: 1, 2, then 20, which has no picture.
        QCOMPARE(picker->brandCarousel->numberOfItems(), 4);
        QList<qint64> brands;
        for (const Product &brand : *picker->brandList)
            brands.append(brand.id);
        QCOMPARE(brands, (QList<qint64>{1, 2, 20}));
        auto *named = qobject_cast<QLabel *>(picker->brandCarousel->itemViewAtIndex(3));
        QVERIFY(named);
        // The sample promotion calls this brand "Marca 20", so the text shown does not come from
        // the promotion's brandName.
        QCOMPARE(named->text(), QStringLiteral("Viña Albar Crianza"));
        QVERIFY(named->font().bold());
        QCOMPARE(picker->brandCarousel->itemViewAtIndex(1)->objectName(), QStringLiteral("brand1"));
        QCOMPARE(picker->brandCarousel->itemViewAtIndex(1)->property("carouselImage").toBool(), true);
    }

    void theCarouselsNarrowTheGrid_data()
    {
        QTest::addColumn<int>("brandItem");
        QTest::addColumn<int>("typeItem");
        QTest::addColumn<QList<qint64>>("shown");
        // Brand items: 0 all, 1 brand 1, 2 brand 2, 3 brand 20; type items: 0 all, 1 Verano, 2 Fútbol.
        QTest::newRow("all") << 0 << 0 << QList<qint64>{12, 11, 13, 14};
        QTest::newRow("brand") << 1 << 0 << QList<qint64>{11, 14};
        // Items follow the classifications' positions, not their ids: item 1, Verano, is
        // classification 2 and item 2, Fútbol, is classification 1.
        QTest::newRow("classification") << 0 << 1 << QList<qint64>{13, 14};
        QTest::newRow("other classification") << 0 << 2 << QList<qint64>{11};
        // The two filters must both match: {11, 14} for the brand and {13, 14} for the
        // classification leave 14.
        QTest::newRow("both") << 1 << 1 << QList<qint64>{14};
        // Brand 20 has only 13, which is a Verano promotion, so Fútbol leaves nothing.
        QTest::newRow("nothing matches") << 3 << 2 << QList<qint64>{};
        // 12 has no classification: it shows only under "Todos".
        QTest::newRow("unclassified under all") << 2 << 0 << QList<qint64>{12};
        QTest::newRow("unclassified under one") << 2 << 1 << QList<qint64>{};
    }
    void theCarouselsNarrowTheGrid()
    {
        QFETCH(int, brandItem);
        QFETCH(int, typeItem);
        QFETCH(QList<qint64>, shown);
        openPosterSection(ApplicationType::carteleria, PromotionType::promotion);
        auto *picker = show(new PromotionStyleSelectorViewController);
        // Moving a carousel is how a filter is chosen. The grid is compared without a wait, so it
        // has to follow at once.
        picker->brandCarousel->scrollToItemAtIndex(brandItem);
        picker->typeCarousel->scrollToItemAtIndex(typeItem);
        QCOMPARE(identifiers(picker->visiblePromotions), shown);
        QCOMPARE(picker->collectionPromotionImages->numberOfItemsInSection(0), int(shown.size()));
        // The loaded list stays whole.
        QCOMPARE(picker->unfilteredPromotions->size(), 4);
    }

    void tappingAPictureOpensItsForm()
    {
        openPosterSection(ApplicationType::carteleria, PromotionType::promotion);
        auto *picker = show(new PromotionStyleSelectorViewController);
        // The index counts in the sorted list 12, 11, 13, 14, so item 1 is promotion 11.
        picker->collectionPromotionImages->selectItem(IndexPath{0, 1});
        QTRY_VERIFY_WITH_TIMEOUT(presentedForm(picker), 2000);
        PromotionViewController *form = presentedForm(picker);
        QVERIFY(form->promotionSelected);
        QCOMPARE(form->promotionSelected->identifier, qint64(11));
        QCOMPARE(form->byMenuOrder, false);
        // No menuPromotion means that the form starts from the catalogue's promotion, not from one
        // already on a menu.
        QVERIFY(!form->menuPromotion);
        // Coming back from the form opens nothing in the poster section.
        form->dismiss();
        QTRY_VERIFY_WITH_TIMEOUT(!picker->presentedViewController(), 2000);
        // A form opened again would come only through the event loop, so time is given for it
        // before checking that none did.
        QTest::qWait(50);
        QVERIFY(!picker->presentedViewController());
    }

    // visiblePromotionsByOrder holds what the menu may offer, and visiblePromotions the part of it
    // that the brand item lets through.
    void theMenuModeOffersTheMenusLanguageAndBrands()
    {
        auto *picker = show(menuPicker({12}, {1}));
        // 14 is not offered in language 1, 15 has no default language, 12 is named.
        QCOMPARE(identifiers(picker->visiblePromotionsByOrder), (QList<qint64>{11, 13}));
        for (const PromotionListEntry &entry : std::as_const(picker->visiblePromotionsByOrder)) {
            // 11 exists in two languages, yet its entry keeps only the menu's. In the poster
            // section both would stay.
            QCOMPARE(entry.languajes.size(), 1);
            QCOMPARE(entry.languajes.first().id, qint64(1));
        }
        // Opened on the menu's brands.
        QCOMPARE(picker->brandCarousel->currentItemIndex(), 1);
        QCOMPARE(picker->brandCarousel->itemViewAtIndex(1)->objectName(), QStringLiteral("marcasencarta"));
        // 13 is offered but belongs to brand 20, which is not among the menu's brands, so it shows
        // only under all brands or its own.
        QCOMPARE(identifiers(picker->visiblePromotions), (QList<qint64>{11}));
        QCOMPARE(picker->velmoLabel->text(), QStringLiteral("Volver"));
        // All brands, then brand 20 (item 3: after the two fixed items and brand 1).
        picker->brandCarousel->scrollToItemAtIndex(0);
        QCOMPARE(identifiers(picker->visiblePromotions), (QList<qint64>{11, 13}));
        picker->brandCarousel->scrollToItemAtIndex(3);
        QCOMPARE(identifiers(picker->visiblePromotions), (QList<qint64>{13}));
        // Nothing opens by itself for a new menu promotion.
        QTest::qWait(50);
        QVERIFY(!picker->presentedViewController());
    }

    // An empty list of menu brands matches no promotion; it does not mean all of them. The offer
    // itself is intact, as moving to the item for all brands shows.
    void withoutMenuBrandsTheGridStartsEmpty()
    {
        auto *picker = show(menuPicker({}, {}));
        QVERIFY(picker->visiblePromotions.isEmpty());
        QVERIFY(picker->emptyLabel->isVisible());
        QCOMPARE(picker->emptyLabel->text(), QStringLiteral("Ninguna promoción coincide con la selección."));
        picker->brandCarousel->scrollToItemAtIndex(0);
        // 12 is offered because language 1 is among its languages, although its default is 3. 15
        // also has language 1 but no default at all, and stays out.
        QCOMPARE(identifiers(picker->visiblePromotions), (QList<qint64>{12, 11, 13}));
        QVERIFY(!picker->emptyLabel->isVisible());
    }

    void withoutTheMenusLanguageNothingIsOffered()
    {
        auto *picker = menuPicker({}, {1});
        // The language has to go before the picker is shown, because the offer is made from it
        // then.
        picker->languageSelected.reset();
        show(picker);
        QVERIFY(picker->visiblePromotionsByOrder.isEmpty());
        // Only the two fixed items are left, as no offered promotion brings a brand.
        QCOMPARE(picker->brandCarousel->numberOfItems(), 2);
        QCOMPARE(picker->emptyLabel->text(), QStringLiteral("Elija primero el idioma de la carta."));
    }

    // The picker finds the catalogue promotion through the changed one's promotionId, 11, and
    // hands the form the menu's entry, -2, along with it.
    void theChangedPromotionsFormOpensByItselfOnce()
    {
        auto *picker = menuPicker({}, {1});
        picker->menuPromotion = changedPromotion(-2, 11);
        show(picker);
        QTRY_VERIFY_WITH_TIMEOUT(presentedForm(picker), 2000);
        PromotionViewController *form = presentedForm(picker);
        QCOMPARE(form->promotionSelected->identifier, qint64(11));
        QCOMPARE(form->byMenuOrder, true);
        QCOMPARE(form->menuPromotion->id, qint64(-2));
        // Cleared once the form is open. If it stayed set, closing the form would open it again
        // and the user could not get back to the picker.
        QVERIFY(!picker->openEditPromotion);
        // The form returns without appending: the picker stays, nothing opens again.
        form->dismiss();
        QTRY_VERIFY_WITH_TIMEOUT(!picker->presentedViewController(), 2000);
        QTest::qWait(50);
        QVERIFY(!picker->presentedViewController());
        QVERIFY(window->rootViewController() == picker);
    }

    // The promotion is looked up in the whole offer, not in the filtered grid. 13 is of brand 20
    // and no brand is chosen, so the grid is empty while its form opens.
    void aChangedPromotionOfABrandNotOnTheMenuStillOpens()
    {
        // The menu's brands no longer include brand 20 (or none are chosen yet): the grid
        // opens empty, the changed promotion's form all the same.
        auto *picker = menuPicker({}, {});
        picker->menuPromotion = changedPromotion(-4, 13);
        show(picker);
        QTRY_VERIFY_WITH_TIMEOUT(presentedForm(picker), 2000);
        QCOMPARE(presentedForm(picker)->promotionSelected->identifier, qint64(13));
        QVERIFY(picker->visiblePromotions.isEmpty());
    }

    // Promotion 99 is not in the catalogue. The picker has to stay usable, with nothing selected
    // and no form built on a missing promotion.
    void aChangedPromotionThatLeftTheCatalogueOpensNothing()
    {
        auto *picker = menuPicker({}, {1});
        picker->menuPromotion = changedPromotion(-1, 99);
        show(picker);
        QTest::qWait(50);
        QVERIFY(!picker->presentedViewController());
        QVERIFY(!picker->promotionSelected);
    }

    // Covers the whole way back: the form closes, the picker sees the flag, clears it and unwinds
    // to the brochure.
    void afterAnAppendThePickerGoesBackToTheBrochure()
    {
        auto *brochure = new ViewController;
        int returns = 0;
        // The action is registered on the screen below the picker, which is where the unwind has
        // to end. Counting the calls shows that it runs once.
        brochure->registerUnwindAction(PromotionStyleSelectorViewController::backToBrochureSegue,
                                       [&returns](const StoryboardSegue &) { ++returns; });
        window = FlowTestFixture::showInWindow(brochure);
        auto *picker = menuPicker({}, {1});
        picker->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
        brochure->present(picker);
        QTRY_VERIFY_WITH_TIMEOUT(picker->isAppeared(), 2000);
        // Presented over the brochure, the grid still fills three columns of its width.
        QTRY_VERIFY_WITH_TIMEOUT(picker->collectionPromotionImages->collectionViewLayout()->itemSize.width()
                                     > picker->collectionPromotionImages->viewport()->width() / 4,
                                 2000);
        // The grid opens on the menu's brand 1, so item 0 is promotion 11 here and not 12.
        picker->collectionPromotionImages->selectItem(IndexPath{0, 0});
        QTRY_VERIFY_WITH_TIMEOUT(presentedForm(picker), 2000);
        // What the form does once it has put the promotion on the menu.
        AppSingleton::shared().appendPromotionToMenu = true;
        presentedForm(picker)->dismiss();
        QTRY_COMPARE_WITH_TIMEOUT(returns, 1, 2000);
        // The picker uses the flag up. Otherwise the next form closed without an append would also
        // send the user back to the brochure.
        QVERIFY(!AppSingleton::shared().appendPromotionToMenu);
        QTRY_VERIFY_WITH_TIMEOUT(!brochure->presentedViewController(), 2000);
    }

    // The catalogue is dropped before the picker is made. Each carousel keeps its one item for
    // all, and the message differs from the one for a selection that matches nothing.
    void withoutCatalogueThePickerIsEmpty()
    {
        AppSingleton::shared().applicationInformation.reset();
        openPosterSection(ApplicationType::carteleria, PromotionType::promotion);
        auto *picker = show(new PromotionStyleSelectorViewController);
        QVERIFY(picker->visiblePromotions.isEmpty());
        QCOMPARE(picker->typeCarousel->numberOfItems(), 1);
        QCOMPARE(picker->brandCarousel->numberOfItems(), 1);
        QCOMPARE(picker->collectionPromotionImages->numberOfItemsInSection(0), 0);
        QCOMPARE(picker->emptyLabel->text(), QStringLiteral("No hay promociones disponibles."));
        QVERIFY(picker->emptyLabel->isVisible());
    }

    // The header's "Inicio" is the way back home in the poster section: its label takes
    // the tap as its button does.
    void inicioGoesBackHome_data()
    {
        QTest::addColumn<bool>("onTheLabel");
        QTest::newRow("the label \"Inicio\"") << true;
        QTest::newRow("the button beside it") << false;
    }
    void inicioGoesBackHome()
    {
        QFETCH(bool, onTheLabel);
        openPosterSection(ApplicationType::carteleria, PromotionType::promotion);
        auto *home = new ViewController;
        auto *navigation = new NavigationController(home);
        // The navigation controller is the window's root and home lies under the picker, so going
        // back has a screen to return to.
        window = FlowTestFixture::showInWindow(navigation);
        auto *picker = new PromotionStyleSelectorViewController;
        navigation->pushViewController(picker);
        QCOMPARE(navigation->topViewController(), picker);
        // A click on a widget not yet on screen would test nothing, so the label must be visible
        // first.
        QTRY_VERIFY(picker->velmoLabel->isVisible());
        QCOMPARE(picker->velmoLabel->text(), QStringLiteral("Inicio"));
        // The cast gives both arms of the choice the common type QWidget.
        QWidget *target = onTheLabel ? static_cast<QWidget *>(picker->velmoLabel) : picker->velmoIconImage;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        QTRY_COMPARE(navigation->topViewController(), home);
    }

    // The picture comes over HTTP from the fixture's peer and is drawn as the icon of a button, so
    // tapping the picture is what closes the preview.
    void thePreviewShowsThePictureAndCloses()
    {
        auto *root = new ViewController;
        window = FlowTestFixture::showInWindow(root);
        auto *preview = new PromotionImagePreviewViewController;
        HashedResource picture;
        picture.cacheKey = QStringLiteral("h-promo_11_es");
        picture.downloadURL = QUrl(fixture.peer->baseAddress() + QStringLiteral("/images/promo_11_es.png"));
        // Set before presenting, so that the screen has its picture to load when it appears.
        preview->imageToShow = picture;
        root->present(preview);
        // The icon stays null until the picture has arrived, so waiting for it covers the loading
        // too.
        QTRY_VERIFY_WITH_TIMEOUT(!preview->imageButton->icon().isNull(), 3000);
        QTest::mouseClick(preview->imageButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!root->presentedViewController(), 2000);
    }
};

// Widgets and the waiting checks need a running application, which this main function creates.
QTEST_MAIN(TestPromotionPicker)
#include "tst_promotionpicker.moc"
