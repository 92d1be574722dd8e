#include "platform/foundation/GlobalQueue.h"

#include "platform/foundation/ThreadOwner.h"

#include <QThread>
#include <QThreadPool>

namespace {
QThreadPool &pool()
{
    // Stopped and joined at the end of the program, after its jobs have run.
    static auto *owner = new ThreadOwner::UntilApplicationEnds<QThreadPool>(
        [] { return ThreadOwner::namedPool(QStringLiteral("GlobalQueue"), qMax(2, QThread::idealThreadCount())); });
    return owner->get();
}
}

namespace GlobalQueue {

void start(std::function<void()> job)
{
    pool().start(std::move(job));
}

bool waitForDone(int msecs)
{
    return pool().waitForDone(msecs);
}

}
