/*
 * Drives an upload chain against a fake sender and checks the exact order of what happens, noted
 * as one list of strings. The tests hand over a list of orders and "UploadOrder" is posted; the
 * chain then takes the last order, and its answer leads to another "UploadOrder", which starts the
 * one before it, and to a progress notification. The sender and the notification observers write
 * into the same event list, so sends, posts, progress and the end of the dispatch group can be
 * compared in sequence. The answers arrive through timers, so a test has to keep the event loop
 * running while it waits.
 */
#include "storage/OrderUploadManager.h"

#include "StorageTestOrders.h"
#include "core/base/AppNotifications.h"
#include "session/NetworkManager.h"
#include "storage/OrderDiskManager.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <limits>

namespace {
// Answers each order on the main thread a moment later, as the REST client does;
// file names in `failing` are answered with a failure.
class FakeRawOrderSender : public RawOrderSender {
public:
    void sendRawOrder(const QString &fileName, const QJsonObject &order, std::function<void()> success,
                      std::function<void()> failure) override
    {
        sent.append({fileName, order});
        events->append(QStringLiteral("send %1").arg(fileName));
        // Decided at the time of the call and captured by value, so a later change to `failing`
        // does not alter an answer already on its way.
        const bool fails = failing.contains(fileName);
        // The answer does not run inside the send call itself, so the caller has returned before
        // it arrives. The timer holds copies of both callbacks, and with them whatever they
        // captured, until it has fired; runningRequestKeepsTheManagerAlive depends on that.
        QTimer::singleShot(1, qApp, [success, failure, fails] { fails ? failure() : success(); });
    }
    // A request made before the chain: noted as the object its body holds, less its file
    // name, with its key.
    void sendRawOrderBody(const QString &fileName, const QByteArray &body, const QString &key,
                          std::function<void()> success, std::function<void()> failure) override
    {
        QJsonObject order = QJsonDocument::fromJson(body).object();
        // take() reads the name and removes it in one step, so `sent` holds the same object
        // whichever way the order came. A body without a name gives an empty string, which then
        // fails the comparison with the sent names.
        bodyNames.append(order.take(QStringLiteral("fileName")).toString());
        bodyKeys.append(key);
        // Passing through sendRawOrder gives both ways the same "send" event and the same failure
        // rule, so one expected list serves both.
        sendRawOrder(fileName, order, std::move(success), std::move(failure));
    }

    QList<std::pair<QString, QJsonObject>> sent;
    QStringList bodyNames;
    QStringList bodyKeys;
    QSet<QString> failing;
    // Has to point to a list before the first send, which writes through it without a check; init
    // sets it.
    QStringList *events = nullptr;
};

// Leaves both optional fields unset; tests that need a date or an amount build the record
// themselves.
TestBrochureOrder order(const QString &customer)
{
    return TestBrochureOrder{customer, 1, std::nullopt, std::nullopt};
}
}

class TestOrderUploadManager : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void emptyListDoesNothing();
    void chainSendsFromTheEndWithProgress_data();
    void chainSendsFromTheEndWithProgress();
    void sentOrderIsTheRecordsEncoding();
    void orderThatCannotBeEncodedCountsAsFinished_data();
    void orderThatCannotBeEncodedCountsAsFinished();
    void releasedGroupIsSkipped();
    void runningRequestKeepsTheManagerAlive();
    void storedFilesStayUnchanged();

private:
    void observe();
    // `prepared`: each order's request body is made first, as the home screen does on its
    // worker; otherwise the chain encodes each order at its turn.
    std::shared_ptr<OrderUploadManager> start(const QList<std::pair<QString, TestBrochureOrder>> &orders,
                                              bool prepared = false);
    // wait(0) merely asks whether the group is already finished. The real waiting is left to
    // qWaitFor because it runs the event loop in which the fake answers arrive; a blocking wait
    // would hold up the very answers it waits for. The flag is set by the notify in start, so
    // start has to come first.
    bool waitForGroup(int ms = 5000) { return m_group->wait(0) || (QTest::qWaitFor([&] { return m_groupDone; }, ms)); }

    QStringList m_events;
    FakeRawOrderSender m_sender;
    std::shared_ptr<DispatchGroup> m_group;
    bool m_groupDone = false;
    QObject *m_observerContext = nullptr;
};

