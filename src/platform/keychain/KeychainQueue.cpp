#include "platform/keychain/KeychainQueue.h"

#include "platform/foundation/MainThread.h"
#include "platform/keychain/KeychainThreads.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace KeychainQueue {

void post(QObject *receiver, std::function<std::function<void()>()> work)
{
    // The guard is made here, on the receiver's thread, and only read there again.
    const bool guarded = receiver != nullptr;
    QPointer<QObject> guard(receiver);
    KeychainThreads::queue().start([work = std::move(work), guard, guarded] {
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
    return KeychainThreads::queue().waitForDone(int(limit.count()));
}

} // namespace KeychainQueue
