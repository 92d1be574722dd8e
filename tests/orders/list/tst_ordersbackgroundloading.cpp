// The orders screen reads its order files and merges the server's answer off the main
// thread: reached from the home screen as a rep reaches it, it stays usable while its
// worker is held up, fills its lists once the worker is free, and lists what the files
// and the answer make, for hundreds of files and a thousand sent orders too.
#include "orders/support/OrdersTestFixture.h"

#include "support/LargeCatalogue.h"
#include "app/home/HomeShell.h"
#include "app/home/WelcomeViewController.h"
#include "app/launch/AppDelegate.h"
#include "session/AppSingleton.h"
#include "core/base/JSONCoders.h"
#include "orders/list/AllOrdersManagementViewController.h"
#include "orders/list/LocalOrderRows.h"
#include "orders/list/OrdersTableCells.h"
#include "orders/list/SyncHelpView.h"
#include "platform/background/BackgroundTaskScheduler.h"
#include "platform/foundation/UserTurn.h"
#include "platform/ui/AppWindow.h"
#include "storage/StoredOrderTypes.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLockFile>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

using Dir = OrderDiskManager::DirectoryName;

namespace {
AllOrdersManagementViewController *ordersRoot(AppDelegate &delegate)
{
    return delegate.window() ? qobject_cast<AllOrdersManagementViewController *>(delegate.window()->rootViewController())
                             : nullptr;
}


// Holds the orders screen's worker with a job of its own until released (at the latest
// when it goes out of scope, so a failing test never leaves the worker stuck).
class HeldWorker {
public:
    HeldWorker()
    {
        m_holding = LocalOrderRowsRead::startOnWorker([this] {
            m_started.release();
            m_gate.acquire();
        }) && m_started.tryAcquire(1, 5000);
    }
    ~HeldWorker() { release(); }
    bool holding() const { return m_holding; }
    void release()
    {
        if (m_holding)
            m_gate.release();
        m_holding = false;
    }

private:
    QSemaphore m_started;
    QSemaphore m_gate;
    bool m_holding = false;
};

// A row as the screen's logic sees it: kind, file, server number, date.
QString describe(const SavedOrderRow &row)
{
    return QStringLiteral("%1%2|%3|%4|%5")
        .arg(row.unreadable ? QStringLiteral("unreadable ") : QString())
        .arg(int(row.syncState))
        .arg(row.filename)
        .arg(row.serverNumber() ? QString::number(*row.serverNumber()) : QString())
        .arg(row.date.toMSecsSinceEpoch());
}
}

class TestOrdersBackgroundLoading : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY2(m_fixture.setUp(), qPrintable(m_fixture.failure));
        // Home swaps whole screens through the application delegate, as the app wires it.
        AppDelegate *delegate = m_fixture.delegate.get();
        HomeShell::setScreenSwitcher([delegate](QWidget *, const QString &storyboard, const QString &identifier) {
            delegate->showScreen(storyboard, identifier);
        });
    }
    void cleanup() { m_fixture.tearDown(); }

    void aHeldWorkerLeavesTheScreenToTheUser_data();
    void aHeldWorkerLeavesTheScreenToTheUser();
    void hundredsOfFilesAndAThousandSentOrdersListAsTheyMerge();
    void theSyncRequestIsRewrittenWithoutHoldingTheScreen();
    void aReadingAheadWaitsWhileATapIsAnswered();
    // Last: it ends the program's loop.
    void theReadingThreadsEndWithTheProgramsLoop();

private:
    // The home screen in the delegate's window, and a tap on its "Pedidos".
    AllOrdersManagementViewController *tapOrdersOnHome();

    OrdersTestFixture m_fixture;
};

AllOrdersManagementViewController *TestOrdersBackgroundLoading::tapOrdersOnHome()
{
    auto *home = new WelcomeViewController;
    home->downloadApplicationInformation = false;
    auto *window = new AppWindow;
    window->resize(1024, 768);
    window->setRootViewController(home);
    m_fixture.delegate->setWindow(window);
    window->show();
    if (!QTest::qWaitForWindowExposed(window) || !home->ordersButton)
        return nullptr;
    QTest::mouseClick(home->ordersButton, Qt::LeftButton);
    AllOrdersManagementViewController *orders = ordersRoot(*m_fixture.delegate);
    if (!orders || !QTest::qWaitForWindowExposed(m_fixture.delegate->window()))
        return nullptr;
    return orders;
}

