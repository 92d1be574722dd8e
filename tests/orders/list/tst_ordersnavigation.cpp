// How the user reaches the orders screen and leaves it, and its help pop-up.
#include "orders/support/OrdersTestFixture.h"

#include "app/home/HomeShell.h"
#include "app/kit/TableView.h"
#include "app/home/WelcomeViewController.h"
#include "app/launch/AppDelegate.h"
#include "orders/list/AllOrdersManagementViewController.h"
#include "orders/list/LocalOrderRows.h"
#include "orders/list/SyncHelpView.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "core/base/AppNotifications.h"
#include "platform/background/BackgroundTaskScheduler.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"
#include "platform/usernotifications/DesktopNotifications.h"
#include "platform/usernotifications/TestNotificationService.h"
#include "storage/BrochureSyncTask.h"
#include "storage/OrderSyncManager.h"
#include "support/LargeCatalogue.h"
#include "core/base/JSONCoders.h"
#include "session/AppSingleton.h"

#include <QApplication>

#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using Dir = OrderDiskManager::DirectoryName;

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
        Storyboard::registerScene(Storyboard::mainName(), HomeShell::mainNavigationIdentifier, [] {
            auto *home = new ViewController;
            home->setObjectName(QStringLiteral("StandInHome"));
            return home;
        });
    }
    void cleanup() { m_fixture.tearDown(); }

    void theHomeButtonShowsTheOrdersScreen();
    void theFilesReadAheadAreListedUnlessTheyChanged_data();
    void theFilesReadAheadAreListedUnlessTheyChanged();
    void theOrdersScreenIsLaidOutBeforeItsFirstFrame();
    void aTappedOrderNotificationReloadsAndShowsTheOrdersScreen();
    void aDesktopNotificationOpensTheOrdersScreen_data();
    void aDesktopNotificationOpensTheOrdersScreen();
    void closingGoesBackToTheHomeScreen();
    void theHelpClosesOnATapOutsideItsPanel();
    void theHelpOwnsTheKeyboard_data();
    void theHelpOwnsTheKeyboard();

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

void TestOrdersNavigation::theFilesReadAheadAreListedUnlessTheyChanged_data()
{
    QTest::addColumn<bool>("savedAfter");
    QTest::newRow("nothing changed since") << false;
    QTest::newRow("an order saved since") << true;
}

