/*
 * Exercises a process-wide center that passes a posted notification to the observers of its name,
 * in the order they were added. Plain observers run inside the post, on the posting thread;
 * main-thread observers are queued when the post comes from a worker and run at once when it comes
 * from the main thread. An observer ends by its token, with its context object, or together with
 * all others of that context. Since the cases share the one center, each uses notification names
 * that no other case does.
 */
#include "platform/foundation/MainThread.h"
#include "platform/foundation/NotificationCenter.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

// Runs `work` on a fresh thread and waits (bounded) for it to end.
bool runOnWorker(std::function<void()> work, QThread **threadSeen = nullptr)
{
    std::unique_ptr<QThread> thread(QThread::create(std::move(work)));
    // Good only as an identity to compare with: the thread object is destroyed when this function
    // returns.
    if (threadSeen)
        *threadSeen = thread.get();
    thread->start();
    return thread->wait(5000);
}

} // namespace

class TestNotificationCenter : public QObject {
    Q_OBJECT

private slots:
    void deliversToObserversOfTheNameInOrder()
    {
        NotificationCenter &center = NotificationCenter::shared();
        QObject context;
        QStringList seen;
        center.addObserver("tnc.a", &context, [&](const Notification &n) {
            seen << "first:" + n.userInfo.value("k").toString() + ":" + n.object.toString();
        });
        center.addObserver("tnc.b", &context, [&](const Notification &) { seen << "other name"; });
        center.addObserver("tnc.a", nullptr, [&](const Notification &) { seen << "second"; });
        center.post("tnc.a", {{"k", "v"}});
        center.postWithObject("tnc.a", QStringLiteral("obj"));
        // The first post carries k but no object, giving "first:v:"; the second carries an object
        // but no k, giving "first::obj". The observer without a context runs after the first one
        // each time, and the one for "tnc.b" not at all.
        QCOMPARE(seen, (QStringList{"first:v:", "second", "first::obj", "second"}));
    }

    void observersRunOnThePostingThread()
    {
        QObject context;
        QThread *deliveredOn = nullptr;
        NotificationCenter::shared().addObserver("tnc.thread", &context,
                                                 [&](const Notification &) { deliveredOn = QThread::currentThread(); });
        QThread *worker = nullptr;
        QVERIFY(runOnWorker([] { NotificationCenter::shared().post("tnc.thread"); }, &worker));
        QCOMPARE(deliveredOn, worker);
        NotificationCenter::shared().post("tnc.thread");
        QCOMPARE(deliveredOn, QThread::currentThread());
    }

    void mainThreadObserversHopFromAWorker()
    {
        QObject context;
        QAtomicInt calls = 0;
        QThread *deliveredOn = nullptr;
        NotificationCenter::shared().addObserverOnMainThread("tnc.main", &context, [&](const Notification &) {
            deliveredOn = QThread::currentThread();
            calls.fetchAndAddOrdered(1);
        });
        QVERIFY(runOnWorker([] { NotificationCenter::shared().post("tnc.main"); }));
        QCOMPARE(calls.loadAcquire(), 0); // queued, not run on the worker
        // The worker has already ended, so the delivery depends on the main event loop alone,
        // which this macro keeps turning while it waits.
        QTRY_COMPARE_WITH_TIMEOUT(calls.loadAcquire(), 1, 5000);
        QCOMPARE(deliveredOn, QCoreApplication::instance()->thread());

        // Posted on the main thread, it runs at once.
        NotificationCenter::shared().post("tnc.main");
        QCOMPARE(calls.loadAcquire(), 2);
    }

    void queuedDeliveryIsDroppedWhenTheObserverGoes_data()
    {
        QTest::addColumn<bool>("destroyContext");
        QTest::newRow("context destroyed") << true;
        QTest::newRow("observer removed") << false;
    }
    void queuedDeliveryIsDroppedWhenTheObserverGoes()
    {
        QFETCH(bool, destroyContext);
        auto context = std::make_unique<QObject>();
        int calls = 0;
        const auto token = NotificationCenter::shared().addObserverOnMainThread(
            "tnc.dropped", context.get(), [&](const Notification &) { ++calls; });
        // When this returns the post is over but the main event loop has not turned, so the
        // observer goes while its delivery is still waiting.
        QVERIFY(runOnWorker([] { NotificationCenter::shared().post("tnc.dropped"); }));
        if (destroyContext)
            context.reset();
        else
            NotificationCenter::shared().removeObserver(token);
        // Let the queued delivery come round, then check it did nothing.
        bool flushed = false;
        dispatchToMain([&] { flushed = true; });
        QTRY_VERIFY_WITH_TIMEOUT(flushed, 5000);
        QCOMPARE(calls, 0);
    }

