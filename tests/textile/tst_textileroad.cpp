/*
 * Walks a textile order through the real screens with simulated clicks and keys, then checks the
 * alerts, the stored orders and the requests that reached the test peer. Each test opens the menu
 * from the home screen, adds a garment, fills in the customer data directly, opens the cart and
 * presses its order button. The steps share the AppSingleton state, the fixture and the window, so
 * their order matters.
 */
#include "textile/TextileScreenFixture.h"

#include "app/AppScenes.h"
#include "app/home/ButtonsContainerView.h"
#include "app/home/HomeShell.h"
#include "app/home/WelcomeButton.h"
#include "app/home/WelcomeViewController.h"
#include "app/kit/CellImageCarousel.h"
#include "app/kit/RoundedUITextField.h"
#include "app/kit/TableView.h"
#include "session/AppSingleton.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "storage/OrderDiskManager.h"
#include "textile/TextileScenes.h"
#include "textile/editing/TextileIntermediateData.h"
#include "textile/menu/TextileMenuViewController.h"
#include "textile/products/TextileProductsViewController.h"
#include "textile/send/TextileSendingViewController.h"

#include <QPushButton>
#include <QTest>

// A textile order on the road a user takes: the home screen's "Textil" button, the
// garments, the cart, and the order placed online or kept in the outbox offline.
class TestTextileRoad : public QObject {
    Q_OBJECT

private:
    TextileScreenFixture fixture;
    // Held as a member so that the shown window outlives openTextileFromHome() while the tests go
    // on clicking in it.
    std::unique_ptr<AppWindow> window;

    TextileMenuViewController *openTextileFromHome()
    {
        LoginResult login;
        login.showTextile = true;
        AppSingleton::shared().loginResult = login;
        // The singleton lasts longer than one test. With the type cleared here, the textil value
        // that placedOnline() checks must come from this run.
        AppSingleton::shared().actualApplicationType.reset();
        AppSingleton::shared().actualSection.reset();
        auto *navigation = Storyboard(Storyboard::mainName())
                               .instantiate<NavigationController>(HomeShell::mainNavigationIdentifier);
        if (!navigation)
            return nullptr;
        window = TextileScreenFixture::showInWindow(navigation);
        auto *home = qobject_cast<WelcomeViewController *>(navigation->rootViewController());
        if (!home)
            return nullptr;
        // The button is found by its caption, not its position. If none matches, nothing is
        // clicked, and the callers' QVERIFY(menu) catches the null that the cast gives when no
        // textile menu is presented.
        for (WelcomeButton *button : home->buttonsContainer->welcomeButtons()) {
            if (button->label->text() == QStringLiteral("Textil"))
                QTest::mouseClick(button->button, Qt::LeftButton);
        }
        return qobject_cast<TextileMenuViewController *>(home->presentedViewController());
    }

    // Chooses the sample's first brand (its default T-shirt) and adds 2 units of M.
    void addGarment(TextileMenuViewController *menu)
    {
        QTest::mouseClick(menu->menuButton(TextileMenuViewController::productListPosition), Qt::LeftButton);
        auto *picker = qobject_cast<TextileProductsViewController *>(menu->activeViewController());
        QVERIFY(picker);
        // Checked before adding, so that the visibility check further down shows that adding made
        // the cart appear.
        QVERIFY(picker->shoppingCartCollectionView->isHidden());
        QTest::mouseClick(picker->brandsCarousel->itemViewAtIndex(1), Qt::LeftButton);
        RoundedUITextField *medium = picker->unitsField(3);
        QVERIFY(medium);
        medium->setFocus();
        // Typing replaces selected text; without the selection, a field already holding 0 would
        // end up with two digits.
        medium->selectAll();
        QTest::keyClicks(medium, QStringLiteral("2"));
        QTest::mouseClick(picker->addToShoppingCartButton, Qt::LeftButton);
        // The description can be evaluated even when the check passes, so the conditional keeps
        // last() off an empty list.
        QVERIFY2(fixture.alerts->isEmpty(), qPrintable(fixture.alerts->isEmpty() ? QString() : fixture.alerts->last().message()));
        QVERIFY(picker->shoppingCartCollectionView->isVisible());
        // Items count references, not units: 2 units of one size make 1 item.
        QCOMPARE(picker->shoppingCartCollectionView->numberOfItemsInSection(0), 1);
    }

    TextileSendingViewController *openCart(TextileMenuViewController *menu)
    {
        QTest::mouseClick(menu->menuButton(TextileMenuViewController::sendPosition), Qt::LeftButton);
        return qobject_cast<TextileSendingViewController *>(menu->activeViewController());
    }

private slots:
    void init()
    {
        QVERIFY2(fixture.setUp(), qPrintable(fixture.failure));
        registerHomeScenes();
        registerTextileMenuScenes();
        registerTextileConfigurationScenes();
        registerTextileProductsScenes();
        registerTextileSendScenes();
    }

    void cleanup()
    {
        // The window goes first, so this test's screens are no longer up when the fixture is torn
        // down.
        window.reset();
        fixture.tearDown();
    }

    void placedOnline()
    {
        TextileMenuViewController *menu = openTextileFromHome();
        QVERIFY(menu);
        QCOMPARE(AppSingleton::shared().actualApplicationType, std::optional<ApplicationType>(ApplicationType::textil));
        addGarment(menu);
        // A failed QVERIFY in addGarment() returns only from that helper, so the test must stop
        // itself here.
        if (QTest::currentTestFailed())
            return;
        // What the customer form holds once the user filled it (the form has tests of its own).
        TextileSampleOrder::fillCustomerAndFont();
        TextileSendingViewController *cart = openCart(menu);
        QVERIFY(cart);
        // One garment in one size gives 1 reference, and the typed quantity gives 2 units.
        QCOMPARE(cart->addedElementsLabel->text(), QStringLiteral("Referencias: 1 unidades: 2"));
        QTest::mouseClick(cart->makeOrderButton, Qt::LeftButton);
        // The reply arrives through the event loop, so this polls for up to 5 seconds instead of
        // checking once.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.alerts->count() == 1, 5000);
        QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Pedido realizado correctamente."));
        QCOMPARE(cart->makeOrderButton->text(), QStringLiteral("Ver pedido"));
        // Exactly one request: an order sent twice would fail here.
        QCOMPARE(fixture.peer->requestsTo(TextileScreenFixture::endpointPath(QStringLiteral("createTextileOrder"))).size(), 1);
    }

    void keptInTheOutboxOffline()
    {
        TextileMenuViewController *menu = openTextileFromHome();
        QVERIFY(menu);
        addGarment(menu);
        if (QTest::currentTestFailed())
            return;
        // What the customer form holds once the user filled it (the form has tests of its own).
        TextileSampleOrder::fillCustomerAndFont();
        // Switched off only now, so the garment is chosen while connected and just the cart and
        // the sending run offline.
        fixture.connected = false;
        TextileSendingViewController *cart = openCart(menu);
        QVERIFY(cart);
        QTest::mouseClick(cart->makeOrderButton, Qt::LeftButton);
        // No polling here: the alert must already be there when the click returns.
        QCOMPARE(fixture.alerts->count(), 1);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Sin conexión a internet."));
        QCOMPARE(TextileScreenFixture::textileOrderNames(true), QStringList{QStringLiteral("Sin enviar")});
        QVERIFY(fixture.peer->requestsTo(TextileScreenFixture::endpointPath(QStringLiteral("createTextileOrder"))).isEmpty());
    }
};

// The class is declared in this source file, so the moc output has to be included below it.
QTEST_MAIN(TestTextileRoad)
#include "tst_textileroad.moc"
