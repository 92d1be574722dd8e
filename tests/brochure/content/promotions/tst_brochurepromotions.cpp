/*
 * Drives the promotion list of a menu through real clicks and checks both the rows on screen and
 * the order behind them. Tests fill the promotions of the shared BrochureIntermediateData, open
 * the screen on it, click, and then compare rows and stored identifiers. Adding and changing lead
 * from the list to the style picker and on to the form. The form's confirmation is played by
 * confirmInForm() plus the appendPromotionToMenu flag, which has to be raised before the form is
 * dismissed.
 */
#include "../../flow/menu/FlowTestFixture.h"

#include "brochure/content/BrochureContentScenes.h"
#include "brochure/content/promotions/BrochurePromotionViewController.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/flow/BrochureFlowScenes.h"
#include "brochure/flow/menu/BrochureMenuViewController.h"
#include "session/AppSingleton.h"
#include "platform/ui/AppWindow.h"
#include "promotion/PromotionScenes.h"
#include "promotion/form/PromotionViewController.h"
#include "promotion/picker/PromotionStyleSelectorViewController.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
// `id` names the entry on the menu, `promotionId` the catalogue promotion it refers to. `values`
// pairs an attribute identifier with its text, for example {2, "20:00"}, and its order is kept.
MenuPromotion menuPromotion(qint64 id, qint64 promotionId, const QString &brand, const QString &name,
                            const QList<QPair<qint64, QString>> &values)
{
    MenuPromotion promotion;
    promotion.id = id;
    promotion.promotionId = promotionId;
    promotion.brandName = brand;
    promotion.promotionName = name;
    for (const auto &[attribute, value] : values)
        promotion.attributes.append(MenuPromotion::PromotionAttribute{attribute, value, std::nullopt});
    return promotion;
}

// What the order form does when the user confirms: a new promotion goes last with an
// identifier below every one on the menu, a changed one replaces its entry.
void confirmInForm(QList<MenuPromotion> &promotions, MenuPromotion promotion, bool changing)
{
    // A changed entry is found by its menu identifier and keeps its place in the list. When no
    // entry has that identifier, control falls through and the promotion is appended as if it were
    // new.
    if (changing) {
        for (MenuPromotion &entry : promotions) {
            if (entry.id == promotion.id) {
                entry = promotion;
                return;
            }
        }
    }
    // Starting from 0 keeps new identifiers negative: an empty menu gives -1, and one with -1, -2
    // and -3 gives -4. The identifier the caller passed in is overwritten.
    qint64 smallest = 0;
    for (const MenuPromotion &entry : promotions)
        smallest = std::min(smallest, entry.id);
    promotion.id = smallest - 1;
    promotions.append(promotion);
}

// Reduces the list to its identifiers in order, so a single comparison shows which entries are
// left and that none changed places.
QList<qint64> ids(const QList<MenuPromotion> &promotions)
{
    QList<qint64> result;
    for (const MenuPromotion &promotion : promotions)
        result.append(promotion.id);
    return result;
}
}

class TestBrochurePromotions : public QObject {
    Q_OBJECT

    FlowTestFixture fixture;
    // Holds the window the screen under test is shown in. Tests keep plain pointers to the screen,
    // so treat those as finished once this is reset or replaced.
    std::unique_ptr<AppWindow> window;

    // Asks for the shared order on each call instead of keeping it, so a test that swaps the order
    // with replaceSharedWithFresh() gets the new one from then on.
    std::shared_ptr<BrochureIntermediateData> order() { return BrochureIntermediateData::shared(); }

    BrochurePromotionViewController *open()
    {
        window.reset();
        auto *screen = new BrochurePromotionViewController;
        window = FlowTestFixture::showInWindow(screen);
        // Runs the event loop briefly so that showing and layout are handled before a test reads
        // cells or clicks in them.
        QTest::qWait(20);
        return screen;
    }

    // Gives null when the cell is of another class, as the placeholder row of an empty menu is.
    // Callers use the result without a check, so ask only for an index that holds a promotion.
    static listPromotionCell *row(BrochurePromotionViewController *screen, int index)
    {
        return qobject_cast<listPromotionCell *>(screen->listPromotionsTable->cellForRowAt(IndexPath{0, index}));
    }

    // Null until the picker is presented, and also when some other screen is, which lets tests
    // poll it with a timeout.
    static PromotionStyleSelectorViewController *picker(BrochurePromotionViewController *screen)
    {
        return qobject_cast<PromotionStyleSelectorViewController *>(screen->presentedViewController());
    }

