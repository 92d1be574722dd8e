#pragma once

#include <QObject>

#include <functional>
#include <memory>

// Keychain work that nobody waits for. The Secret Service can hold an answer back for as
// long as its unlock prompt stays open, and a store fails a call it gets no answer to
// only after its time-out, so the screens never wait for it: a piece of work starts its
// store calls on the main thread and is over when they have answered there, the pieces
// run one after another in the order they were asked for (a save's read and write never
// mix with a logout's), and each result is handed back on the main thread. At the end of
// the application work still pending is abandoned, unanswered.
namespace KeychainQueue {

// What a piece of work calls once, when its store calls have answered, with what is to
// run for its caller (may be empty).
using Finish = std::function<void(std::function<void()> handOver)>;

// Runs `work` in its turn; the hand-over it finishes with runs on the main thread unless
// `receiver` (when given) has been destroyed by then. Call from the main thread.
void post(QObject *receiver, std::function<void(Finish finish)> work);

// The same with a result: `work` answers through the callback it is given, and
// `done(result)` runs on the main thread. `done` may be empty.
template <typename Result>
void run(QObject *receiver, std::function<void(std::function<void(Result)> answer)> work,
         std::function<void(Result)> done)
{
    post(receiver, [work = std::move(work), done = std::move(done)](Finish finish) {
        work([done, finish = std::move(finish)](Result result) {
            if (!done) {
                finish({});
                return;
            }
            finish([done, result = std::make_shared<Result>(std::move(result))] { done(std::move(*result)); });
        });
    });
}

// No work is running or waiting. Main thread only.
bool isIdle();

// Runs `then` on the main thread once no work is running or waiting (soon when that is
// already so), never inside the call; dropped when `receiver` is destroyed first, and at
// the end of the application. For the end of the app, which gives a healthy keychain a
// moment without holding the event loop. Main thread only.
void whenIdle(QObject *receiver, std::function<void()> then);

} // namespace KeychainQueue
