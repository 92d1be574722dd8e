// How the user reaches the orders screen and leaves it, and its help pop-up.
#include "orders/support/OrdersTestFixture.h"

#include "app/home/HomeShell.h"
#include "app/home/WelcomeViewController.h"
#include "app/launch/AppDelegate.h"
#include "orders/list/AllOrdersManagementViewController.h"
#include "orders/list/SyncHelpView.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {
AllOrdersManagementViewController *ordersRoot(AppDelegate &delegate)
{
    return delegate.window() ? qobject_cast<AllOrdersManagementViewController *>(delegate.window()->rootViewController())
                             : nullptr;
}
}

class TestOrdersNavigation : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY2(m_fixture.setUp(), qPrintable(m_fixture.failure));
        m_fixture.scriptList(OrdersTestFixture::listAnswer({}));
        // The home screen swaps whole screens through the application delegate, as in the app.
        AppDelegate *delegate = m_fixture.delegate.get();
        HomeShell::setScreenSwitcher([delegate](QWidget *, const QString &storyboard, const QString &identifier) {
            delegate->showScreen(storyboard, identifier);
        });
        Storyboard::registerScene(HomeShell::mainStoryboard, HomeShell::mainNavigationIdentifier, [] {
            auto *home = new ViewController;
            home->setObjectName(QStringLiteral("StandInHome"));
            return home;
        });
    }
    void cleanup() { m_fixture.tearDown(); }

    void theHomeButtonShowsTheOrdersScreen();
    void aTappedOrderNotificationReloadsAndShowsTheOrdersScreen();
    void closingGoesBackToTheHomeScreen();
    void theHelpClosesOnATapOutsideItsPanel();

private:
    OrdersTestFixture m_fixture;
};

void TestOrdersNavigation::theHomeButtonShowsTheOrdersScreen()
{
    WelcomeViewController home;
    QVERIFY(home.ordersButton);
    QCOMPARE(home.ordersButton->text(), QStringLiteral("Pedidos"));
    home.ordersButton->click();
    AllOrdersManagementViewController *orders = ordersRoot(*m_fixture.delegate);
    QVERIFY(orders);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.listRequests().size(), 1, 5000);
}

void TestOrdersNavigation::aTappedOrderNotificationReloadsAndShowsTheOrdersScreen()
{
    m_fixture.delegate->showScreen(AppDelegate::RootScreen::allOrders);
    QPointer<AllOrdersManagementViewController> first = ordersRoot(*m_fixture.delegate);
    QVERIFY(first);
    QTRY_VERIFY_WITH_TIMEOUT(first->veloView->isHidden(), 5000);
    QCOMPARE(m_fixture.listRequests().size(), 1);

    m_fixture.delegate->openOrderFromNotification();
    AllOrdersManagementViewController *second = ordersRoot(*m_fixture.delegate);
    QVERIFY(second && second != first);
    // The screen shown before reloaded on "ReloadOrders", then the new one loaded.
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.listRequests().size(), 3, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!first, 3000);
    QTRY_VERIFY_WITH_TIMEOUT(second->veloView->isHidden(), 5000);
    QVERIFY(m_fixture.alerts->isEmpty());
}

void TestOrdersNavigation::closingGoesBackToTheHomeScreen()
{
    m_fixture.delegate->showScreen(AppDelegate::RootScreen::allOrders);
    AllOrdersManagementViewController *orders = ordersRoot(*m_fixture.delegate);
    QVERIFY(orders);
    QCOMPARE(orders->closeButton->text(), QStringLiteral("Cerrar"));
    // Nothing under the veil takes a tap while the lists load.
    QTRY_VERIFY_WITH_TIMEOUT(orders->veloView->isHidden(), 5000);
    orders->closeButton->click();
    QVERIFY(m_fixture.delegate->window()->rootViewController());
    QCOMPARE(m_fixture.delegate->window()->rootViewController()->objectName(), QStringLiteral("StandInHome"));
}

void TestOrdersNavigation::theHelpClosesOnATapOutsideItsPanel()
{
    AllOrdersManagementViewController *screen = nullptr;
    auto window = m_fixture.showOrdersScreen(&screen);
    SyncHelpView *help = screen->syncHelpView;
    QVERIFY(help && !help->isOpen());
    QVERIFY(!help->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(screen->veloView->isHidden(), 5000);

    QTest::mouseClick(screen->helpButton, Qt::LeftButton);
    QVERIFY(help->isOpen());
    QCOMPARE(help->translation(), -qreal(screen->height()));
    // Once the transition has run the pop-up covers the screen.
    QTRY_COMPARE_WITH_TIMEOUT(help->geometry().top(), 0, 3000);
    QVERIFY(help->isVisible());

    QTest::mouseClick(help, Qt::LeftButton, {}, help->roundedView->geometry().center());
    QTest::qWait(SyncHelpView::transitionMs + 100);
    QVERIFY(help->isOpen());
    QCOMPARE(help->geometry().top(), 0);

    QTest::mouseClick(help, Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(!help->isOpen());
    QTRY_VERIFY_WITH_TIMEOUT(!help->isVisible(), 3000);
    QCOMPARE(help->geometry().top(), screen->height());

    // Its close control closes it too; closing a closed one leaves it at rest.
    help->openHelpModalButton();
    QTRY_COMPARE_WITH_TIMEOUT(help->geometry().top(), 0, 3000);
    QTest::mouseClick(qobject_cast<QPushButton *>(help->closeButton.data()), Qt::LeftButton);
    QVERIFY(!help->isOpen());
    help->hideNotifications();
    QTRY_VERIFY_WITH_TIMEOUT(!help->isVisible(), 3000);
    QCOMPARE(help->geometry().top(), screen->height());
}

QTEST_MAIN(TestOrdersNavigation)
#include "tst_ordersnavigation.moc"
