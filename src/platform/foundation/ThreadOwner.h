#pragma once

#include <QMutex>

#include <functional>
#include <memory>
#include <utility>

class QString;
class QThread;
class QThreadPool;

// Every worker thread of the app has an owner that stops it and waits for it, so that no
// thread outlives what it works for and none is left running while the program ends.
namespace ThreadOwner {

// Ends a thread with an event loop of its own: the loop is quit and the thread waited for.
struct StopAndJoin {
    void operator()(QThread *thread) const;
};

template <typename T>
using UniquePtr = std::unique_ptr<T, StopAndJoin>;

// A named pool of at most `maxThreads` threads, to be held by UntilApplicationEnds (itself
// or in the worker it makes): Qt's pool runs its jobs and then waits for its threads when
// it is destroyed. With one thread its jobs run one after another, in the order given.
std::unique_ptr<QThreadPool> namedPool(const QString &name, int maxThreads);

// Runs `end` on the main thread when the application object is destroyed, the end of the
// program (after Qt's own pool has finished its jobs); ends run in the reverse order of
// their registration, as destructors do. False, and nothing registered, while there is
// no application object.
bool atApplicationEnd(std::function<void()> end);

// The application's end has begun: the application object that workers were made for is
// being destroyed or gone, and no other has been made since. From any thread.
bool applicationEndHasBegun();

// A worker of the whole process, made at its first use (from any thread) and destroyed
// at the end of the program, so that its destructor stops and joins its threads. Once the
// application's end has begun no worker is made any more: a use then that finds none (it
// has ended already, or was never made) is refused, with nothing (nothing runs, and no
// thread is made that nobody would join). Made while no application object has ever
// been, it lasts as long as the process.
template <typename T>
class UntilApplicationEnds {
public:
    explicit UntilApplicationEnds(std::function<std::unique_ptr<T>()> make) : m_make(std::move(make)) {}
    UntilApplicationEnds(const UntilApplicationEnds &) = delete;
    UntilApplicationEnds &operator=(const UntilApplicationEnds &) = delete;
    // Left to the process: what was made without an application object.
    ~UntilApplicationEnds() { (void)m_made.release(); }

    // The worker; null when refused (see above).
    T *get()
    {
        QMutexLocker lock(&m_mutex);
        if (!m_made) {
            if (applicationEndHasBegun())
                return nullptr;
            m_made = m_make();
            endWithTheApplication();
        }
        return m_made.get();
    }

    // Puts `made` in the place of the worker there is, which is destroyed (a test's own
    // worker in the place of the process's); with nothing, the next use makes one. What
    // is put in place ends with the program as a made one does.
    void set(std::unique_ptr<T> made)
    {
        std::unique_ptr<T> previous;
        {
            QMutexLocker lock(&m_mutex);
            previous = std::exchange(m_made, std::move(made));
            if (m_made)
                endWithTheApplication();
        }
        // Joined outside the lock, as at the end.
    }

private:
    // Called with the mutex held.
    void endWithTheApplication()
    {
        if (!m_endRegistered)
            m_endRegistered = atApplicationEnd([this] { end(); });
    }

    void end()
    {
        std::unique_ptr<T> ending;
        {
            QMutexLocker lock(&m_mutex);
            m_endRegistered = false;
            ending = std::move(m_made);
        }
        // Joined outside the lock: a job still running may ask for its worker.
    }

    QMutex m_mutex;
    std::function<std::unique_ptr<T>()> m_make;
    std::unique_ptr<T> m_made;
    bool m_endRegistered = false;
};

} // namespace ThreadOwner
