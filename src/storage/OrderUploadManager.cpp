#include "storage/OrderUploadManager.h"

#include "core/base/AppNotifications.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/ThreadOwner.h"
#include "platform/reachability/Reachability.h"

#include <QPointer>
#include <QThread>

namespace {
// The thread the chains run on, owned until the application ends. Each chain's sender
// lives there under one home object; at the end the home goes, on that thread, with the
// senders still there (an order under way is dropped: its answer comes to no one), and
// then the thread is joined.
class ChainThread {
public:
    ChainThread() : m_thread(new QThread), m_home(new QObject)
    {
        m_thread->setObjectName(QStringLiteral("OrderChain"));
        m_home->moveToThread(m_thread.get());
        m_thread->start();
    }
    ~ChainThread()
    {
        QMetaObject::invokeMethod(m_home, [home = m_home] { delete home; }, Qt::BlockingQueuedConnection);
    }

    // Moves `sender` (made on the calling thread, without a parent) to the thread and puts
    // it under the home there, then runs `start` on it.
    void adopt(QObject *sender, std::function<void()> start)
    {
        sender->moveToThread(m_thread.get());
        QMetaObject::invokeMethod(
            sender,
            [sender, home = m_home, start = std::move(start)] {
                sender->setParent(home);
                start();
            },
            Qt::QueuedConnection);
    }

private:
    ThreadOwner::UniquePtr<QThread> m_thread;
    QObject *m_home; // deleted on the thread
};

// Null once the application's end has begun and the thread has gone.
ChainThread *chainThread()
{
    static auto *owner = new ThreadOwner::UntilApplicationEnds<ChainThread>([] { return std::make_unique<ChainThread>(); });
    return owner->get();
}
}

// A chain on the chains' thread: a pool of its own sends each order from the completion
// of the previous one (on the connection that answer came on), and tells the main thread.
class OrderUploadManager::Line {
public:
    using Request = http::TransferPool::Request;

    Line(QList<std::optional<Request>> requests, http::TransferPool::Options options,
         std::weak_ptr<OrderUploadManager> manager)
    {
        ChainThread *thread = chainThread();
        if (!thread)
            return; // the application is ending: nothing is sent, the orders stay pending
        auto *runner = new Runner(std::move(requests), std::move(options), std::move(manager));
        m_runner = runner;
        thread->adopt(runner, [runner] { runner->sendNext(); });
    }
    // An order under way is dropped with the pool, on the chains' thread: its answer comes
    // to no one. A sender the end of the application took with it is gone already.
    ~Line()
    {
        if (m_runner)
            QMetaObject::invokeMethod(m_runner, [runner = m_runner.data()] { delete runner; },
                                      Qt::BlockingQueuedConnection);
    }

private:
    class Runner : public QObject {
    public:
        Runner(QList<std::optional<Request>> requests, http::TransferPool::Options options,
               std::weak_ptr<OrderUploadManager> manager)
            : m_requests(std::move(requests)), m_options(std::move(options)), m_manager(std::move(manager))
        {
        }

        void sendNext()
        {
            while (m_next < m_requests.size()) {
                std::optional<Request> &request = m_requests[m_next++];
                if (!request) {
                    // An order that could not be encoded counts as a failed request.
                    tellMain([](OrderUploadManager &manager) { manager.lineAnswered(); });
                    continue;
                }
                if (!m_pool)
                    m_pool = new http::TransferPool(m_options, this);
                const QUrl server = request->url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
                m_pool->send(std::exchange(*request, Request{}),
                             [this, server](http::TransferPool::Answer answer) { answered(answer, server); });
                return;
            }
        }

    private:
        void answered(const http::TransferPool::Answer &answer, const QUrl &server)
        {
            using Failure = http::TransferPool::Failure;
            if (answer.arrived)
                reachability::noteServerAnswered();
            else if (answer.failure == Failure::cannotConnect || answer.failure == Failure::hostNotFound)
                reachability::noteServerUnreachable(server);
            if (answer.arrived && (answer.status == 401 || answer.status == 419)) {
                const qsizetype remaining = m_requests.size() - m_next + 1;
                m_next = m_requests.size();
                tellMain([remaining](OrderUploadManager &manager) { manager.lineHandedBack(remaining); });
                return;
            }
            tellMain([](OrderUploadManager &manager) { manager.lineAnswered(); });
            sendNext();
        }

        void tellMain(std::function<void(OrderUploadManager &)> work)
        {
            dispatchToMain([manager = m_manager, work = std::move(work)] {
                if (const auto alive = manager.lock())
                    work(*alive);
            });
        }

