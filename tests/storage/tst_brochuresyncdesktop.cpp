#include "storage/OrderSyncManager.h"

#include "SyncTestFixture.h"
#include "core/base/AppNotifications.h"
#include "platform/background/BackgroundTaskScheduler.h"
#include "platform/background/HeadlessBackgroundRun.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/usernotifications/TestNotificationService.h"
#include "storage/BrochureSyncTask.h"
#include "storage/StoredOrderTypes.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

// The draft sync with the desktop's notification server: the test notification
// service on the private session bus, reached by the app's freedesktop centre.
class TestBrochureSyncDesktop : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SyncTestFixture> m_fixture;
    std::unique_ptr<TestNotificationService> m_service;

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("No session bus: run the tests through scripts/test");
        m_fixture = std::make_unique<SyncTestFixture>();
        QString error;
        QVERIFY2(m_fixture->setUp(&error), qPrintable(error));
        m_service = std::make_unique<TestNotificationService>();
        QVERIFY2(SyncTestFixture::useDesktopNotifications(*m_service, &error), qPrintable(error));
    }
    void cleanup()
    {
        m_fixture.reset();
        m_service.reset();
    }

    // The synced notification shows its "Ver pedido" button; choosing it reloads the
    // orders (the app delegate's opener then opens their screen), while a tap on the
    // queued one does nothing.
    void verPedidoOpensTheOrders()
    {
        const QString pepe = QStringLiteral("Bar Pepe");
        OrderSyncManager &manager = OrderSyncManager::shared();
        int reloads = 0;
        QObject context;
        NotificationCenter::shared().addObserver(AppNotification::ReloadOrders, &context,
                                                 [&](const Notification &) { ++reloads; });
        m_fixture->acceptSaves(314);
        const SaveBrochuresOrder order = SyncTestFixture::order(pepe);
        QVERIFY(SyncTestFixture::saveDraft(pepe, order));
        QSignalSpy finished(&manager, &OrderSyncManager::uploadFinished);
        manager.syncPendingBrochureOrder(order, m_fixture->editingState());
        QVERIFY(finished.wait(10000));
        QTRY_COMPARE_WITH_TIMEOUT(m_service->calls().size(), 2, 3000);

        const auto queued = m_service->calls().at(0);
        const auto synced = m_service->calls().at(1);
        QCOMPARE(queued.summary, QStringLiteral("Borrador Encolado"));
        QCOMPARE(queued.body,
                 QStringLiteral("Su pedido Bar Pepe se sincronizará con la nube cuando tenga conexión a internet."));
        QCOMPARE(synced.summary, QStringLiteral("Pedido guardado"));
        QCOMPARE(synced.body, QStringLiteral("Su pedido Bar Pepe se ha sincronizado."));
        QCOMPARE(synced.actions, (QStringList{QStringLiteral("default"), QString(), QStringLiteral("show"),
                                              QStringLiteral("Ver pedido")}));

        m_service->invokeAction(queued.id, QStringLiteral("default"));
        QTest::qWait(100);
        QCOMPARE(reloads, 0);
        m_service->invokeAction(synced.id, QStringLiteral("show"));
        QTRY_COMPARE_WITH_TIMEOUT(reloads, 1, 3000);
    }

    // The headless mode as the system timer starts it: the run ends only when the
    // draft is on the server and "Pedido guardado" has reached the desktop.
    void theHeadlessRunSendsTheDraftAndTellsTheUser()
    {
        const QString pepe = QStringLiteral("Bar Pepe");
        QVERIFY(SyncTestFixture::saveDraft(pepe, SyncTestFixture::order(pepe)));
        m_fixture->acceptSaves(1234);
        BackgroundTaskScheduler &scheduler = m_fixture->scheduler();
        QVERIFY(scheduler.submit(
            BackgroundTaskRequest{BrochureSyncTask::identifier, QDateTime::currentDateTimeUtc().addMSecs(-1), true}));
        QCOMPARE(runBackgroundTasksHeadless(scheduler), 0);

        QCOMPARE(m_fixture->peer().requestsTo(SyncTestFixture::savePath).size(), 1);
        QCOMPARE(SyncTestFixture::loadDraft(pepe)->orderIdentifier, std::optional<qint64>(1234));
        QCOMPARE(m_service->calls().size(), 1);
        QCOMPARE(m_service->calls().first().summary, QStringLiteral("Pedido guardado"));
        QCOMPARE(m_service->calls().first().body, QStringLiteral("Su pedido Bar Pepe se ha sincronizado."));
        // The run asked for the next one.
        QCOMPARE(scheduler.pendingTaskRequests().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestBrochureSyncDesktop)
#include "tst_brochuresyncdesktop.moc"
