#include "orders/support/OrdersTestFixture.h"

#include "app/kit/TableView.h"
#include "session/AppSingleton.h"
#include "orders/list/AllOrdersManagementViewController.h"
#include "orders/handover/SavedOrderHandOver.h"
#include "orders/list/OrdersTableCells.h"
#include "textile/TextileScenes.h"
#include "textile/editing/TextileIntermediateData.h"
#include "textile/menu/TextileMenuViewController.h"
#include "textile/products/TextileProductsViewController.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"
#include "storage/StoredOrderTypes.h"
#include "program/SectionLinks.h"
#include "core/base/OrderStates.h"
#include "core/base/AppNotifications.h"
#include "session/NetworkManager.h"
#include "platform/foundation/NotificationCenter.h"

#include <QPushButton>
#include <QTest>

// A saved textile order opened from the orders list: it becomes the order in progress
// and the textile section opens over the list.
class TestTextileOrderEditing : public QObject {
    Q_OBJECT

private:
    OrdersTestFixture fixture;
    std::unique_ptr<AppWindow> window;

private slots:
    void init()
    {
        QVERIFY2(fixture.setUp(), qPrintable(fixture.failure));
        registerTextileMenuScenes();
        registerTextileProductsScenes();
        // The orders screen opens the order through the loader the program installs.
        installSectionLinks();
    }

    void cleanup()
    {
        window.reset();
        fixture.tearDown();
        AllOrdersManagementViewController::setTextileOrderLoader({});
    }

    void aSavedDraftOpensInTheTextileSection()
    {
        SaveTextileOrder saved = OrdersTestFixture::textileOrder(std::nullopt, QStringLiteral("Bar Sol"));
        saved.orderInformation.orderLines = {{1, 4}};
        saved.orderInformation.message = QStringLiteral("Bar Sol");
        QVERIFY(OrdersTestFixture::saveTextile(QStringLiteral("Polos"), saved, OrderDiskManager::DirectoryName::draft));
        // Something of another order is in progress: the saved one replaces it.
        auto before = TextileIntermediateData::shared();
        before->customizedText = QStringLiteral("Otro bar");

        fixture.scriptList(OrdersTestFixture::listAnswer({}));
        AllOrdersManagementViewController *screen = nullptr;
        window = fixture.showOrdersScreen(&screen);
        QVERIFY(screen);
        QVERIFY(QTest::qWaitFor([screen] { return screen->veloView->isHidden(); }, 5000));
        int row = -1;
        for (int i = 0; i < screen->saved->draftsOrderList.size(); ++i) {
            if (screen->saved->draftsOrderList.at(i).filename == QStringLiteral("Polos.qzd"))
                row = i;
        }
        QVERIFY(row >= 0);
        auto *cell = qobject_cast<SavedOrdersCell *>(screen->savedOrdersTable->cellForRowAt(IndexPath{0, row}));
        QVERIFY(cell);
        QVERIFY(cell->editButton->isVisible());
        cell->editButton->click();
        QVERIFY(fixture.alerts->tap(QStringLiteral("Sí")));

        auto *menu = qobject_cast<TextileMenuViewController *>(screen->presentedViewController());
        QVERIFY(menu);
        const auto state = TextileIntermediateData::shared();
        QVERIFY(state != before);
        QCOMPARE(state->customizedText, std::optional<QString>(QStringLiteral("Bar Sol")));
        QCOMPARE(state->totalUnits(), quint64(4));
        QCOMPARE(AppSingleton::shared().actualApplicationType, std::optional<ApplicationType>(ApplicationType::textil));

        // The garments show the opened cart in their strip.
        QTest::mouseClick(menu->menuButton(TextileMenuViewController::productListPosition), Qt::LeftButton);
        auto *picker = qobject_cast<TextileProductsViewController *>(menu->activeViewController());
        QVERIFY(picker);
        QCOMPARE(picker->shoppingCartCollectionView->numberOfItemsInSection(0), 1);
        QVERIFY(picker->shoppingCartCollectionView->isVisible());
    }

    // The list the rep has left for the textile section (a textile draft opened with
    // "Editar" while a second load of the list was still out: the first answer took the
    // veil away) says nothing when that load's answer comes at last: no alert of the list
    // over the garments.
    void aLeftListsLateAnswerShowsNothing_data()
    {
        QTest::addColumn<bool>("largeCatalogue");
        QTest::newRow("sample catalogue") << false;
        QTest::newRow("large catalogue") << true;
    }