        QList<std::optional<Request>> m_requests;
        qsizetype m_next = 0;
        http::TransferPool::Options m_options;
        http::TransferPool *m_pool = nullptr;
        std::weak_ptr<OrderUploadManager> m_manager;
    };

    // Read on the main thread; cleared on the chains' thread only while the main thread
    // waits for it (here, or at the end of the application).
    QPointer<Runner> m_runner;
};

std::shared_ptr<OrderUploadManager> OrderUploadManager::create(QList<PendingOrder> orders,
                                                               std::weak_ptr<DispatchGroup> dispatchGroup,
                                                               RawOrderSender &sender)
{
    std::shared_ptr<OrderUploadManager> manager(
        new OrderUploadManager(std::move(orders), std::move(dispatchGroup), sender));
    std::weak_ptr<OrderUploadManager> weak = manager;
    manager->m_observer = NotificationCenter::shared().addObserver(AppNotification::UploadOrder, nullptr,
                                                                   [weak](const Notification &note) {
                                                                       if (auto self = weak.lock())
                                                                           self->uploadOrder(note);
                                                                   });
    return manager;
}

OrderUploadManager::OrderUploadManager(QList<PendingOrder> orders, std::weak_ptr<DispatchGroup> dispatchGroup,
                                       RawOrderSender &sender)
    : m_orders(std::move(orders))
    , m_totalNumberOfOrders(m_orders.size())
    , m_dispatchGroup(std::move(dispatchGroup))
    , m_sender(sender)
{
}

OrderUploadManager::~OrderUploadManager()
{
    NotificationCenter::shared().removeObserver(m_observer);
}

bool OrderUploadManager::startLine()
{
    QList<std::optional<Line::Request>> requests;
    requests.reserve(m_orders.size());
    http::TransferPool::Options options;
    for (qsizetype i = m_orders.size() - 1; i >= 0; --i) {
        const PendingOrder &order = m_orders.at(i);
        if (order.body) {
            std::optional<RawOrderSender::Wire> wire = m_sender.rawOrderWire(*order.body, order.key);
            if (!wire)
                return false;
            requests.append(std::move(wire->request));
            options = std::move(wire->options);
        } else if (order.encode) {
            // Encoded at its turn, through the sender only.
            return false;
        } else {
            requests.append(std::nullopt);
        }
    }
    m_line = std::make_unique<Line>(std::move(requests), std::move(options), weak_from_this());
    return true;
}

void OrderUploadManager::stopLine()
{
    m_line.reset();
}

void OrderUploadManager::lineAnswered()
{
    if (!m_line)
        return;
    ++m_lineAnswered;
    const qsizetype total = m_orders.size();
    auto self = shared_from_this();
    if (m_lineAnswered >= total) {
        m_orders.clear();
        stopLine();
    }
    finished(std::min<qint64>(m_lineAnswered + 1, total));
}

void OrderUploadManager::lineHandedBack(qsizetype remaining)
{
    if (!m_line)
        return;
    stopLine();
    m_orders = m_orders.first(std::min(remaining, m_orders.size()));
    uploadOrder(Notification{});
}

void OrderUploadManager::uploadOrder(const Notification &)
{
    if (m_line || m_orders.isEmpty())
        return;
    if (!m_lineTried) {
        m_lineTried = true;
        if (startLine())
            return;
    }
    const PendingOrder next = m_orders.takeLast();
    auto self = shared_from_this();
    if (next.body) {
        m_sender.sendRawOrderBody(next.fileName, *next.body, next.key, [self] { self->finished(); },
                                  [self] { self->finished(); });
        return;
    }
    const std::optional<QJsonObject> order = next.encode ? next.encode() : std::nullopt;
    if (!order) {
        // Counts as a failed request, so the caller still sees one post and one leave
        // per order; finishing later keeps a run of such orders from nesting calls.
        dispatchToMain([self] { self->finished(); });
        return;
    }
    m_sender.sendRawOrder(next.fileName, *order, [self] { self->finished(); }, [self] { self->finished(); });
}

void OrderUploadManager::finished(std::optional<qint64> lineDone)
{
    // Delivery is synchronous: the next order's request starts inside this post (but on
    // the line, where it has started already).
    NotificationCenter::shared().post(AppNotification::UploadOrder);
    const qint64 done = lineDone.value_or(m_totalNumberOfOrders - m_orders.size());
    AppNotification::postUploadingOrderChangedProgress(int(done), int(m_totalNumberOfOrders));
    if (auto group = m_dispatchGroup.lock())
        group->leave();
}