void TestOrdersBackgroundLoading::aHeldWorkerLeavesTheScreenToTheUser_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<QStringList>("saved");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("online") << true
                            << QStringList{"Pendiente de envío|Sin enviar|", "Sincronizado|Mi carta|1004",
                                           "En la nube|Polos La Alameda|5002", "En la nube|Pizarra terraza|1003"}
                            << QStringList{"1002", "1001"};
    QTest::newRow("offline") << false << QStringList{"Pendiente de envío|Sin enviar|", "Guardado local|Mi carta|1004"}
                             << QStringList{"empty"};
}

void TestOrdersBackgroundLoading::aHeldWorkerLeavesTheScreenToTheUser()
{
    QFETCH(bool, online);
    QFETCH(QStringList, saved);
    QFETCH(QStringList, sent);
    QVERIFY(OrdersTestFixture::saveBrochure(QStringLiteral("Mi carta"), OrdersTestFixture::brochureOrder(1004),
                                            Dir::draft));
    QVERIFY(OrdersTestFixture::saveBrochure(QStringLiteral("Sin enviar"), OrdersTestFixture::brochureOrder(),
                                            Dir::outbox));
    m_fixture.scriptList(OrdersTestFixture::sampleAnswer(OrdersTestFixture::listKey));
    m_fixture.connected = online;

    HeldWorker held;
    QVERIFY(held.holding());
    AllOrdersManagementViewController *orders = tapOrdersOnHome();
    QVERIFY(orders);
    if (online) {
        // Asked, answered and decoded meanwhile; the veil waits for the lists.
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture.listRequests().size(), 1, 5000);
        QVERIFY(!orders->veloView->isHidden());
    } else {
        QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("Sólo se muestran pedidos guardados localmente."));
        QVERIFY(m_fixture.alerts->tap(QStringLiteral("Aceptar")));
    }

    // The screen is the user's while its worker is busy: the main thread goes on turning,
    // and without the veil a tap on "Ayuda" opens the help at once.
    bool turned = false;
    QTimer::singleShot(0, orders, [&turned] { turned = true; });
    QTRY_VERIFY_WITH_TIMEOUT(turned, 3000);
    if (!online) {
        QTest::mouseClick(orders->helpButton, Qt::LeftButton);
        QVERIFY(orders->syncHelpView->isOpen());
        QTest::mouseClick(qobject_cast<QPushButton *>(orders->syncHelpView->closeButton.data()), Qt::LeftButton);
        QVERIFY(!orders->syncHelpView->isOpen());
    }
    QTest::qWait(200);
    QVERIFY(orders->saved->draftsOrderList.isEmpty());
    QCOMPARE(OrdersTestFixture::savedRows(orders), QStringList{"empty"});
    QCOMPARE(OrdersTestFixture::sentRows(orders), QStringList{"empty"});

    held.release();
    QTRY_COMPARE_WITH_TIMEOUT(OrdersTestFixture::savedRows(orders), saved, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(orders->veloView->isHidden(), 5000);
    QCOMPARE(OrdersTestFixture::sentRows(orders), sent);
    if (online)
        QCOMPARE(orders->realizedNumberLabel->text(), QStringLiteral("4"));
    if (online)
        QVERIFY(m_fixture.alerts->isEmpty());
}