    void aLeftListsLateAnswerShowsNothing()
    {
        QFETCH(bool, largeCatalogue);
        if (largeCatalogue)
            QVERIFY2(fixture.useLargeCatalogue(), qPrintable(fixture.failure));
        SaveTextileOrder saved = OrdersTestFixture::textileOrder(std::nullopt, QStringLiteral("Bar Sol"));
        saved.orderInformation.orderLines = {{1, 4}};
        QVERIFY(OrdersTestFixture::saveTextile(QStringLiteral("Polos"), saved, OrderDiskManager::DirectoryName::draft));
        const QString list = OrdersTestFixture::endpointPath(OrdersTestFixture::listKey);
        // The second load's answer comes late, and is a failure.
        fixture.peer->script(list, {ScriptedAnswer::json(200, OrdersTestFixture::listAnswer({})),
                                    ScriptedAnswer::json(500, "{\"msg\": \"Error interno\"}", 1500)});

        AllOrdersManagementViewController *screen = nullptr;
        window = fixture.showOrdersScreen(&screen);
        QVERIFY(screen);
        // An order synchronised meanwhile: the app reloads the list while its first load is out.
        NotificationCenter::shared().post(AppNotification::ReloadOrders);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.listRequests().size(), 2, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(screen->veloView->isHidden(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(screen->saved->draftsOrderList.size(), 1, 5000);
        auto *cell = qobject_cast<SavedOrdersCell *>(screen->savedOrdersTable->cellForRowAt(IndexPath{0, 0}));
        QVERIFY(cell);
        QTest::mouseClick(cell->editButton, Qt::LeftButton);
        QVERIFY(fixture.alerts->tap(QStringLiteral("Sí")));
        auto *menu = qobject_cast<TextileMenuViewController *>(screen->presentedViewController());
        QVERIFY(menu);
        const int alertsBefore = fixture.alerts->count();

        // A list request of our own, made now: the peer answers it as late as the list's
        // (its last scripted answer stays), after it. Once ours is in, so is the list's.
        bool answered = false;
        NetworkManager::shared().fetchOrderList(
            QString(), QString(), QString(), QString(), 0, 0, 0, true, [&answered](const OrderList &) { answered = true; },
            [&answered](const NetworkError &, const std::optional<QStringList> &) { answered = true; });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
        QCOMPARE(fixture.listRequests().size(), 3);
        QCOMPARE(fixture.alerts->count(), alertsBefore);
        QCOMPARE(screen->presentedViewController(), menu);
        // Nor is the list left under its veil for when the rep comes back to it.
        QVERIFY(screen->veloView->isHidden());
    }

    // A textile draft opened with "Editar" is placed under the key its row's "Enviar" would
    // place it with, the same again once the app was killed and the draft opened anew, so
    // a placing whose answer was lost, placed again, is one order.
    void anOpenedDraftKeepsTheKeyOfItsPlacing()
    {
        SaveTextileOrder saved = OrdersTestFixture::textileOrder(std::nullopt, QStringLiteral("Bar Sol"));
        saved.orderInformation.orderLines = {{1, 4}};
        QVERIFY(OrdersTestFixture::saveTextile(QStringLiteral("Polos"), saved, OrderDiskManager::DirectoryName::draft));
        const auto stored = OrderDiskManager::shared().loadOrder<SaveTextileOrder>(
            QStringLiteral("Polos.qzd"), OrderDiskManager::DirectoryName::draft);
        QVERIFY(stored);
        const QString enviarKey =
            SavedOrderHandOver::placingKey(*stored, OrderDiskManager::DirectoryName::draft, QStringLiteral("Polos.qzd"));
        QStringList opened;
        for (int run = 0; run < 2; ++run) {
            // The second run is the app started again: no screen and no order in progress.
            window.reset();
            TextileIntermediateData::replaceSharedWithFresh();
            fixture.scriptList(OrdersTestFixture::listAnswer({}));
            AllOrdersManagementViewController *screen = nullptr;
            window = fixture.showOrdersScreen(&screen);
            QVERIFY(screen);
            QVERIFY(QTest::qWaitFor([screen] { return screen->veloView->isHidden(); }, 5000));
            QCOMPARE(screen->saved->draftsOrderList.size(), 1);
            auto *cell = qobject_cast<SavedOrdersCell *>(screen->savedOrdersTable->cellForRowAt(IndexPath{0, 0}));
            QVERIFY(cell);
            QTest::mouseClick(cell->editButton, Qt::LeftButton);
            QVERIFY(fixture.alerts->tap(QStringLiteral("Sí")));
            QVERIFY(qobject_cast<TextileMenuViewController *>(screen->presentedViewController()));
            opened.append(TextileIntermediateData::shared()->placingKey);
        }
        QCOMPARE(opened, (QStringList{enviarKey, enviarKey}));
        QVERIFY(enviarKey != stored->idempotencyKey.value_or(QString()));
    }

    // A row that the server holds too: synchronised (a draft on the device carrying the
    // server's number) prefers the server's copy, a cloud row has only that one.
    void aServerRowOpensTheCopyItCan_data()
    {
        QTest::addColumn<bool>("storedToo");
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("opened"); // whose text the opened order carries, or empty
        QTest::addColumn<QString>("alert");
        const QString failed = QStringLiteral("El pedido no se puede cargar de servidor");
        QTest::newRow("synchronised, online: the server's copy") << true << true << 200 << "Bar Pepe" << "";
        QTest::newRow("synchronised, offline: the stored copy") << true << false << 200 << "Bar Sol" << "";
        QTest::newRow("synchronised, failed download: the stored copy and the failure")
            << true << true << 500 << "Bar Sol" << failed;
        QTest::newRow("cloud, online: the server's copy") << false << true << 200 << "Bar Pepe" << "";
        QTest::newRow("cloud, offline: nothing") << false << false << 200 << "" << "Sin conexión a internet";
        QTest::newRow("cloud, failed download: nothing") << false << true << 500 << "" << failed;
    }
    void aServerRowOpensTheCopyItCan()
    {
        QFETCH(bool, storedToo);
        QFETCH(bool, online);
        QFETCH(int, status);
        QFETCH(QString, opened);
        QFETCH(QString, alert);
        if (storedToo) {
            SaveTextileOrder saved = OrdersTestFixture::textileOrder(5001, QStringLiteral("Bar Sol"));
            saved.orderInformation.orderLines = {{1, 4}};
            saved.orderInformation.message = QStringLiteral("Bar Sol");
            QVERIFY(OrdersTestFixture::saveTextile(QStringLiteral("Polos"), saved, OrderDiskManager::DirectoryName::draft));
        }
        const QString download = OrdersTestFixture::endpointPath(QStringLiteral("retrieveTextileOrder/5001"));
        fixture.peer->script(download, status == 200 ? ScriptedAnswer::json(200, OrdersTestFixture::sampleAnswer(
                                                                                     QStringLiteral("retrieveTextileOrder")))
                                                     : ScriptedAnswer::json(status, R"({"msg":"Servicio caído."})"));
        fixture.scriptList(OrdersTestFixture::listAnswer({}, {OrdersTestFixture::textileRow(5001, 12, "Polos")}));
        AllOrdersManagementViewController *screen = nullptr;
        window = fixture.showOrdersScreen(&screen);
        QVERIFY(screen);
        QVERIFY(QTest::qWaitFor([screen] { return screen->veloView->isHidden(); }, 5000));
        int row = -1;
        for (int i = 0; i < screen->saved->draftsOrderList.size(); ++i) {
            if (screen->saved->draftsOrderList.at(i).isTextile())
                row = i;
        }
        QVERIFY(row >= 0);
        QCOMPARE(screen->saved->draftsOrderList.size(), 1);
        QCOMPARE(screen->saved->draftsOrderList.at(row).syncState, storedToo ? OrderSyncState::synced : OrderSyncState::cloud);
        fixture.connected = online;
        auto *cell = qobject_cast<SavedOrdersCell *>(screen->savedOrdersTable->cellForRowAt(IndexPath{0, row}));
        QVERIFY(cell);
        QTest::mouseClick(cell->editButton, Qt::LeftButton);
        const int before = fixture.alerts->count();
        QVERIFY(fixture.alerts->tap(QStringLiteral("Sí")));

        if (!alert.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(fixture.alerts->count() > before + 0 && fixture.alerts->open(), 5000);
            QCOMPARE(fixture.alerts->last().title(), alert);
        }
        if (opened.isEmpty()) {
            QVERIFY(!screen->presentedViewController());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<TextileMenuViewController *>(screen->presentedViewController()), 5000);
            QCOMPARE(TextileIntermediateData::shared()->customizedText, std::optional<QString>(opened));
            QCOMPARE(TextileIntermediateData::shared()->totalUnits(), quint64(opened == QLatin1String("Bar Pepe") ? 10 : 4));
        }
        QVERIFY(screen->veloView->isHidden());
        const qsizetype asked = fixture.peer->requestsTo(download).size();
        QCOMPARE(asked, online ? 1 : 0);
        if (online)
            QCOMPARE(fixture.peer->requestsTo(download).first().method, QByteArray("GET"));
    }
};

QTEST_MAIN(TestTextileOrderEditing)
#include "tst_textileorderediting.moc"
