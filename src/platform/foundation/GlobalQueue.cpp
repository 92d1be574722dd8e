#include "platform/foundation/GlobalQueue.h"

#include "platform/foundation/ThreadOwner.h"

#include <QThread>
#include <QThreadPool>

namespace {
QThreadPool *pool()
{
    // Stopped and joined at the end of the program, after its jobs have run.
    static auto *owner = new ThreadOwner::UntilApplicationEnds<QThreadPool>(
        [] { return ThreadOwner::namedPool(QStringLiteral("GlobalQueue"), qMax(2, QThread::idealThreadCount())); });
    return owner->get();
}
}

namespace GlobalQueue {

bool start(std::function<void()> job)
{
    QThreadPool *queue = pool();
    if (!queue)
        return false;
    queue->start(std::move(job));
    return true;
}

bool waitForDone(int msecs)
{
    QThreadPool *queue = pool();
    return !queue || queue->waitForDone(msecs);
}

}