    void observerGoesWithItsContext()
    {
        int calls = 0;
        {
            // The inner scope destroys the context between the two posts, so only the first is
            // counted and calls stays at 1.
            QObject context;
            NotificationCenter::shared().addObserver("tnc.context", &context, [&](const Notification &) { ++calls; });
            NotificationCenter::shared().post("tnc.context");
        }
        NotificationCenter::shared().post("tnc.context");
        QCOMPARE(calls, 1);

        QObject kept;
        NotificationCenter::shared().addObserver("tnc.context", &kept, [&](const Notification &) { ++calls; });
        NotificationCenter::shared().addObserver("tnc.context2", &kept, [&](const Notification &) { ++calls; });
        // The context is still alive here, so it is this call, not destruction, that ends its
        // observers, under both names at once.
        NotificationCenter::shared().removeObservers(&kept);
        NotificationCenter::shared().post("tnc.context");
        NotificationCenter::shared().post("tnc.context2");
        QCOMPARE(calls, 1);
    }

    void removingDuringAPost_data()
    {
        QTest::addColumn<int>("remover");   // which observer removes
        QTest::addColumn<int>("removed");   // which one it removes
        QTest::addColumn<QList<int>>("ran");
        // Observer 2 is removed before its turn, so it is skipped within the same post; in the
        // other rows the removed observer has already run or is running, so all three are seen.
        QTest::newRow("first removes a later one") << 0 << 2 << QList<int>{0, 1};
        QTest::newRow("middle removes itself") << 1 << 1 << QList<int>{0, 1, 2};
        QTest::newRow("last removes an earlier one") << 2 << 0 << QList<int>{0, 1, 2};
    }
    void removingDuringAPost()
    {
        QFETCH(int, remover);
        QFETCH(int, removed);
        QFETCH(QList<int>, ran);
        QObject context;
        QList<int> seen;
        // Sized up front and filled before the first post, so that a callback can look up the
        // token of an observer added after its own.
        QList<NotificationCenter::Token> tokens(3);
        for (int i = 0; i < 3; ++i) {
            // The index is captured by value because each observer must keep its own number after
            // the loop has moved on.
            tokens[i] = NotificationCenter::shared().addObserver("tnc.remove", &context, [&, i](const Notification &) {
                seen.append(i);
                if (i == remover)
                    NotificationCenter::shared().removeObserver(tokens[removed]);
            });
        }
        NotificationCenter::shared().post("tnc.remove");
        QCOMPARE(seen, ran);
        seen.clear();
        // Two observers are left: 0 and 1, 0 and 2, or 1 and 2, by row. Where the remover is still
        // among them it removes the same token a second time, which must change nothing.
        NotificationCenter::shared().post("tnc.remove");
        QVERIFY(!seen.contains(removed));
        QCOMPARE(seen.size(), 2);
    }

    void observerAddedDuringAPostWaitsForTheNext()
    {
        QObject context;
        int late = 0;
        NotificationCenter::shared().addObserver("tnc.add", &context, [&](const Notification &) {
            NotificationCenter::shared().addObserver("tnc.add", &context, [&](const Notification &) { ++late; });
        });
        NotificationCenter::shared().post("tnc.add");
        QCOMPARE(late, 0);
        // This post runs the outer observer again and the inner one added by the first post. The
        // inner one added just now waits in its turn, so late is 1 and not 2.
        NotificationCenter::shared().post("tnc.add");
        QCOMPARE(late, 1);
    }
};

QTEST_GUILESS_MAIN(TestNotificationCenter)
#include "tst_notificationcenter.moc"
