#include "storage/OrderUploadManager.h"

#include "core/AppNotifications.h"
#include "platform/foundation/MainThread.h"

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

void OrderUploadManager::uploadOrder(const Notification &)
{
    if (m_orders.isEmpty())
        return;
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

void OrderUploadManager::finished()
{
    // Delivery is synchronous: the next order's request starts inside this post.
    NotificationCenter::shared().post(AppNotification::UploadOrder);
    const qint64 done = m_totalNumberOfOrders - m_orders.size();
    AppNotification::postUploadingOrderChangedProgress(int(done), int(m_totalNumberOfOrders));
    if (auto group = m_dispatchGroup.lock())
        group->leave();
}
