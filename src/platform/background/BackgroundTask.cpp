/*
 * Settles which call ends a run: setTaskCompleted() and close() both test and set one flag under
 * the mutex, so only the first takes effect and a completion is reported at most once.
 */
#include "platform/background/BackgroundTask.h"

BackgroundTask::BackgroundTask(QString identifier, std::function<void(bool)> onCompleted)
    : m_identifier(std::move(identifier))
    , m_onCompleted(std::move(onCompleted))
{
}

void BackgroundTask::setExpirationHandler(std::function<void()> handler)
{
    QMutexLocker lock(&m_mutex);
    m_expirationHandler = std::move(handler);
}

void BackgroundTask::setTaskCompleted(bool success)
{
    std::function<void(bool)> report;
    {
        QMutexLocker lock(&m_mutex);
        if (m_completed)
            return;
        m_completed = true;
        report.swap(m_onCompleted);
    }
    // Called with the mutex released, so that the callback can use this task without deadlocking.
    if (report)
        report(success);
}

bool BackgroundTask::isCompleted() const
{
    QMutexLocker lock(&m_mutex);
    return m_completed;
}

std::function<void()> BackgroundTask::takeExpirationHandler()
{
    QMutexLocker lock(&m_mutex);
    std::function<void()> handler;
    handler.swap(m_expirationHandler);
    return handler;
}

bool BackgroundTask::close()
{
    QMutexLocker lock(&m_mutex);
    if (m_completed)
        return false;
    m_completed = true;
    m_onCompleted = nullptr;
    return true;
}
