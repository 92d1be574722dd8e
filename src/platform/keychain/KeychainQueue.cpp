#include "platform/keychain/KeychainQueue.h"

#include "platform/foundation/MainThread.h"
#include "platform/foundation/ThreadOwner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QList>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <deque>
#include <future>
#include <utility>

namespace {
struct Entry {
    QPointer<QObject> guard;
    bool guarded = false;
    std::function<void(KeychainQueue::Finish)> work;
};

// Main thread only.
struct Queue {
    std::deque<Entry> waiting;
    bool busy = false;
    // Raised at the end of each application: what the work of an earlier one finishes
    // with is dropped.
    quint64 generation = 0;
    bool endRegistered = false;
    // The waits for the queue to be idle.
    QList<QPointer<QEventLoop>> idleWaits;
};

Queue &queue()
{
    static auto *only = new Queue;
    return *only;
}

void wakeIdleWaits()
{
    Queue &q = queue();
    for (const QPointer<QEventLoop> &loop : std::as_const(q.idleWaits)) {
        if (loop)
            loop->quit();
    }
}

void abandonAtTheEnd()
{
    Queue &q = queue();
    q.waiting.clear();
    q.busy = false;
    ++q.generation;
    q.endRegistered = false;
    wakeIdleWaits();
}

void startNext()
{
    Queue &q = queue();
    if (q.busy || q.waiting.empty()) {
        if (!q.busy)
            wakeIdleWaits();
        return;
    }
    // The work stays alive (and with it what it holds, its store) until it has finished.
    auto running = std::make_shared<Entry>(std::move(q.waiting.front()));
    q.waiting.pop_front();
    q.busy = true;
    auto finished = std::make_shared<bool>(false);
    running->work([generation = q.generation, running, finished](std::function<void()> handOver) {
        if (std::exchange(*finished, true))
            return;
        // Handed over by the event loop, out of the store's own answer; the next piece of
        // work starts after it.
        dispatchToMain([generation, running, handOver = std::move(handOver)] {
            running->work = {};
            Queue &now = queue();
            if (generation != now.generation)
                return;
            if (handOver && (!running->guarded || running->guard))
                handOver();
            now.busy = false;
            startNext();
        });
    });
}
}

namespace KeychainQueue {

void post(QObject *receiver, std::function<void(Finish finish)> work)
{
    Queue &q = queue();
    if (!q.endRegistered)
        q.endRegistered = ThreadOwner::atApplicationEnd(abandonAtTheEnd);
    q.waiting.push_back(Entry{QPointer<QObject>(receiver), receiver != nullptr, std::move(work)});
    startNext();
}

bool waitForPending(std::chrono::milliseconds limit)
{
    Queue &q = queue();
    const auto idle = [&q] { return !q.busy && q.waiting.empty(); };
    if (idle())
        return true;
    QEventLoop loop;
    QTimer limitReached;
    limitReached.setSingleShot(true);
    QObject::connect(&limitReached, &QTimer::timeout, &loop, &QEventLoop::quit);
    limitReached.start(limit);
    q.idleWaits.append(&loop);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    q.idleWaits.removeAll(QPointer<QEventLoop>(&loop));
    q.idleWaits.removeAll(QPointer<QEventLoop>());
    return idle();
}

void waitInLine(const std::function<void(std::function<void()> answered)> &start)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    if (QThread::currentThread() != app->thread()) {
        // Started on the main thread; when the application ends before it answers, the
        // call is dropped with its promise and the wait ends at once.
        auto promise = std::make_shared<std::promise<void>>();
        std::future<void> future = promise->get_future();
        QMetaObject::invokeMethod(
            app,
            [start, promise] {
                auto once = std::make_shared<bool>(false);
                start([promise, once] {
                    if (std::exchange(*once, true))
                        return;
                    promise->set_value();
                });
            },
            Qt::QueuedConnection);
        future.wait();
        return;
    }
    struct Wait {
        bool answered = false;
        QPointer<QEventLoop> loop;
    };
    auto wait = std::make_shared<Wait>();
    QEventLoop loop;
    wait->loop = &loop;
    start([wait] {
        wait->answered = true;
        if (wait->loop)
            wait->loop->quit();
    });
    // An application that ends meanwhile ends the loop too.
    if (!wait->answered)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace KeychainQueue