void TestOrdersBackgroundLoading::hundredsOfFilesAndAThousandSentOrdersListAsTheyMerge()
{
    // The large catalogue in the session, as a big brewer's rep has it.
    auto catalogue = decodeJSON<ApplicationInformation>(generateLargeCatalogue(
        qEnvironmentVariable("VELMO_TEST_DATA") + QStringLiteral("/catalogue/applicationInformation.json")));
    QVERIFY2(catalogue.ok(), qPrintable(catalogue.error().toString()));
    AppSingleton::shared().applicationInformation = std::move(catalogue).value();

    // 200 files on the device, ten of them drafts the server also keeps.
    const OrderDiskManager &disk = OrderDiskManager::shared();
    for (int i = 0; i < 200; ++i) {
        const bool draft = i < 150;
        SaveBrochuresOrder order = OrdersTestFixture::brochureOrder(draft && i < 10 ? std::optional<qint64>(900000 + i)
                                                                                  : std::nullopt);
        QVERIFY(disk.saveOrder(draft ? QStringLiteral("Carta %1").arg(i, 3, 10, QLatin1Char('0'))
                                     : QStringLiteral("Sin enviar(%1)").arg(i),
                               order, draft ? Dir::draft : Dir::outbox));
    }
    // And two that a full disk cut short, among them: listed, not hidden.
    QVERIFY(OrdersTestFixture::writeRawBrochureFile(QStringLiteral("Carta rota.qzd"), "{\"menu\":{\"cust", Dir::draft));
    QVERIFY(OrdersTestFixture::writeRawFile(OrderTypeTraits<SaveTextileOrder>::folderName(),
                                            QStringLiteral("Sin enviar.qzd"), QByteArray(), Dir::outbox));
    // A thousand sent orders, twenty cloud drafts, and a few textile orders.
    QJsonArray brochures;
    for (int i = 0; i < 1000; ++i) {
        const QString date = QStringLiteral("%1-%2-2024 %3:%4:00")
                                 .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                 .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                 .arg(i % 24, 2, 10, QLatin1Char('0'))
                                 .arg(i % 60, 2, 10, QLatin1Char('0'));
        brochures.append(OrdersTestFixture::brochureRow(100000 + (i * 7919) % 1000, 5, 1, std::nullopt, date));
    }
    for (int i = 0; i < 20; ++i)
        brochures.append(OrdersTestFixture::brochureRow(900000 + i, 12, 1, QStringLiteral("Nube %1").arg(i)));
    const QJsonArray textiles{OrdersTestFixture::textileRow(5001),
                              OrdersTestFixture::textileRow(5002, 12, QStringLiteral("Polos"))};
    const QByteArray answer = OrdersTestFixture::listAnswer(brochures, textiles);
    m_fixture.scriptList(answer);

    AllOrdersManagementViewController *orders = tapOrdersOnHome();
    QVERIFY(orders);
    QTRY_VERIFY_WITH_TIMEOUT(orders->veloView->isHidden() && orders->saved->draftsOrderList.size() > 202, 10000);

    // What the files and the answer make, worked out here on the main thread from the
    // answer read through Qt's own tree.
    auto decoded = decodeJsonValue<OrderList>(QJsonDocument::fromJson(answer).object());
    QVERIFY(decoded.ok());
    const MergedOrderLists expected = mergeOrderList(listLocalOrderRows(disk), *decoded);
    // 202 files and 21 cloud drafts, ten of them the same orders as ten files.
    QCOMPARE(expected.savedRows.size(), 213);
    QStringList shown;
    QStringList wanted;
    for (const SavedOrderRow &row : std::as_const(orders->saved->draftsOrderList))
        shown.append(describe(row));
    for (const SavedOrderRow &row : expected.savedRows)
        wanted.append(describe(row));
    QCOMPARE(shown, wanted);
    QVERIFY(orders->sent->sentBrochureOrders);
    QCOMPARE(orders->sent->sentBrochureOrders->size(), 1000);
    QVERIFY(*orders->sent->sentBrochureOrders == expected.sentBrochureOrders);
    QVERIFY(orders->sent->sentTextileOrders && *orders->sent->sentTextileOrders == expected.sentTextileOrders);
    // And the tables show them: the highest numbers first.
    QCOMPARE(OrdersTestFixture::sentRows(orders).first(), QStringLiteral("100999"));
    QCOMPARE(orders->sentOrdersTable->numberOfRowsInSection(0), 1000);
    QCOMPARE(orders->savedOrdersTable->numberOfRowsInSection(0), 213);
    QCOMPARE(std::count_if(orders->saved->draftsOrderList.cbegin(), orders->saved->draftsOrderList.cend(),
                           [](const SavedOrderRow &row) { return row.unreadable; }),
             2);
}

