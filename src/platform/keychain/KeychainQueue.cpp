#include "platform/keychain/KeychainQueue.h"

#include "platform/foundation/MainThread.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace {
// Deliberately leaked: a pool that is destroyed waits for its jobs, and the end of the
// process must never wait for a keychain that does not answer.
QThreadPool &keychainThread()
{
    static QThreadPool *pool = [] {
        auto *thread = new QThreadPool;
        thread->setObjectName(QStringLiteral("KeychainCalls"));
        thread->setMaxThreadCount(1); // one at a time keeps a delete before a save in order
        thread->setExpiryTimeout(-1);
        return thread;
    }();
    return *pool;
}
}

namespace KeychainQueue {

void post(QObject *receiver, std::function<std::function<void()>()> work)
{
    // The guard is made here, on the receiver's thread, and only read there again.
    const bool guarded = receiver != nullptr;
    QPointer<QObject> guard(receiver);
    keychainThread().start([work = std::move(work), guard, guarded] {
        std::function<void()> handOver = work();
        if (!handOver || !QCoreApplication::instance())
            return;
        dispatchToMain([guard, guarded, handOver = std::move(handOver)] {
            if (guarded && !guard)
                return;
            handOver();
        });
    });
}

bool waitForPending(std::chrono::milliseconds limit)
{
    return keychainThread().waitForDone(int(limit.count()));
}

} // namespace KeychainQueue
