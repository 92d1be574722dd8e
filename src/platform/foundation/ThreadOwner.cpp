#include "platform/foundation/ThreadOwner.h"

#include <QCoreApplication>
#include <QList>
#include <QThread>
#include <QThreadPool>

#include <atomic>

namespace ThreadOwner {

void StopAndJoin::operator()(QThread *thread) const
{
    thread->quit();
    thread->wait();
    delete thread;
}

std::unique_ptr<QThreadPool> namedPool(const QString &name, int maxThreads)
{
    auto pool = std::make_unique<QThreadPool>();
    pool->setObjectName(name);
    pool->setMaxThreadCount(maxThreads);
    return pool;
}

namespace {
struct Ends {
    QMutex mutex;
    QList<std::function<void()>> ends;
    const QCoreApplication *watched = nullptr;
    // A worker was made for an application object once.
    std::atomic<bool> hadApplication{false};
};

Ends &ends()
{
    // Never destroyed: it is read while the application object goes, whenever that is.
    static auto *registered = new Ends;
    return *registered;
}

void runEnds()
{
    Ends &registered = ends();
    for (;;) {
        std::function<void()> end;
        {
            QMutexLocker lock(&registered.mutex);
            if (registered.ends.isEmpty()) {
                registered.watched = nullptr;
                return;
            }
            end = registered.ends.takeLast();
        }
        end();
    }
}
}

bool atApplicationEnd(std::function<void()> end)
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    Ends &registered = ends();
    QMutexLocker lock(&registered.mutex);
    registered.ends.append(std::move(end));
    registered.hadApplication = true;
    if (registered.watched != app) {
        registered.watched = app;
        QObject::connect(app, &QObject::destroyed, runEnds);
    }
    return true;
}

bool applicationEndHasBegun()
{
    // Qt forgets the application object first thing in its destructor, before its own
    // pool and the ends above are done.
    return ends().hadApplication && !QCoreApplication::instance();
}

} // namespace ThreadOwner
