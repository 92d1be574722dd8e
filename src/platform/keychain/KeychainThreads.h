#pragma once

#include <functional>

class QObject;
class QThreadPool;

// The keychain's two threads, owned together because one waits for the other: the queue's
// thread, whose jobs call the stores one at a time (KeychainQueue), and the Secret
// Service's worker, whose event loop runs the QtKeychain jobs those calls wait for
// (SecretServiceKeychain). Both are made at their first use and joined at the end of the
// program without waiting for a keychain that does not answer: what is still queued is
// dropped, and a call still waiting gives up at once (its store is told, see
// EndWatch), as the app ends with it unanswered.
namespace KeychainThreads {

// The queue's thread.
QThreadPool &queue();
// An object living on the Secret Service's worker, for jobs to be queued to; null once the
// end has begun. `whileValid` runs with the object still alive and only then.
bool withWorker(const std::function<void(QObject *)> &whileValid);
// Whether the end has begun: a store's call that waits gives up then.
bool ending();

// While it lives, `giveUp` runs once the end begins, so that a store call waiting for
// something of its own (a release, an answer) wakes and sees ending().
class EndWatch {
public:
    explicit EndWatch(std::function<void()> giveUp);
    EndWatch(const EndWatch &) = delete;
    EndWatch &operator=(const EndWatch &) = delete;
    ~EndWatch();
};

} // namespace KeychainThreads