// While home sits there, the app reads the order files for the orders screen; the screen
// lists that reading, and reads again only the files that changed since.
void TestOrdersNavigation::theFilesReadAheadAreListedUnlessTheyChanged()
{
    QFETCH(bool, savedAfter);
    QVERIFY(OrdersTestFixture::saveBrochure(QStringLiteral("Primero"), OrdersTestFixture::brochureOrder(), Dir::draft));
    QVERIFY(OrdersTestFixture::saveTextile(QStringLiteral("Polos"), OrdersTestFixture::textileOrder(), Dir::outbox));
    AppDelegate &delegate = *m_fixture.delegate;
    delegate.showScreen(AppDelegate::RootScreen::mainNavigation);
    QTRY_VERIFY_WITH_TIMEOUT(delegate.preparedWindow(), 3000);
    QVERIFY(LocalOrderRowsRead::ahead());
    AllOrdersManagementViewController::waitForWorker();
    QStringList rows{"Pendiente de envío|Polos|", "Guardado local|Primero|"};
    if (savedAfter) {
        QVERIFY(OrdersTestFixture::saveBrochure(QStringLiteral("Segundo"), OrdersTestFixture::brochureOrder(),
                                                Dir::draft));
        rows.prepend(QStringLiteral("Guardado local|Segundo|"));
    }

    delegate.showScreen(AppDelegate::RootScreen::allOrders);
    AllOrdersManagementViewController *orders = ordersRoot(delegate);
    QVERIFY(orders);
    QTRY_COMPARE_WITH_TIMEOUT(OrdersTestFixture::savedRows(orders), rows, 5000);
    AllOrdersManagementViewController::waitForWorker();
    QVERIFY(orders->localOrdersReading());
    // Only the order saved since is read; the others are those read ahead.
    QCOMPARE(orders->localOrdersReading()->filesRead(), savedAfter ? 1 : 0);
    QTRY_VERIFY_WITH_TIMEOUT(orders->veloView->isHidden(), 5000);
    QCOMPARE(OrdersTestFixture::savedRows(orders), rows);

    // Nothing is read ahead while the orders screen itself is on screen.
    QTRY_VERIFY_WITH_TIMEOUT(delegate.preparedWindow(), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(!LocalOrderRowsRead::ahead(), 3000);
    QVERIFY(m_fixture.alerts->isEmpty());
}

namespace {
// Where the saved orders' list and its rows lie in the window, as a frame would show them.
QList<QRect> savedRowsPlaces(const AllOrdersManagementViewController *orders)
{
    QList<QRect> places;
    const TableView *table = orders->savedOrdersTable;
    const QWidget *window = orders->window();
    places.append(QRect(table->viewport()->mapTo(window, QPoint()), table->viewport()->size()));
    for (const TableViewCell *cell : table->visibleCells())
        places.append(QRect(cell->mapTo(window, QPoint()), cell->size()));
    return places;
}
}

// The orders screen comes in a new window, whose first frame the display server asks for
// before the queue's layout requests are seen: the screen is laid out by then, so that
// frame is the one that stays rather than rows that move and paint again.
void TestOrdersNavigation::theOrdersScreenIsLaidOutBeforeItsFirstFrame()
{
    // More rows than the list shows, so its scroll bar takes its place.
    for (int n = 0; n < 12; ++n) {
        QVERIFY(OrdersTestFixture::saveBrochure(QStringLiteral("Pedido %1").arg(n), OrdersTestFixture::brochureOrder(),
                                                Dir::draft));
    }
    AppDelegate &delegate = *m_fixture.delegate;
    delegate.showScreen(AppDelegate::RootScreen::mainNavigation);
    QTRY_VERIFY_WITH_TIMEOUT(delegate.preparedWindow(), 3000);
    QVERIFY(LocalOrderRowsRead::ahead());
    AllOrdersManagementViewController::waitForWorker();

    delegate.showScreen(AppDelegate::RootScreen::allOrders);
    AllOrdersManagementViewController *orders = ordersRoot(delegate);
    QVERIFY(orders);
    QVERIFY(orders->savedOrdersTable->verticalScrollBar()->isVisible());
    const QList<QRect> first = savedRowsPlaces(orders);
    QVERIFY(first.size() > 2);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(savedRowsPlaces(orders), first);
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

void TestOrdersNavigation::aDesktopNotificationOpensTheOrdersScreen_data()
{
    QTest::addColumn<bool>("byTheBackgroundRun");
    QTest::addColumn<QString>("action");
    // The uploader is the centre's delegate after a save and sync; a background run
    // makes the application delegate the delegate again when it tells the user.
    QTest::newRow("uploader's \"Pedido guardado\", \"Ver pedido\"") << false << QStringLiteral("show");
    QTest::newRow("uploader's \"Pedido guardado\", tapped") << false << QStringLiteral("default");
    QTest::newRow("background run's \"Pedido guardado\", tapped") << true << QStringLiteral("default");
}

// The app as it launches: its delegate, the desktop's notification server on the bus,
// a draft saved and synced, and the user's click on what the desktop shows.
void TestOrdersNavigation::aDesktopNotificationOpensTheOrdersScreen()
{
    QFETCH(bool, byTheBackgroundRun);
    QFETCH(QString, action);
    TestNotificationService service;
    QString error;
    QVERIFY2(useDesktopNotifications(service, &error), qPrintable(error));
    AppDelegate &delegate = *m_fixture.delegate;
    auto *window = new AppWindow;
    delegate.setWindow(window);
    window->show();
    QVERIFY(delegate.didFinishLaunching());

    const QString pepe = QStringLiteral("Bar Pepe");
    SaveBrochuresOrder order = OrdersTestFixture::brochureOrder(std::nullopt, BrochureType::beer, QStringLiteral("ORV-1"), pepe);
    order.filename = pepe;
    QVERIFY(OrdersTestFixture::saveBrochure(pepe, order, OrderDiskManager::DirectoryName::draft));
    m_fixture.peer->script(m_fixture.endpointPath(QStringLiteral("saveOrderURL")),
                           ScriptedAnswer::json(200, QByteArrayLiteral("{\"order_id\":314}")));
    int reloads = 0;
    QObject context;
    NotificationCenter::shared().addObserver(AppNotification::ReloadOrders, &context,
                                             [&](const Notification &) { ++reloads; });

    QTemporaryDir runs;
    if (byTheBackgroundRun) {
        // Registered with the application delegate, as the program does at launch.
        BackgroundTaskScheduler::Options options;
        options.storagePath = runs.filePath(QStringLiteral("requests.json"));
        BackgroundTaskScheduler::installShared(std::make_unique<BackgroundTaskScheduler>(options));
        BackgroundTaskScheduler &scheduler = BackgroundTaskScheduler::shared();
        QVERIFY(BrochureSyncTask::registerBrochureSyncTask(scheduler, {&delegate}));
        QVERIFY(scheduler.submit(
            BackgroundTaskRequest{BrochureSyncTask::identifier, QDateTime::currentDateTimeUtc().addMSecs(-1), true}));
        QSignalSpy finished(&scheduler, &BackgroundTaskScheduler::taskFinished);
        QCOMPARE(scheduler.runDueTasks(), 1);
        QVERIFY(finished.wait(10000));
        QTRY_COMPARE_WITH_TIMEOUT(service.calls().size(), 1, 5000);
    } else {
        QSignalSpy finished(&OrderSyncManager::shared(), &OrderSyncManager::uploadFinished);
        OrderSyncManager::shared().syncPendingBrochureOrder(order, BrochureIntermediateData::shared());
        QVERIFY(finished.wait(10000));
        QTRY_COMPARE_WITH_TIMEOUT(service.calls().size(), 2, 5000);
        // A click on "Borrador Encolado" opens nothing; the desktop's signals come in order.
        service.invokeAction(service.calls().first().id, QStringLiteral("default"));
    }
    const TestNotificationService::Call synced = service.calls().last();
    QCOMPARE(synced.summary, QStringLiteral("Pedido guardado"));
    QVERIFY(!ordersRoot(delegate));

    service.invokeAction(synced.id, action);
    QTRY_VERIFY_WITH_TIMEOUT(ordersRoot(delegate), 5000);
    QVERIFY(delegate.window()->isVisible());
    QCOMPARE(reloads, 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.listRequests().size(), 1, 5000);
    UserNotificationCenter::current().setDelegate(nullptr);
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

void TestOrdersNavigation::theHelpOwnsTheKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("largeCatalogue");
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
    QTest::newRow("Return") << int(Qt::Key_Return) << false;
    QTest::newRow("Space") << int(Qt::Key_Space) << false;
    QTest::newRow("Escape, large catalogue") << int(Qt::Key_Escape) << true;
}

// "Ayuda" opened from the keyboard lies over the whole screen: its "Cerrar" takes the
// focus, Tab stays on it and never reaches the lists or the filters behind, and Escape,
// Return or Space closes it, the focus going back to "Ayuda".
void TestOrdersNavigation::theHelpOwnsTheKeyboard()
{
    QFETCH(int, key);
    QFETCH(bool, largeCatalogue);
    if (largeCatalogue) {
        auto large = decodeJSON<ApplicationInformation>(generateLargeCatalogue(
            qEnvironmentVariable("VELMO_TEST_DATA") + QStringLiteral("/catalogue/applicationInformation.json")));
        QVERIFY2(large.ok(), qPrintable(large.error().toString()));
        AppSingleton::shared().applicationInformation = std::move(large).value();
    }
    QVERIFY(OrdersTestFixture::saveBrochure(QStringLiteral("Primero"), OrdersTestFixture::brochureOrder(), Dir::draft));
    AllOrdersManagementViewController *screen = nullptr;
    auto window = m_fixture.showOrdersScreen(&screen);
    QTRY_VERIFY_WITH_TIMEOUT(screen->veloView->isHidden(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(OrdersTestFixture::savedRows(screen).size(), 1, 5000);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QWindow *handle = window->windowHandle();

    screen->helpButton->setFocus(Qt::TabFocusReason);
    QTest::keyClick(handle, Qt::Key_Space);
    SyncHelpView *help = screen->syncHelpView;
    QVERIFY(help->isOpen());
    QTRY_COMPARE_WITH_TIMEOUT(help->geometry().top(), 0, 3000);
    QCOMPARE(QApplication::focusWidget(), help->closeButton.data());

    // As many Tabs as the screen behind has stops, and then some.
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(handle, i % 2 ? Qt::Key_Tab : Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), help->closeButton.data());
    }
    QVERIFY(help->isOpen());

    QTest::keyClick(handle, Qt::Key(key));
    QVERIFY(!help->isOpen());
    QTRY_VERIFY_WITH_TIMEOUT(!help->isVisible(), 3000);
    QCOMPARE(QApplication::focusWidget(), screen->helpButton.data());
    // Nothing behind took the key.
    QVERIFY(m_fixture.alerts->isEmpty());
    QCOMPARE(OrdersTestFixture::savedRows(screen).size(), 1);
}

QTEST_MAIN(TestOrdersNavigation)
#include "tst_ordersnavigation.moc"
