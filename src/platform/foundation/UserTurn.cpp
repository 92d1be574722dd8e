/*
 * Tracks whether the latest input has been answered yet. An event filter on the application starts
 * a turn at each press, release, key or touch and notes a paint after it; the dispatcher's
 * aboutToBlock signal then ends the turn, wakes waiting threads and runs the queued work. One
 * shared state holds all this, its flags and start time guarded by a mutex. Nothing is tracked
 * until watch() has installed the filter.
 */
#include "platform/foundation/UserTurn.h"

#include "platform/foundation/MainThread.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <condition_variable>
#include <mutex>

namespace {
using Clock = std::chrono::steady_clock;
// A tap that paints nothing (on nothing) does not hold the work ahead for longer.
constexpr std::chrono::milliseconds longestTurn{1000};

struct TurnState {
    std::mutex mutex;
    std::condition_variable over;
    bool underWay = false;
    bool painted = false;
    Clock::time_point began;
    // Only touched on the main thread.
    QList<std::pair<QPointer<QObject>, std::function<void()>>> waiting;
};

TurnState &state()
{
    static TurnState turn;
    return turn;
}

bool underWayLocked(const TurnState &turn)
{
    // Past longestTurn a turn reads as over even while the flag is still set; aboutToWait() clears
    // the flag later.
    return turn.underWay && Clock::now() - turn.began < longestTurn;
}

void runWaiting()
{
    TurnState &turn = state();
    // The list is taken out first, so work that calls whenOver() appends to a fresh list and does
    // not disturb this loop.
    const auto waiting = std::exchange(turn.waiting, {});
    for (const auto &[context, work] : waiting) {
        if (context)
            work();
    }
}

void endTurn()
{
    TurnState &turn = state();
    {
        const std::lock_guard<std::mutex> lock(turn.mutex);
        if (!turn.underWay)
            return;
        turn.underWay = false;
        turn.painted = false;
    }
    // Done with the mutex released, since the waiting work may call underWay(), which locks it.
    turn.over.notify_all();
    runWaiting();
}

class Watcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::TouchBegin:
        case QEvent::TouchEnd: {
            TurnState &turn = state();
            const std::lock_guard<std::mutex> lock(turn.mutex);
            // A release restarts the turn its press began: the second runs from the latest input,
            // and an earlier paint no longer counts.
            turn.underWay = true;
            turn.painted = false;
            turn.began = Clock::now();
            break;
        }
        case QEvent::Paint: {
            TurnState &turn = state();
            const std::lock_guard<std::mutex> lock(turn.mutex);
            if (turn.underWay)
                turn.painted = true;
            break;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

void aboutToWait()
{
    TurnState &turn = state();
    bool over = false;
    {
        const std::lock_guard<std::mutex> lock(turn.mutex);
        // Without a paint, 300 ms after a tap the turn goes on; from 1000 ms it ends here.
        over = turn.underWay && (turn.painted || Clock::now() - turn.began >= longestTurn);
    }
    if (over)
        endTurn();
}
}

namespace UserTurn {

void watch()
{
    static QPointer<Watcher> watcher;
    QCoreApplication *app = QCoreApplication::instance();
    if (watcher || !app || !isMainThread())
        return;
    // The application owns the watcher, and the QPointer turns null with it, so a later
    // application object can be watched again.
    watcher = new Watcher(app);
    app->installEventFilter(watcher);
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(app->thread()))
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, watcher, &aboutToWait);
}

bool underWay()
{
    TurnState &turn = state();
    const std::lock_guard<std::mutex> lock(turn.mutex);
    return underWayLocked(turn);
}

void waitUntilOver(std::chrono::milliseconds bound)
{
    if (isMainThread())
        return;
    TurnState &turn = state();
    std::unique_lock<std::mutex> lock(turn.mutex);
    const auto deadline = Clock::now() + bound;
    while (underWayLocked(turn)) {
        // Woken when it ends; a turn that outlives its bound is looked at again then.
        const auto next = std::min(deadline, turn.began + longestTurn);
        if (turn.over.wait_until(lock, next) == std::cv_status::timeout && Clock::now() >= deadline)
            return;
    }
}

void whenOver(QObject *context, std::function<void()> work)
{
    if (!context || !work)
        return;
    if (!underWay()) {
        QTimer::singleShot(0, context, std::move(work));
        return;
    }
    state().waiting.append({QPointer<QObject>(context), std::move(work)});
}

}
