/*
 * Runs the raw order upload over HTTP against a scripted BackofficePeer and judges it by the
 * requests the peer recorded. Two tests call the client directly to fix the exact bytes of the
 * body; the chain tests build an OrderUploadManager from a list of orders, a DispatchGroup and a
 * NetworkRawOrderSender, then post UploadOrder to set it going. The group must be entered and the
 * manager created before that post. Completion is seen through the group's callback and progress
 * through notifications, so the waits mostly spin the event loop, except in the last test, which
 * blocks it on purpose.
 */
#include "storage/NetworkRawOrderSender.h"

#include "StorageTestOrders.h"
#include "backofficepeer/BackofficePeer.h"
#include "core/base/AppNotifications.h"
#include "session/NetworkManager.h"
#include "model/orders/SaveBrochuresOrder.h"
#include "platform/foundation/DispatchGroup.h"
#include "platform/foundation/NotificationCenter.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QDeadlineTimer>
#include <QScopeGuard>

#include <atomic>

namespace {

// A REST client that knows only the order endpoint, served by the peer.
NetworkManager::Endpoints sendRawOrderEndpoints(const BackofficePeer &peer)
{
    NetworkManager::Endpoints endpoints;
    endpoints.baseURL = peer.baseAddress();
    endpoints.paths.insert(QStringLiteral("sendRawOrder"), QStringLiteral("/api/sendRawOrder"));
    return endpoints;
}

// Every (done, total) the chain posts while `context` lives.
void observeProgress(QObject &context, QList<std::pair<int, int>> &progress)
{
    // The handler keeps a reference to the list, so the list has to outlive the context. Callers
    // declare the list first and the context after it, and reverse destruction then ends the
    // observation before the list goes.
    NotificationCenter::shared().addObserver(AppNotification::UploadingOrderChangedProgress, &context,
                                             [&progress](const Notification &note) {
                                                 // A note that yields no progress pair is skipped
                                                 // rather than recorded as a zero.
                                                 if (const auto pair = AppNotification::uploadingOrderProgress(note))
                                                     progress.append(*pair);
                                             });
}

} // namespace

// The chain upload of stored orders, through the real REST client, against the peer.
class TestChainUploadOnTheWire : public QObject {
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at separate test locations, so a run doesn't touch the
    // user's own application data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The body is built straight from the stored order; it must be the bytes the JSON
    // form encoding makes of the order's values with its file name added.
    void bodyIsTheOrderWithItsFileName_data()
    {
        QTest::addColumn<QByteArray>("order");
        QTest::newRow("flat") << QByteArray(R"({"customer":"Bar Sol","units":3,"price":2.35})");
        // The stored "fileName" must be replaced, not kept or doubled, and the nulls must survive.
        // The big integer is 2^53 + 1, which a double can't hold exactly.
        QTest::newRow("nested, null and accents")
            << QByteArray(R"({"b":{"z":[1,2.5,null,"ñ"],"a":true},"a":null,"fileName":"old","big":9007199254740993})");
        // Whitespace and key order must not carry over: the expected body here is
        // {"a":[],"fileName":"Sin enviar(2)","z":1}, because QJsonObject keeps its keys sorted and
        // the output is compact.
        QTest::newRow("pretty and unsorted") << QByteArray("{\n  \"z\": 1,\n  \"a\": [ ]\n}\n");
    }
    void bodyIsTheOrderWithItsFileName()
    {
        QFETCH(QByteArray, order);
        BackofficePeer peer;
        QVERIFY(peer.start());
        peer.script(QStringLiteral("/api/sendRawOrder"), ScriptedAnswer::json(200, "{}"));
        NetworkManager client(sendRawOrderEndpoints(peer));
        bool answered = false;
        // The error handler does nothing, so a failed request shows up as the timeout of the wait
        // below.
        client.sendRawOrder(QStringLiteral("Sin enviar(2)"), order, [&](const SimpleResponse &) { answered = true; },
                            [](const NetworkError &, const std::optional<QStringList> &) {});
        QTRY_VERIFY_WITH_TIMEOUT(answered, 5000);

        QVariantMap expected = QJsonDocument::fromJson(order).object().toVariantMap();
        // QVariantMap::insert overwrites an existing key, which is what turns the "old" of the
        // nested row into the new name.
        expected.insert(QStringLiteral("fileName"), QStringLiteral("Sin enviar(2)"));
        // value(0) gives a default request when none was recorded, so the comparison fails instead
        // of the index asserting.
        const RecordedRequest request = peer.requestsTo(QStringLiteral("/api/sendRawOrder")).value(0);
        QCOMPARE(request.body, QJsonDocument(QJsonObject::fromVariantMap(expected)).toJson(QJsonDocument::Compact));
        QCOMPARE(request.header("Content-Type"), std::optional<QByteArray>("application/json"));
    }

