#pragma once

#include <QList>
#include <QMutex>
#include <QWaitCondition>

#include <functional>

// Counts outstanding pieces of work; when the count returns to zero the notify
// handlers run once, on the thread that made the last leave().
class DispatchGroup {
public:
    void enter();
    void leave();
    // Runs `handler` when the group is (or next becomes) empty.
    void notify(std::function<void()> handler);
    // Blocks until the group is empty or the time-out passes; true when empty.
    bool wait(int timeoutMs = -1);

private:
    QMutex m_mutex;
    QWaitCondition m_empty;
    int m_count = 0;
    QList<std::function<void()>> m_handlers;
};
