/*
 * Keeps the count, the handlers and the wake-ups under one mutex, and the leave() that brings the
 * count to zero releases both waiters and handlers. Call enter() before handing the work out, or
 * the group may look empty too early.
 */
#include "platform/foundation/DispatchGroup.h"

#include <QDeadlineTimer>
#include <QList>

void DispatchGroup::enter()
{
    QMutexLocker lock(&m_mutex);
    ++m_count;
}

void DispatchGroup::leave()
{
    QList<std::function<void()>> handlers;
    {
        QMutexLocker lock(&m_mutex);
        Q_ASSERT(m_count > 0);
        if (m_count == 0)
            return; // an unbalanced leave must not wrap the count
        if (--m_count > 0)
            return;
        // Taken out under the lock but run after it, so a handler may call this group again
        // without deadlocking.
        handlers.swap(m_handlers);
        m_empty.wakeAll();
    }
    for (auto &handler : handlers)
        handler();
}

void DispatchGroup::notify(std::function<void()> handler)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_count > 0) {
            m_handlers.append(std::move(handler));
            return;
        }
    }
    handler();
}

bool DispatchGroup::wait(int timeoutMs)
{
    QMutexLocker lock(&m_mutex);
    QDeadlineTimer deadline(timeoutMs < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(timeoutMs));
    while (m_count > 0) {
        if (!m_empty.wait(&m_mutex, deadline))
            return m_count == 0;
    }
    return true;
}
