#include "platform/keychain/KeychainQueue.h"

#include "platform/foundation/MainThread.h"
#include "platform/foundation/ThreadOwner.h"

#include <QList>
#include <QPointer>

#include <deque>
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
    // What waits for the queue to be idle.
    struct IdleWait {
        QPointer<QObject> receiver;
        bool guarded = false;
        std::function<void()> then;
    };
    QList<IdleWait> idleWaits;
};

Queue &queue()
{
    static auto *only = new Queue;
    return *only;
}

void wakeIdleWaits()
{
    Queue &q = queue();
    // Each in a turn of the event loop of its own, never inside the queue's own step.
    for (Queue::IdleWait &wait : q.idleWaits) {
        dispatchToMain([wait = std::move(wait), generation = q.generation] {
            if (generation == queue().generation && (!wait.guarded || wait.receiver))
                wait.then();
        });
    }
    q.idleWaits.clear();
}

void abandonAtTheEnd()
{
    Queue &q = queue();
    q.waiting.clear();
    q.idleWaits.clear();
    q.busy = false;
    ++q.generation;
    q.endRegistered = false;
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

bool isIdle()
{
    const Queue &q = queue();
    return !q.busy && q.waiting.empty();
}

void whenIdle(QObject *receiver, std::function<void()> then)
{
    Queue &q = queue();
    if (!q.endRegistered)
        q.endRegistered = ThreadOwner::atApplicationEnd(abandonAtTheEnd);
    q.idleWaits.append(Queue::IdleWait{QPointer<QObject>(receiver), receiver != nullptr, std::move(then)});
    if (isIdle())
        wakeIdleWaits();
}

} // namespace KeychainQueue
