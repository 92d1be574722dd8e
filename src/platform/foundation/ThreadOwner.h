#pragma once

#include <QMutex>

#include <functional>
#include <memory>

class QString;
class QThread;
class QThreadPool;

// Every worker thread of the app has an owner that stops it and waits for it, so that no
// thread outlives what it works for and none is left running while the program ends.
namespace ThreadOwner {

// Ends what it owns: a thread's event loop is quit and the thread waited for; a pool
// first runs what it was given, then its threads are waited for.
struct StopAndJoin {
    void operator()(QThread *thread) const;
    void operator()(QThreadPool *pool) const;
};

template <typename T>
using UniquePtr = std::unique_ptr<T, StopAndJoin>;

// A pool of one thread: its jobs run one after another, in the order they were given.
UniquePtr<QThreadPool> serialPool(const QString &name);

// A named pool of at most `maxThreads` threads, to be held by UntilApplicationEnds: Qt's
// pool runs its jobs and then waits for its threads when it is destroyed.
std::unique_ptr<QThreadPool> namedPool(const QString &name, int maxThreads);

// Runs `end` on the main thread when the application object is destroyed, the end of the
// program (after Qt's own pool has finished its jobs); ends run in the reverse order of
// their registration, as destructors do. False, and nothing registered, while there is
// no application object.
bool atApplicationEnd(std::function<void()> end);

// A worker of the whole process, made at its first use (from any thread) and destroyed
// at the end of the program, so that its destructor stops and joins its threads; a use
// after that makes another. Made without an application object, it lasts as long as the
// process.
template <typename T>
class UntilApplicationEnds {
public:
    explicit UntilApplicationEnds(std::function<std::unique_ptr<T>()> make) : m_make(std::move(make)) {}
    UntilApplicationEnds(const UntilApplicationEnds &) = delete;
    UntilApplicationEnds &operator=(const UntilApplicationEnds &) = delete;
    // Left to the process: what was made without an application object.
    ~UntilApplicationEnds() { (void)m_made.release(); }

    T &get()
    {
        QMutexLocker lock(&m_mutex);
        if (!m_made) {
            m_made = m_make();
            atApplicationEnd([this] { end(); });
        }
        return *m_made;
    }

private:
    void end()
    {
        std::unique_ptr<T> ending;
        {
            QMutexLocker lock(&m_mutex);
            ending = std::move(m_made);
        }
        // Joined outside the lock: a job still running may ask for its worker.
    }

    QMutex m_mutex;
    std::function<std::unique_ptr<T>()> m_make;
    std::unique_ptr<T> m_made;
};

} // namespace ThreadOwner
