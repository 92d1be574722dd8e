#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Keychain work that nobody waits for. The Secret Service can hold an answer back for as
// long as its unlock prompt stays open, or for ever when no prompt can be shown, so the
// screens never call it in line: the work runs on a thread of its own, one job after
// another in the order they were asked for, and its result is handed back on the main
// thread. At the end of the program the thread is joined without waiting for the
// keychain: work still pending then is abandoned (KeychainThreads.h).
namespace KeychainQueue {

// Runs `work` on the keychain thread; what it returns runs next on the main thread,
// unless `receiver` (when given) has been destroyed by then. Call from the main thread.
void post(QObject *receiver, std::function<std::function<void()>()> work);

// The same with a result: `done(result)` on the main thread. `done` may be empty.
template <typename Result>
void run(QObject *receiver, std::function<Result()> work, std::function<void(Result)> done)
{
    post(receiver, [work = std::move(work), done = std::move(done)]() -> std::function<void()> {
        auto result = std::make_shared<Result>(work());
        if (!done)
            return {};
        return [done, result] { done(std::move(*result)); };
    });
}

// Waits at most `limit` for the jobs asked for so far to end (their main-thread hand-over
// still has to be delivered by the event loop). False when some are still running.
bool waitForPending(std::chrono::milliseconds limit);

} // namespace KeychainQueue
