// The process's workers: made at their first use, ended with the application object
// (their threads joined), and refused once that end has begun, so that no thread is made
// that nobody would join. Each case runs with an application object of its own, made and
// destroyed in it.
#include "platform/foundation/GlobalQueue.h"
#include "platform/foundation/ThreadOwner.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

namespace {
int argc = 1;
char name[] = "tst_threadowner";
char *argv[] = {name, nullptr};

std::atomic<int> made{0};
std::atomic<int> ended{0};

// A worker with a thread of its own, joined when it goes.
class Worker {
public:
    Worker() : m_thread(new QThread)
    {
        ++made;
        m_thread->start();
    }
    ~Worker()
    {
        if (m_atItsEnd)
            m_atItsEnd();
        ++ended;
    }
    void setAtItsEnd(std::function<void()> atItsEnd) { m_atItsEnd = std::move(atItsEnd); }
    bool running() const { return m_thread->isRunning(); }

private:
    ThreadOwner::UniquePtr<QThread> m_thread;
    std::function<void()> m_atItsEnd;
};
}

class TestThreadOwner : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        made = 0;
        ended = 0;
    }

    void aWorkerAskedForOnceTheEndHasBegunIsRefused_data()
    {
        QTest::addColumn<bool>("usedBefore");
        QTest::addColumn<bool>("askedDuringItsEnd");
        QTest::newRow("asked after the end of the one made") << true << false;
        QTest::newRow("asked by its own end") << true << true;
        QTest::newRow("first asked after the end") << false << false;
    }

    void aWorkerAskedForOnceTheEndHasBegunIsRefused()
    {
        QFETCH(bool, usedBefore);
        QFETCH(bool, askedDuringItsEnd);
        ThreadOwner::UntilApplicationEnds<Worker> owner([] { return std::make_unique<Worker>(); });
        auto app = std::make_unique<QCoreApplication>(argc, argv);
        // Worth the asking: with an application, the worker is made once and kept.
        Worker *before = nullptr;
        if (usedBefore) {
            before = owner.get();
            QVERIFY(before);
            QVERIFY(before->running());
            QCOMPARE(owner.get(), before);
            QCOMPARE(made.load(), 1);
        }
        Worker *askedAtItsEnd = before;
        bool askedThen = false;
        if (askedDuringItsEnd) {
            before->setAtItsEnd([&] {
                askedThen = true;
                askedAtItsEnd = owner.get();
            });
        }

        app.reset();
        QCOMPARE(ended.load(), usedBefore ? 1 : 0);
        if (askedDuringItsEnd) {
            QVERIFY(askedThen);
            QCOMPARE(askedAtItsEnd, nullptr);
        }
        // Refused: nothing, and no worker (nor its thread) made.
        QCOMPARE(owner.get(), nullptr);
        QCOMPARE(owner.get(), nullptr);
        QCOMPARE(made.load(), usedBefore ? 1 : 0);
    }

    void aNewApplicationGetsWorkersAgain()
    {
        ThreadOwner::UntilApplicationEnds<Worker> owner([] { return std::make_unique<Worker>(); });
        {
            QCoreApplication app(argc, argv);
            QVERIFY(owner.get());
        }
        QCOMPARE(owner.get(), nullptr);
        QCoreApplication again(argc, argv);
        Worker *worker = owner.get();
        QVERIFY(worker);
        QVERIFY(worker->running());
        QCOMPARE(made.load(), 2);
    }

    void theSharedQueueRunsNothingOnceTheEndHasBegun()
    {
        std::atomic<int> ran{0};
        {
            QCoreApplication app(argc, argv);
            QVERIFY(GlobalQueue::start([&ran] { ++ran; }));
            QVERIFY(GlobalQueue::waitForDone(10000));
            QCOMPARE(ran.load(), 1);
        }
        // The caller learns it; the job is not run, nor left to a pool nobody joins.
        QVERIFY(!GlobalQueue::start([&ran] { ++ran; }));
        QVERIFY(GlobalQueue::waitForDone(10000));
        QCOMPARE(ran.load(), 1);
    }
};

QTEST_APPLESS_MAIN(TestThreadOwner)
#include "tst_threadowner.moc"