    // The chain hands the client each brochure order as its JSON object; the body must be
    // the bytes the client makes of that order's encoded text, as it always did.
    void brochureOrderBodyIsThatOfItsText_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::newRow("full order") << QStringLiteral("order_full.json");
        QTest::newRow("older order without flags") << QStringLiteral("order_older_no_flags.json");
        QTest::newRow("order that is not saved") << QStringLiteral("order_older_save_false.json");
    }
    void brochureOrderBodyIsThatOfItsText()
    {
        QFETCH(QString, sample);
        // Without VELMO_TEST_DATA the path starts at "/brochure/", and the check on opening the
        // file ends the test there.
        QFile file(qEnvironmentVariable("VELMO_TEST_DATA") + QStringLiteral("/brochure/") + sample);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto order = decodeJSON<SaveBrochuresOrder>(file.readAll());
        QVERIFY(order.ok());
        BackofficePeer peer;
        QVERIFY(peer.start());
        peer.script(QStringLiteral("/api/sendRawOrder"), ScriptedAnswer::json(200, "{}"));
        NetworkManager client(sendRawOrderEndpoints(peer));
        NetworkRawOrderSender sender(client);

        int answered = 0;
        // This first request is the reference: it goes straight through the client from the
        // order's encoded text, and the two chain uploads below are compared with it. Waiting for
        // its answer before going on fixes it at index 0.
        client.sendRawOrder(QStringLiteral("Pedido.qzd"), encodeToJSONData(*order).value(),
                            [&](const SimpleResponse &) { ++answered; },
                            [](const NetworkError &, const std::optional<QStringList> &) {});
        QTRY_COMPARE_WITH_TIMEOUT(answered, 1, 5000);
        auto group = std::make_shared<DispatchGroup>();
        // The group is entered before notify, so the callback has something to wait for. The test
        // never leaves the group itself; the count reaches 2 only if the upload does.
        group->enter();
        group->notify([&] { ++answered; });
        auto manager = OrderUploadManager::create(QList<std::pair<QString, SaveBrochuresOrder>>{{"Pedido.qzd", *order}},
                                                  group, sender);
        NotificationCenter::shared().post(AppNotification::UploadOrder);
        QTRY_COMPARE_WITH_TIMEOUT(answered, 2, 5000);

        // The home screen's way: the request made on a worker before the chain starts.
        NetworkManager::RawOrderRequest made;
        // The worker writes into a local of this function, and it is read only after wait() has
        // returned true, so no lock is needed.
        std::unique_ptr<QThread> worker(QThread::create([&] {
            made = NetworkManager::rawOrderRequest(QStringLiteral("Pedido.qzd"), encodeToJSONObject(*order).value());
        }));
        worker->start();
        QVERIFY(worker->wait(5000));
        auto secondGroup = std::make_shared<DispatchGroup>();
        secondGroup->enter();
        secondGroup->notify([&] { ++answered; });
        manager = OrderUploadManager::create(
            QList<OrderUploadManager::PendingOrder>{{QStringLiteral("Pedido.qzd"), {}, made.body, made.key}},
            secondGroup, sender);
        NotificationCenter::shared().post(AppNotification::UploadOrder);
        QTRY_COMPARE_WITH_TIMEOUT(answered, 3, 5000);

        const auto requests = peer.requestsTo(QStringLiteral("/api/sendRawOrder"));
        QCOMPARE(requests.size(), 3);
        QVERIFY(requests.at(1).body.contains("\"fileName\":\"Pedido.qzd\""));
        // Index 0 is the direct call, 1 the chain given the typed order, 2 the chain given the
        // prepared request. All three routes must agree byte for byte.
        QCOMPARE(requests.at(1).body, requests.at(0).body);
        QCOMPARE(requests.at(2).body, requests.at(0).body);
        // The prepared request must carry the same key as the direct call, so the key may not
        // depend on which of the two routes made it.
        QCOMPARE(requests.at(2).header("Idempotency-Key"), requests.at(0).header("Idempotency-Key"));
    }

    void sendsEachOrderOnceFromTheEndWithItsFileName()
    {
        BackofficePeer peer;
        QVERIFY(peer.start());
        // The middle answer is a 500, yet the test expects three requests and a final progress of
        // (3, 3): a refused order must neither stop the chain nor be sent a second time.
        peer.script(QStringLiteral("/api/sendRawOrder"),
                    QList<ScriptedAnswer>{ScriptedAnswer::json(200, "{}"), ScriptedAnswer::json(500, "{\"msg\":\"x\"}"),
                                          ScriptedAnswer::json(200, "{}")});
        NetworkManager client(sendRawOrderEndpoints(peer));
        NetworkRawOrderSender sender(client);

        QList<std::pair<int, int>> progress;
        QObject context;
        observeProgress(context, progress);

        auto group = std::make_shared<DispatchGroup>();
        bool finished = false;
        const QList<std::pair<QString, TestBrochureOrder>> orders{
            {QStringLiteral("A"), TestBrochureOrder{QStringLiteral("a"), 1, std::nullopt, std::nullopt}},
            {QStringLiteral("Sin enviar"), TestBrochureOrder{QStringLiteral("b"), 2, std::nullopt, std::nullopt}},
            {QStringLiteral("Sin enviar(1)"), TestBrochureOrder{QStringLiteral("c"), 3, std::nullopt, std::nullopt}}};
        // One enter per order, so the callback needs three matching leaves, the one for the
        // refused order included.
        for (int i = 0; i < orders.size(); ++i)
            group->enter();
        group->notify([&] { finished = true; });
        auto manager = OrderUploadManager::create(orders, group, sender);
        NotificationCenter::shared().post(AppNotification::UploadOrder);

        QTRY_VERIFY_WITH_TIMEOUT(finished, 10000);
        QVERIFY(!progress.isEmpty());
        const auto requests = peer.requestsTo(QStringLiteral("/api/sendRawOrder"));
        QCOMPARE(requests.size(), 3);
        QStringList names;
        for (const auto &request : requests) {
            QCOMPARE(request.method, QByteArray("POST"));
            names.append(request.jsonBody().value(QStringLiteral("fileName")).toString());
        }
        // Requests arrive in the reverse of the list: the last entry goes first and "A" last.
        QCOMPARE(names, (QStringList{QStringLiteral("Sin enviar(1)"), QStringLiteral("Sin enviar"), QStringLiteral("A")}));
        QCOMPARE(progress.last(), std::make_pair(3, 3));
    }

    // The next order goes out from where the previous answer arrives: with the main thread
    // held from the first order on, the whole chain still reaches the server (a peer on a
    // thread of its own answers it), and the main thread catches up with the progress and
    // the group once it is free.
    void theChainGoesOnWhileTheMainThreadIsHeld()
    {
        QThread peerThread;
        // The anchor lives on the peer's thread and serves as the target for running code there.
        // The blocking calls below need that: a blocking queued call to an object of the calling
        // thread would deadlock.
        auto *anchor = new QObject;
        anchor->moveToThread(&peerThread);
        peerThread.start();
        // Raised on the peer's thread and read on the main thread, hence atomic.
        std::atomic<int> arrived{0};
        std::unique_ptr<BackofficePeer> peer;
        QMetaObject::invokeMethod(
            anchor,
            [&] {
                // Built inside the peer's thread so that its objects belong to that thread and its
                // event loop serves them while the main thread sleeps.
                peer = std::make_unique<BackofficePeer>();
                peer->setFallback([&arrived](const RecordedRequest &) {
                    ++arrived;
                    return ScriptedAnswer::json(200, "{}");
                });
                // A failed start is reported by an empty pointer, which the main thread checks
                // once the call has returned.
                if (!peer->start())
                    peer.reset();
            },
            Qt::BlockingQueuedConnection);
        // Runs on an early return too. It is declared before the client, sender and manager, so
        // those are destroyed first and the peer outlives them. The peer is destroyed on its own
        // thread, which must still be running its event loop then, so quit comes last.
        const auto stopPeer = qScopeGuard([&] {
            QMetaObject::invokeMethod(anchor, [&] { peer.reset(); }, Qt::BlockingQueuedConnection);
            anchor->deleteLater();
            peerThread.quit();
            peerThread.wait();
        });
        QVERIFY(peer);
        NetworkManager client(sendRawOrderEndpoints(*peer));
        NetworkRawOrderSender sender(client);

        QList<std::pair<int, int>> progress;
        QObject context;
        observeProgress(context, progress);
        constexpr int count = 5;
        QList<OrderUploadManager::PendingOrder> orders;
        for (int i = 0; i < count; ++i) {
            NetworkManager::RawOrderRequest request = NetworkManager::rawOrderRequest(
                QStringLiteral("Sin enviar(%1)").arg(i), QJsonObject{{QStringLiteral("n"), i}});
            // The key is set by hand instead of taking the one from the request, so each header
            // can be matched to its order below.
            orders.append({QStringLiteral("Sin enviar(%1)").arg(i), {}, request.body, QStringLiteral("key-%1").arg(i)});
        }
        auto group = std::make_shared<DispatchGroup>();
        bool finished = false;
        for (int i = 0; i < count; ++i)
            group->enter();
        group->notify([&] { finished = true; });
        auto manager = OrderUploadManager::create(orders, group, sender);
        NotificationCenter::shared().post(AppNotification::UploadOrder);

        // Held: no event of the main thread is handled until the peer has every order, or
        // the bound is over.
        QDeadlineTimer held(10000);
        // A plain sleep is essential: a QTRY macro would process main thread events and let the
        // chain advance through them, which is what this test must rule out.
        while (arrived.load() < count && !held.hasExpired())
            QThread::msleep(5);
        QCOMPARE(arrived.load(), count);
        // All five orders have arrived but no progress has, so progress is delivered through the
        // main thread's event loop.
        QVERIFY(progress.isEmpty());

        QTRY_VERIFY_WITH_TIMEOUT(finished, 10000);
        // Exactly one progress note per order, none merged or lost while the thread was held.
        QCOMPARE(progress.size(), count);
        QCOMPARE(progress.last(), std::make_pair(count, count));
        QCOMPARE(manager->remainingOrders(), 0);
        // The records are read on the thread that writes them. The call blocks, so the captured
        // locals stay valid throughout.
        QMetaObject::invokeMethod(
            anchor,
            [&] {
                const auto requests = peer->requestsTo(QStringLiteral("/api/sendRawOrder"));
                QCOMPARE(requests.size(), count);
                for (int i = 0; i < count; ++i) {
                    // Orders leave from the end: with five, request 0 carries n = 4 and "key-4",
                    // request 4 carries n = 0 and "key-0".
                    const int n = count - 1 - i;
                    QCOMPARE(requests.at(i).header("Idempotency-Key"), std::optional<QByteArray>(QStringLiteral("key-%1").arg(n).toUtf8()));
                    QCOMPARE(requests.at(i).jsonBody().value(QStringLiteral("n")).toInt(), n);
                }
            },
            Qt::BlockingQueuedConnection);
    }
};

// A QCoreApplication is enough, as the tests need an event loop but no windows. The moc include
// has to follow because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestChainUploadOnTheWire)
#include "tst_chainuploadonthewire.moc"
