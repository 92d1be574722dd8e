#include "platform/foundation/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

bool isMainThread()
{
    auto *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void dispatchToMain(std::function<void()> work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

void dispatchToMain(QObject *context, std::function<void()> work)
{
    // Queued to the application object so the work runs on the main thread even
    // when the context lives elsewhere; the guard drops it if the context is gone.
    QPointer<QObject> guard(context);
    dispatchToMain([guard, work = std::move(work)] {
        if (guard)
            work();
    });
}