void TestOrderUploadManager::initTestCase()
{
    // Makes Qt answer with separate test folders for user data; it has to come before the first
    // use of a standard path.
    QStandardPaths::setTestModeEnabled(true);
}

void TestOrderUploadManager::init()
{
    m_events.clear();
    // A new sender forgets the calls and failing names of the previous test or data row. It also
    // starts without an event list, so the pointer has to be set again afterwards.
    m_sender = FakeRawOrderSender();
    m_sender.events = &m_events;
    m_group = std::make_shared<DispatchGroup>();
    m_groupDone = false;
    // Registered before a test creates its manager. The expected lists count on this: they show
    // each "UploadOrder" ahead of the "send" it sets off.
    observe();
}

void TestOrderUploadManager::cleanup()
{
    // The notification center outlives each test, and both observers write to m_events. Their
    // context is removed here before the next init registers a new pair, so that one post is not
    // noted twice.
    delete m_observerContext;
    m_observerContext = nullptr;
}

void TestOrderUploadManager::observe()
{
    m_observerContext = new QObject;
    auto &center = NotificationCenter::shared();
    center.addObserver(QStringLiteral("UploadOrder"), m_observerContext,
                       [this](const Notification &) { m_events.append(QStringLiteral("UploadOrder")); });
    center.addObserver(QStringLiteral("UploadingOrderChangedProgress"), m_observerContext,
                       [this](const Notification &note) {
                           // A notification without counts is noted with a text of its own, which
                           // no expected list holds, so it shows up as a mismatch.
                           const auto progress = AppNotification::uploadingOrderProgress(note);
                           m_events.append(progress ? QStringLiteral("progress %1/%2").arg(progress->first).arg(progress->second)
                                                    : QStringLiteral("progress without counts"));
                       });
}

std::shared_ptr<OrderUploadManager>
TestOrderUploadManager::start(const QList<std::pair<QString, TestBrochureOrder>> &orders, bool prepared)
{
    // One enter for each order obliges the chain to leave once for each, whether the order was
    // sent, failed or could not be encoded. One leave too few and waitForGroup runs into its
    // timeout.
    for (qsizetype i = 0; i < orders.size(); ++i)
        m_group->enter();
    m_group->notify([this] {
        m_groupDone = true;
        m_events.append(QStringLiteral("group done"));
    });
    std::shared_ptr<OrderUploadManager> manager;
    if (prepared) {
        QList<OrderUploadManager::PendingOrder> pending;
        for (const auto &[fileName, record] : orders) {
            OrderUploadManager::PendingOrder next{fileName, {}, std::nullopt, {}};
            // An order that has no encoding is still appended, with its body unset, so it keeps
            // its place in the chain and in the total.
            if (const auto object = encodeToJSONObject(record)) {
                NetworkManager::RawOrderRequest request = NetworkManager::rawOrderRequest(fileName, *object);
                next.body = request.body;
                next.key = request.key;
            }
            pending.append(next);
        }
        manager = OrderUploadManager::create(pending, m_group, m_sender);
    } else {
        manager = OrderUploadManager::create(orders, m_group, m_sender);
    }
    m_events.clear(); // the notify of an empty group ran at once
    m_groupDone = orders.isEmpty() ? false : m_groupDone;
    // This post sets the chain going. It comes after the event list is cleared, so every expected
    // list begins with it.
    NotificationCenter::shared().post(QStringLiteral("UploadOrder"));
    return manager;
}

void TestOrderUploadManager::emptyListDoesNothing()
{
    m_group->enter(); // the caller's own piece of work, which the chain must not end
    auto manager = start({});
    QCOMPARE(manager->totalNumberOfOrders(), 0);
    QTest::qWait(30);
    QVERIFY(m_sender.sent.isEmpty());
    QCOMPARE(m_events, QStringList{"UploadOrder"}); // only the caller's own post
    QVERIFY(!m_group->wait(0));
    m_group->leave();
}