    // Replaces the whole list with three entries chosen for their differences: -1 has two values,
    // -2 refers to promotion 99, which the catalogue doesn't hold, and -3 has no values. Call it
    // before open() so that the table loads them.
    void putTwoPromotions()
    {
        order()->promotions = {menuPromotion(-1, 11, QStringLiteral("Velmo Especial"), QStringLiteral("Partido + caña"),
                                             {{1, QStringLiteral("3,50")}, {2, QStringLiteral("20:00")}}),
                               menuPromotion(-2, 99, QStringLiteral("Velmo Tostada"), QStringLiteral("Retirada"),
                                             {{5, QStringLiteral("sin nombre")}}),
                               menuPromotion(-3, 12, QStringLiteral("Velmo Tostada"), QStringLiteral("Terraza de verano"), {})};
    }

private slots:
    void init()
    {
        QVERIFY2(fixture.setUp(BrochureType::beer), qPrintable(fixture.failure));
        registerPromotionPickerScenes();
        registerPromotionFormScenes();
        // The flag lives in a singleton, so a test that stopped halfway could otherwise leave it
        // raised for the next one.
        AppSingleton::shared().appendPromotionToMenu = false;
    }
    void cleanup()
    {
        // The screen goes first, while the state set up by the fixture is still in place for it.
        window.reset();
        fixture.tearDown();
    }

    void anEmptyMenuShowsOneEmptyRow()
    {
        auto *screen = open();
        // The placeholder counts as a row, so a count of 1 doesn't tell an empty menu from one
        // with a single promotion. The cell's identifier and class settle it.
        QCOMPARE(screen->listPromotionsTable->numberOfRowsInSection(0), 1);
        TableViewCell *cell = screen->listPromotionsTable->cellForRowAt(IndexPath{0, 0});
        QVERIFY(cell);
        QCOMPARE(cell->reuseIdentifier(), QStringLiteral("DraftEmptyCellIdentifier"));
        QVERIFY(!qobject_cast<listPromotionCell *>(cell));
    }

    void eachRowShowsItsPromotionAndValues()
    {
        putTwoPromotions();
        auto *screen = open();
        QCOMPARE(screen->listPromotionsTable->numberOfRowsInSection(0), 3);
        QCOMPARE(row(screen, 0)->numberLabel->text(), QStringLiteral("1"));
        QCOMPARE(row(screen, 0)->brandLabel->text(), QStringLiteral("Velmo Especial"));
        QCOMPARE(row(screen, 0)->nameLabel->text(), QStringLiteral("Partido + caña"));
        // Values are joined one per line as name, colon, text, in stored order. The entry holds
        // only attribute identifiers 1 and 2, so the names have to be looked up.
        QCOMPARE(row(screen, 0)->dataLabel->text(), QStringLiteral("Precio de la promoción: 3,50\nHorario: 20:00"));
        // A promotion that left the catalogue still lists, without the attribute's name.
        QCOMPARE(row(screen, 1)->dataLabel->text(), QStringLiteral(": sin nombre"));
        QCOMPARE(row(screen, 2)->numberLabel->text(), QStringLiteral("3"));
        QCOMPARE(row(screen, 2)->dataLabel->text(), QString());
    }

    void removingAsksFirstAndRemovesThatRow()
    {
        putTwoPromotions();
        auto *screen = open();
        QTest::mouseClick(row(screen, 1)->deleteButton, Qt::LeftButton);
        QCOMPARE(fixture.alerts->count(), 1);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Atención"));
        QCOMPARE(fixture.alerts->last().message(), QStringLiteral("¿Desea eliminar la promoción de la carta?"));
        QVERIFY(fixture.alerts->last().buttonTitles().contains(QStringLiteral("Cancelar")));
        QVERIFY(fixture.alerts->tap(QStringLiteral("Cancelar")));
        QCOMPARE(ids(order()->promotions), (QList<qint64>{-1, -2, -3}));

        QTest::mouseClick(row(screen, 1)->deleteButton, Qt::LeftButton);
        QVERIFY(fixture.alerts->tap(QStringLiteral("Borrar")));
        QCOMPARE(ids(order()->promotions), (QList<qint64>{-1, -3}));
        QCOMPARE(screen->listPromotionsTable->numberOfRowsInSection(0), 2);
        // Entry -3 moves up from index 2 to index 1, so its number has to change from 3 to 2 with
        // it.
        QCOMPARE(row(screen, 1)->numberLabel->text(), QStringLiteral("2"));
        QCOMPARE(row(screen, 1)->nameLabel->text(), QStringLiteral("Terraza de verano"));
    }

