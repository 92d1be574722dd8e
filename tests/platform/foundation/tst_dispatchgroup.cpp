/*
 * Exercises a count of unfinished work: enter raises it, leave lowers it, and on reaching zero it
 * runs the handlers given to notify and releases whoever is blocked in wait. Handlers run on the
 * thread whose leave emptied the group, so the cases with workers join them before reading what a
 * handler wrote or letting the group go.
 */
#include "platform/foundation/DispatchGroup.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <memory>

class TestDispatchGroup : public QObject {
    Q_OBJECT

private slots:
    void notifiesOnceAfterTheLastLeave()
    {
        DispatchGroup group;
        int calls = 0;
        group.enter();
        group.enter();
        group.notify([&] { ++calls; });
        group.leave();
        QCOMPARE(calls, 0);
        group.leave();
        QCOMPARE(calls, 1);
        // Handlers are spent: a new round of work does not call them again.
        group.enter();
        group.leave();
        QCOMPARE(calls, 1);
    }

    void notifyOnAnEmptyGroupRunsAtOnce()
    {
        DispatchGroup group;
        bool ran = false;
        group.notify([&] { ran = true; });
        QVERIFY(ran);
    }

    void notifyRunsOnTheThreadOfTheLastLeave()
    {
        DispatchGroup group;
        QThread *ranOn = nullptr;
        group.enter();
        group.notify([&] { ranOn = QThread::currentThread(); });
        std::unique_ptr<QThread> worker(QThread::create([&] { group.leave(); }));
        worker->start();
        QVERIFY(worker->wait(5000));
        // The joined thread object is still owned here, so its address can be compared with the
        // one the handler recorded.
        QCOMPARE(ranOn, worker.get());
    }

    void waitEndsWhenEmptyOrTimedOut_data()
    {
        QTest::addColumn<int>("leaveAfterMs"); // -1: never
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<bool>("emptied");
        // The value -2 means the group is never entered, so even a wait of 0 ms succeeds.
        QTest::newRow("already empty") << -2 << 0 << true;
        QTest::newRow("left in time") << 20 << 60000 << true;
        QTest::newRow("times out") << -1 << 50 << false;
        QTest::newRow("zero time-out, busy") << -1 << 0 << false;
    }
    void waitEndsWhenEmptyOrTimedOut()
    {
        QFETCH(int, leaveAfterMs);
        QFETCH(int, timeoutMs);
        QFETCH(bool, emptied);
        DispatchGroup group;
        if (leaveAfterMs != -2)
            group.enter();
        std::unique_ptr<QThread> worker;
        if (leaveAfterMs >= 0) {
            worker.reset(QThread::create([&] {
                QThread::msleep(leaveAfterMs);
                group.leave();
            }));
            worker->start();
        }
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(group.wait(timeoutMs), emptied);
        // Emptied, the wait ends with the leave, long before a time-out of a minute.
        if (emptied)
            QVERIFY(clock.elapsed() < 30000);
        else
            QVERIFY(clock.elapsed() >= timeoutMs);
        // The worker holds the group by reference, so it has to end before the group goes out of
        // scope.
        if (worker)
            QVERIFY(worker->wait(5000));
        // In the rows that time out nobody else leaves, so the enter made above is balanced here.
        if (leaveAfterMs == -1)
            group.leave();
    }

    void manyWorkersOneNotification()
    {
        DispatchGroup group;
        QAtomicInt calls = 0;
        QList<QThread *> workers;
        for (int i = 0; i < 8; ++i) {
            // All eight enters come before any worker starts. Entering as each one started could
            // let the count fall to zero between two workers, and the handler would run before all
            // the work was done.
            group.enter();
            workers.append(QThread::create([&] { group.leave(); }));
        }
        group.notify([&] { calls.fetchAndAddOrdered(1); });
        for (QThread *worker : workers)
            worker->start();
        QVERIFY(group.wait(5000));
        for (QThread *worker : workers) {
            QVERIFY(worker->wait(5000));
            delete worker;
        }
        // Read only after the joins: the handler runs inside the last worker's leave, so by then
        // it has finished.
        QCOMPARE(calls.loadAcquire(), 1);
    }
};

QTEST_GUILESS_MAIN(TestDispatchGroup)
#include "tst_dispatchgroup.moc"