void TestOrderUploadManager::chainSendsFromTheEndWithProgress_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("failing");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("prepared");
    // With one order the answer to A posts "UploadOrder" with nothing left to send, and the
    // progress stays at 1/1.
    const QStringList one{"UploadOrder", "send A.qzd", "UploadOrder", "progress 1/1", "group done"};
    // Progress names the order now under way, capped at the total. C's answer starts B and reports
    // 2/3, B's answer starts A and reports 3/3, and A's answer finds nothing left and reports 3/3
    // again before the group ends.
    const QStringList three{"UploadOrder", "send C.qzd",  "UploadOrder",  "send B.qzd",   "progress 2/3",
                            "UploadOrder", "send A.qzd",  "progress 3/3", "UploadOrder",  "progress 3/3",
                            "group done"};
    for (const bool prepared : {false, true}) {
        const char *way = prepared ? ", bodies made first" : ", encoded at each turn";
        QTest::addRow("one order%s", way) << QStringList{"A.qzd"} << QStringList{} << one << prepared;
        QTest::addRow("three orders%s", way) << QStringList{"A.qzd", "B.qzd", "C.qzd"} << QStringList{} << three
                                             << prepared;
        // Expects the same list as the row without failures: a failed order counts as finished and
        // the chain moves on.
        QTest::addRow("a failure in the middle%s", way)
            << QStringList{"A.qzd", "B.qzd", "C.qzd"} << QStringList{"B.qzd"} << three << prepared;
        QTest::addRow("every one fails%s", way)
            << QStringList{"A.qzd", "B.qzd", "C.qzd"} << QStringList{"A.qzd", "B.qzd", "C.qzd"} << three << prepared;
    }
}

void TestOrderUploadManager::chainSendsFromTheEndWithProgress()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, failing);
    QFETCH(QStringList, expected);
    QFETCH(bool, prepared);
    m_sender.failing = QSet<QString>(failing.cbegin(), failing.cend());
    QList<std::pair<QString, TestBrochureOrder>> orders;
    for (const QString &file : files)
        orders.append({file, order(file)});

    auto manager = start(orders, prepared);
    QVERIFY(waitForGroup());
    QTest::qWait(20); // nothing more may follow
    QCOMPARE(m_events, expected);
    // Holds for the failing rows too, so a failed order is not put back for another try.
    QCOMPARE(manager->remainingOrders(), 0);
    // A body made first carries its own file name.
    QStringList sentNames;
    for (const auto &[fileName, object] : std::as_const(m_sender.sent))
        sentNames.append(fileName);
    // The empty list in the other case shows that the chain encoded each order itself and went
    // through sendRawOrder.
    QCOMPARE(m_sender.bodyNames, prepared ? sentNames : QStringList());

    // Idle: a further "UploadOrder" sends nothing.
    NotificationCenter::shared().post(QStringLiteral("UploadOrder"));
    QTest::qWait(20);
    QCOMPARE(m_sender.sent.size(), files.size());
}

void TestOrderUploadManager::sentOrderIsTheRecordsEncoding()
{
    // What the pretty sorted encoding of the order holds, dates in their text form.
    const TestBrochureOrder pending{QStringLiteral("Bar Pepe"), 4, QDateTime(QDate(2024, 3, 9), QTime(8, 5, 7)), 2.5};
    auto manager = start({{QStringLiteral("Sin enviar.qzd"), pending}});
    QVERIFY(waitForGroup());
    QCOMPARE(m_sender.sent.size(), 1);
    QCOMPARE(m_sender.sent.first().first, QStringLiteral("Sin enviar.qzd"));
    const QJsonObject sent = m_sender.sent.first().second;
    // Compares parsed objects, so neither white space nor the order of the keys matters.
    QCOMPARE(sent, QJsonDocument::fromJson(encodeToJSONData(pending).value()).object());
    QCOMPARE(sent.value(QStringLiteral("customer")).toString(), QStringLiteral("Bar Pepe"));
    QCOMPARE(sent.value(QStringLiteral("delivery_date")).toString(), QStringLiteral("09-03-2024 08:05:07"));
}

void TestOrderUploadManager::orderThatCannotBeEncodedCountsAsFinished_data()
{
    QTest::addColumn<bool>("prepared");
    QTest::newRow("encoded at its turn") << false;
    QTest::newRow("its body made first") << true;
}

