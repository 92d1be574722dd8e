#include "platform/keychain/KeychainThreads.h"

#include "platform/foundation/ThreadOwner.h"

#include <QMutex>
#include <QObject>
#include <QHash>
#include <QThread>
#include <QThreadPool>

#include <atomic>

namespace {
std::atomic<bool> endBegun{false};

// The Secret Service's worker. Its loop runs the QtKeychain jobs; once the loop is over
// (no answer can come in any more), the object they live under is destroyed on this same
// thread, and with it the jobs still unanswered, whose callers then give up.
class SecretServiceWorker final : public QThread {
public:
    explicit SecretServiceWorker(QObject *context) : m_context(context) { setObjectName(QStringLiteral("KeychainWorker")); }

protected:
    void run() override
    {
        exec();
        delete m_context;
    }

private:
    QObject *m_context;
};

class Threads {
public:
    Threads()
        : m_context(new QObject),
          m_queue(ThreadOwner::namedPool(QStringLiteral("KeychainCalls"), 1)),
          m_worker(new SecretServiceWorker(m_context))
    {
        // The queue's thread stays between calls.
        m_queue->setExpiryTimeout(-1);
        m_context->moveToThread(m_worker.get());
        m_worker->start();
    }

    ~Threads();

    QThreadPool &queue() { return *m_queue; }

    bool withWorker(const std::function<void(QObject *)> &whileValid)
    {
        QMutexLocker lock(&m_contextMutex);
        if (!m_context)
            return false;
        whileValid(m_context);
        return true;
    }

private:
    QMutex m_contextMutex;
    QObject *m_context; // owned by the worker
    std::unique_ptr<QThreadPool> m_queue;
    ThreadOwner::UniquePtr<QThread> m_worker;
};

QMutex &watchMutex()
{
    static QMutex mutex;
    return mutex;
}

// What each watch runs when the end begins.
QHash<const KeychainThreads::EndWatch *, std::function<void()>> &watches()
{
    static auto *all = new QHash<const KeychainThreads::EndWatch *, std::function<void()>>;
    return *all;
}

Threads::~Threads()
{
    endBegun = true;
    {
        // No job reaches the worker from now on.
        QMutexLocker lock(&m_contextMutex);
        m_context = nullptr;
    }
    m_queue->clear();
    {
        QMutexLocker lock(&watchMutex());
        for (const std::function<void()> &giveUp : std::as_const(watches()))
            giveUp();
    }
    // The worker first: a call waiting for it then gives up, and the queue's thread ends.
    m_worker.reset();
    m_queue.reset();
    endBegun = false;
}

Threads &threads()
{
    static auto *owner =
        new ThreadOwner::UntilApplicationEnds<Threads>([] { return std::make_unique<Threads>(); });
    return owner->get();
}
}

namespace KeychainThreads {

QThreadPool &queue()
{
    return threads().queue();
}

bool withWorker(const std::function<void(QObject *)> &whileValid)
{
    if (endBegun)
        return false;
    return threads().withWorker(whileValid);
}

bool ending()
{
    return endBegun;
}

EndWatch::EndWatch(std::function<void()> giveUp)
{
    QMutexLocker lock(&watchMutex());
    watches().insert(this, std::move(giveUp));
}

EndWatch::~EndWatch()
{
    QMutexLocker lock(&watchMutex());
    watches().remove(this);
}

} // namespace KeychainThreads