    void changingHandsACopyToThePickerInMenuMode()
    {
        putTwoPromotions();
        QVERIFY(order()->selectLanguages(3, std::nullopt));
        QVERIFY(order()->selectProduct(true, 101, 1));
        QVERIFY(order()->selectProduct(true, 201, 2));
        auto *screen = open();
        // Planted so that the checks below can show that changing an entry empties these
        // identifiers on both screens.
        screen->promotionSelectIds = {12};
        QTest::mouseClick(row(screen, 0)->editButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(picker(screen), 2000);
        PromotionStyleSelectorViewController *opened = picker(screen);
        QVERIFY(opened->byMenuOrder);
        QCOMPARE(opened->menuPromotion->id, qint64(-1));
        QCOMPARE(opened->menuPromotion->attributes.size(), 2);
        QVERIFY(opened->languageSelected);
        QCOMPARE(opened->languageSelected->id, qint64(3));
        QVERIFY(opened->promotionSelectIds.isEmpty());
        QVERIFY(screen->promotionSelectIds.isEmpty());
        // The expected brands are taken from the order in its own sequence, so the comparison also
        // fixes their order. The size check further down keeps two empty lists from passing as
        // equal.
        QList<qint64> expectedBrands;
        for (const Product &brand : order()->selectedProducts())
            expectedBrands.append(brand.id);
        QCOMPARE(opened->menuBrandSelectIds, expectedBrands);
        QCOMPARE(opened->menuBrandSelectIds.size(), 2);
        // Changing the copy changes nothing on the menu.
        opened->menuPromotion->promotionName = QStringLiteral("otra");
        QCOMPARE(order()->promotions.first().promotionName, QStringLiteral("Partido + caña"));
    }

    void addingOpensThePickerWithoutAPromotion()
    {
        auto *screen = open();
        screen->promotionSelectIds = {12};
        // On an empty list value(0) gives a default-built promotion, so the screen starts with one
        // set. The picker must still open without any.
        screen->menuPromotion = order()->promotions.value(0);
        QTest::mouseClick(screen->addPromotionButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(picker(screen), 2000);
        QVERIFY(picker(screen)->byMenuOrder);
        QVERIFY(!picker(screen)->menuPromotion);
        QCOMPARE(picker(screen)->promotionSelectIds, (QList<qint64>{12}));
        // No language chosen yet: the picker opens without one.
        QVERIFY(!picker(screen)->languageSelected);
    }

    void anAppendedPromotionComesBackToTheList()
    {
        QVERIFY(order()->selectLanguages(1, std::nullopt));
        QVERIFY(order()->selectProduct(true, 101, 1));
        auto *screen = open();
        QTest::mouseClick(screen->addPromotionButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(picker(screen), 2000);
        PromotionStyleSelectorViewController *opened = picker(screen);
        QTRY_VERIFY_WITH_TIMEOUT(opened->isAppeared(), 2000);
        // Brand 1's promotion in Castellano, "Partido + caña", is the one the menu offers.
        QCOMPARE(opened->visiblePromotions.size(), 1);
        QCOMPARE(opened->visiblePromotions.first().identifier, qint64(11));
        opened->collectionPromotionImages->selectItem(IndexPath{0, 0});
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<PromotionViewController *>(opened->presentedViewController()), 2000);
        auto *form = qobject_cast<PromotionViewController *>(opened->presentedViewController());
        QCOMPARE(form->promotionSelected->identifier, qint64(11));
        // What the form does when the user confirms.
        MenuPromotion confirmed = menuPromotion(0, 11, QStringLiteral("Velmo Especial"),
                                                QStringLiteral("Partido + caña"), {{2, QStringLiteral("21:00")}});
        confirmInForm(order()->promotions, confirmed, false);
        AppSingleton::shared().appendPromotionToMenu = true;
        // Only the form is dismissed, yet the list screen must end up with nothing presented: with
        // the flag raised, the picker has to close as well.
        form->dismiss();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->presentedViewController(), 3000);
        QVERIFY(!AppSingleton::shared().appendPromotionToMenu);
        QCOMPARE(screen->listPromotionsTable->numberOfRowsInSection(0), 1);
        QCOMPARE(row(screen, 0)->nameLabel->text(), QStringLiteral("Partido + caña"));
        QCOMPARE(row(screen, 0)->dataLabel->text(), QStringLiteral("Horario: 21:00"));
        QCOMPARE(order()->promotions.first().id, qint64(-1));
    }

    void insideTheMenuAnAddedPromotionIsListedAndChanged()
    {
        registerBrochureMenuScenes();
        registerBrochurePromotionScenes();
        QVERIFY(order()->selectLanguages(1, std::nullopt));
        QVERIFY(order()->selectProduct(true, 101, 1));
        auto *menu = new BrochureMenuViewController;
        window = FlowTestFixture::showInWindow(menu);
        menu->menuButton(BrochureMenuViewController::promotionPosition)->click();
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<BrochurePromotionViewController *>(menu->activeViewController()), 2000);
        auto *screen = qobject_cast<BrochurePromotionViewController *>(menu->activeViewController());
        QTest::mouseClick(screen->addPromotionButton, Qt::LeftButton);
        // The menu presents the picker over itself.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<PromotionStyleSelectorViewController *>(menu->presentedViewController()), 2000);
        // picker() looks at what the promotion screen presents, so it can't serve here, where the
        // menu is the presenter.
        auto *opened = qobject_cast<PromotionStyleSelectorViewController *>(menu->presentedViewController());
        QTRY_VERIFY_WITH_TIMEOUT(opened->isAppeared(), 2000);
        opened->collectionPromotionImages->selectItem(IndexPath{0, 0});
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<PromotionViewController *>(opened->presentedViewController()), 2000);
        confirmInForm(order()->promotions,
                                      menuPromotion(0, 11, QStringLiteral("Velmo Especial"),
                                                    QStringLiteral("Partido + caña"), {{2, QStringLiteral("21:00")}}),
                                      false);
        AppSingleton::shared().appendPromotionToMenu = true;
        opened->presentedViewController()->dismiss();
        QTRY_VERIFY_WITH_TIMEOUT(!menu->presentedViewController(), 3000);
        QVERIFY(menu->activeViewController() == screen);
        QCOMPARE(row(screen, 0)->nameLabel->text(), QStringLiteral("Partido + caña"));