void TestOrdersBackgroundLoading::theSyncRequestIsRewrittenWithoutHoldingTheScreen()
{
    // A request of long ago, which the opening replaces with one due now.
    const QString path = m_fixture.schedulerFolder->filePath(QStringLiteral("requests.json"));
    BackgroundTaskRequest old;
    old.identifier = AppDelegate::brochuresSyncTaskIdentifier;
    old.earliestBeginDate = QDateTime::currentDateTimeUtc().addDays(2);
    QVERIFY(BackgroundTaskScheduler::shared().submit(old));
    QVERIFY(OrdersTestFixture::saveBrochure(QStringLiteral("Mi carta"), OrdersTestFixture::brochureOrder(1004),
                                            Dir::draft));
    m_fixture.scriptList(OrdersTestFixture::sampleAnswer(OrdersTestFixture::listKey));
    // The requests as another process finds them on the disk.
    BackgroundTaskScheduler::Options options;
    options.storagePath = path;
    const auto onDisk = [&options] { return BackgroundTaskScheduler(options).pendingTaskRequests(); };

    // Another process holds the file: the screen opens and fills all the same.
    auto held = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    QVERIFY(held->tryLock(0));
    AllOrdersManagementViewController *orders = tapOrdersOnHome();
    QVERIFY(orders);
    QTRY_VERIFY_WITH_TIMEOUT(orders->veloView->isHidden() && orders->sent->sentBrochureOrders
                                 && !orders->sent->sentBrochureOrders->isEmpty(),
                             5000);
    QCOMPARE(OrdersTestFixture::savedRows(orders).first(), QStringLiteral("Sincronizado|Mi carta|1004"));
    QCOMPARE(onDisk(), QList<BackgroundTaskRequest>{old});

    // Once it is free the file holds the one request, due within seconds, for a network.
    held.reset();
    QTRY_VERIFY_WITH_TIMEOUT(onDisk() != QList<BackgroundTaskRequest>{old}, 5000);
    const QList<BackgroundTaskRequest> requests = onDisk();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().identifier, AppDelegate::brochuresSyncTaskIdentifier);
    QVERIFY(requests.first().requiresNetworkConnectivity);
    QVERIFY(requests.first().earliestBeginDate);
    QVERIFY(*requests.first().earliestBeginDate < QDateTime::currentDateTimeUtc().addSecs(60));
}

// A reading ahead that begins while a tap is being answered (the screen the tap opens is
// still being made) reads no file until the main thread has answered it.
void TestOrdersBackgroundLoading::aReadingAheadWaitsWhileATapIsAnswered()
{
    for (int i = 0; i < 20; ++i)
        QVERIFY(OrdersTestFixture::saveBrochure(QStringLiteral("Carta %1").arg(i), OrdersTestFixture::brochureOrder(),
                                                Dir::draft));
    UserTurn::watch();
    QWidget window;
    auto *button = new QPushButton(QStringLiteral("Pedidos"), &window);
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    std::shared_ptr<LocalOrderRowsRead> reading;
    qsizetype readWhileAnswered = -2;
    connect(button, &QPushButton::clicked, this, [&] {
        reading = LocalOrderRowsRead::startAhead(OrderDiskManager::shared());
        // The screen's making holds the main thread a while (asleep, so a core is free).
        QThread::msleep(300);
        readWhileAnswered = reading->filesRead();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(reading);
    // Not done: the reading waited for the answer to the tap.
    QCOMPARE(readWhileAnswered, qsizetype(-1));
    QTRY_VERIFY_WITH_TIMEOUT(reading->filesRead() >= 0, 10000);
    QCOMPARE(reading->rowsWithin(std::chrono::milliseconds(0))->size(), 20);
}

namespace {
// The threads of this process whose name (cut to 15 characters by the system) is `name`.
int threadsNamed(const QByteArray &name)
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name.left(15))
            ++count;
    }
    return count;
}
}

// Both reading threads have worked; a screen torn down as the program ends asks for more.
// Once the program's loop is over none of them is left, and nothing more starts.
void TestOrdersBackgroundLoading::theReadingThreadsEndWithTheProgramsLoop()
{
    QVERIFY(OrdersTestFixture::saveBrochure(QStringLiteral("Mi carta"), OrdersTestFixture::brochureOrder(1004),
                                            Dir::draft));
    const OrderDiskManager &disk = OrderDiskManager::shared();
    const auto ahead = LocalOrderRowsRead::startAhead(disk);
    const auto screen = LocalOrderRowsRead::start(disk, this);
    QTRY_VERIFY_WITH_TIMEOUT(ahead->filesRead() >= 0 && screen->filesRead() >= 0, 10000);
    QCOMPARE(threadsNamed("OrdersReadAhead"), 1);
    QCOMPARE(threadsNamed("OrdersScreenWorker"), 1);

    bool askedAtTheEnd = false;
    bool startedAtTheEnd = true;
    QObject ending;
    connect(qApp, &QCoreApplication::aboutToQuit, &ending, [&] {
        askedAtTheEnd = true;
        LocalOrderRowsRead::startAhead(disk);
        startedAtTheEnd = LocalOrderRowsRead::startOnWorker([] {});
    });
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(askedAtTheEnd);
    QVERIFY(!startedAtTheEnd);
    // The threads have been waited for; the system drops their last traces a moment later.
    QTRY_COMPARE_WITH_TIMEOUT(threadsNamed("OrdersReadAhead") + threadsNamed("OrdersScreenWorker"), 0, 3000);
}

QTEST_MAIN(TestOrdersBackgroundLoading)
#include "tst_ordersbackgroundloading.moc"