void TestOrderUploadManager::orderThatCannotBeEncodedCountsAsFinished()
{
    QFETCH(bool, prepared);
    // JSON has no number for NaN, so this record yields no encoding.
    const TestBrochureOrder broken{QStringLiteral("Bar Roto"), 1, std::nullopt,
                                   std::numeric_limits<double>::quiet_NaN()};
    auto manager = start({{QStringLiteral("A.qzd"), order("A")}, {QStringLiteral("roto.qzd"), broken}}, prepared);
    QVERIFY(waitForGroup());
    // The broken order is last in the list and so comes first. It leaves no "send", but its turn
    // still posts "UploadOrder", which starts A and reports 2/2; A's answer then reports 2/2 once
    // more.
    QCOMPARE(m_events, (QStringList{"UploadOrder", "UploadOrder", "send A.qzd", "progress 2/2", "UploadOrder",
                                    "progress 2/2", "group done"}));
    QCOMPARE(m_sender.sent.size(), 1);
}

void TestOrderUploadManager::releasedGroupIsSkipped()
{
    auto manager = OrderUploadManager::create(QList<std::pair<QString, TestBrochureOrder>>{{"A.qzd", order("A")}},
                                              std::weak_ptr<DispatchGroup>(m_group), m_sender);
    // Drops the strong reference the test holds while the manager has just a weak one. The chain
    // must still run to its progress report with no group to leave.
    m_group.reset();
    NotificationCenter::shared().post(QStringLiteral("UploadOrder"));
    QTRY_COMPARE_WITH_TIMEOUT(m_events.count(QStringLiteral("progress 1/1")), 1, 5000);
}

void TestOrderUploadManager::runningRequestKeepsTheManagerAlive()
{
    auto manager = start({{QStringLiteral("A.qzd"), order("A")}, {QStringLiteral("B.qzd"), order("B")}});
    std::weak_ptr<OrderUploadManager> weak = manager;
    manager.reset(); // the home screen lets go while B is on its way
    QVERIFY(!weak.expired());
    // The first "progress 2/2" already comes with B's answer, while A's request is still out, so
    // the end of the manager has to be awaited separately.
    QTRY_VERIFY_WITH_TIMEOUT(m_events.contains(QStringLiteral("progress 2/2")), 5000);
    // B's answer started A's request (the manager was still observing); once A's answer
    // has run the manager is gone and stops observing.
    QTRY_VERIFY_WITH_TIMEOUT(weak.expired(), 5000);
    QCOMPARE(m_sender.sent.size(), 2);
    QVERIFY(m_groupDone);
}

void TestOrderUploadManager::storedFilesStayUnchanged()
{
    // Orders left by an earlier run would upset the count of three below.
    QDir(OrderDiskManager().ordersDirectoryURL()).removeRecursively();
    OrderDiskManager store;
    using Dir = OrderDiskManager::DirectoryName;
    QVERIFY(store.saveOrder(QStringLiteral("borrador"), order("uno"), Dir::draft));
    QVERIFY(store.saveUnsentOrder(order("dos")));
    QVERIFY(store.saveUnsentOrder(order("tres")));

    QList<std::pair<QString, TestBrochureOrder>> orders;
    // The bytes are read before the upload and compared afterwards, so even a rewrite with equal
    // content but another layout would be noticed.
    QList<std::pair<StoredOrderFile, QByteArray>> before;
    for (Dir directory : {Dir::draft, Dir::outbox}) {
        for (const StoredOrderFile &file : store.listOrderFiles<TestBrochureOrder>(directory)) {
            orders.append({file.fileName, *store.loadOrder<TestBrochureOrder>(file.fileName, directory)});
            before.append({file, *store.loadData(file.fileName, directory, QStringLiteral("SaveBrochuresOrder"))});
        }
    }
    QCOMPARE(orders.size(), 3);

    auto manager = start(orders);
    QVERIFY(waitForGroup());
    QCOMPARE(m_sender.sent.size(), 3);
    for (const auto &[file, bytes] : before) {
        QCOMPARE(store.loadData(file.fileName, file.directory, QStringLiteral("SaveBrochuresOrder")),
                 std::optional<QByteArray>(bytes));
        // The listed entry must be equal as well, which catches a file that was moved or renamed
        // after a successful send.
        QVERIFY(store.listOrderFiles<TestBrochureOrder>(file.directory).contains(file));
    }
}

// Creates a QCoreApplication without a GUI; the fake sender's timers need it as their context and
// for its event loop.
QTEST_GUILESS_MAIN(TestOrderUploadManager)
#include "tst_orderuploadmanager.moc"