        // Changing it goes straight to its form; the form replaces it in place.
        QTest::mouseClick(row(screen, 0)->editButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<PromotionStyleSelectorViewController *>(menu->presentedViewController()), 2000);
        opened = qobject_cast<PromotionStyleSelectorViewController *>(menu->presentedViewController());
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<PromotionViewController *>(opened->presentedViewController()), 2000);
        auto *form = qobject_cast<PromotionViewController *>(opened->presentedViewController());
        QCOMPARE(form->menuPromotion->id, qint64(-1));
        // Copying the form's entry keeps identifier -1, by which confirmInForm() finds the one to
        // replace.
        MenuPromotion changed = *form->menuPromotion;
        changed.attributes = {MenuPromotion::PromotionAttribute{2, QStringLiteral("22:00"), std::nullopt}};
        confirmInForm(order()->promotions, changed, true);
        AppSingleton::shared().appendPromotionToMenu = true;
        form->dismiss();
        QTRY_VERIFY_WITH_TIMEOUT(!menu->presentedViewController(), 3000);
        // A single -1 shows a replacement; an addition would have left -1 and -2.
        QCOMPARE(ids(order()->promotions), (QList<qint64>{-1}));
        QCOMPARE(row(screen, 0)->dataLabel->text(), QStringLiteral("Horario: 22:00"));
    }

    void anOrderOpenedSinceKeepsItsOwnPromotions()
    {
        putTwoPromotions();
        auto *screen = open();
        QCOMPARE(screen->listPromotionsTable->numberOfRowsInSection(0), 3);
        auto reopened = BrochureIntermediateData::replaceSharedWithFresh();
        reopened->promotions = {menuPromotion(-7, 12, QStringLiteral("Velmo Tostada"),
                                              QStringLiteral("Terraza de verano"), {})};
        // The screen was loaded with the three entries of the earlier order. Saving it now must
        // not write those into the order that took its place.
        screen->saveSelectionsToOrder();
        QCOMPARE(ids(order()->promotions), (QList<qint64>{-7}));
        screen->reloadAllTables();
        QCOMPARE(screen->listPromotionsTable->numberOfRowsInSection(0), 1);
        QCOMPARE(row(screen, 0)->nameLabel->text(), QStringLiteral("Terraza de verano"));
        // Removing works on the order open now.
        QTest::mouseClick(row(screen, 0)->deleteButton, Qt::LeftButton);
        QVERIFY(fixture.alerts->tap(QStringLiteral("Borrar")));
        QVERIFY(order()->promotions.isEmpty());
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestBrochurePromotions)
#include "tst_brochurepromotions.moc"
