// The home screen's copy of the pending brochure orders to the server.
#include "app/home/WelcomeViewController.h"

#include "app/home/FrameCoalescedCount.h"
#include "app/home/ProgressView.h"
#include "core/base/AppNotifications.h"
#include "session/AppSingleton.h"
#include "session/NetworkManager.h"
#include "platform/foundation/DispatchGroup.h"
#include "platform/foundation/FreedMemory.h"
#include "platform/foundation/GlobalQueue.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/NotificationCenter.h"
#include "storage/NetworkRawOrderSender.h"
#include "storage/OrderAccounts.h"
#include "storage/OrderUploadManager.h"
#include "storage/StoredOrderKey.h"
#include "storage/StoredOrderTypes.h"

#include <QLabel>

namespace {
// The chain may outlive the screen (a request under way keeps it going), so it sends
// through this one long-lived sender, which asks for the current client at each order.
class SharedClientRawOrderSender : public RawOrderSender {
public:
    void sendRawOrder(const QString &fileName, const QJsonObject &order, std::function<void()> success,
                      std::function<void()> failure) override
    {
        NetworkRawOrderSender(NetworkManager::shared()).sendRawOrder(fileName, order, std::move(success),
                                                                     std::move(failure));
    }
    void sendRawOrderBody(const QString &fileName, const QByteArray &body, const QString &key,
                          std::function<void()> success, std::function<void()> failure) override
    {
        NetworkRawOrderSender(NetworkManager::shared()).sendRawOrderBody(fileName, body, key, std::move(success),
                                                                         std::move(failure));
    }
    std::optional<Wire> rawOrderWire(const QByteArray &body, const QString &key) override
    {
        return NetworkRawOrderSender(NetworkManager::shared()).rawOrderWire(body, key);
    }
};

RawOrderSender &rawOrderSender()
{
    static SharedClientRawOrderSender sender;
    return sender;
}
}

WelcomeViewController::PendingOrders WelcomeViewController::gatherPendingOrders()
{
    PendingOrders orders;
    const OrderDiskManager &disk = OrderDiskManager::shared();
    // The copies go under the token of the account the orders belong to, or not at all.
    if (!OrderAccounts(disk).mayGoUnder(NetworkManager::shared()))
        return orders;
    for (OrderDiskManager::DirectoryName directory :
         {OrderDiskManager::DirectoryName::draft, OrderDiskManager::DirectoryName::outbox}) {
        for (const StoredOrderFile &file : disk.listOrderFiles<SaveBrochuresOrder>(directory)) {
            const auto order = disk.loadOrder<SaveBrochuresOrder>(file.fileName, directory);
            if (!order)
                continue;
            // A copy is a request of its own, not the order's placing: it carries a key made
            // from its order's, the same at every copy of that order and never the one its
            // placing (or its save in the cloud) goes under, which a back office keeping keys
            // over all its addresses would answer with the copy's answer. It is encoded
            // here, on the worker, so that a turn of the chain only sends.
            OrderUploadManager::PendingOrder pending{file.fileName, {}, std::nullopt, {}};
            SaveBrochuresOrder copied = *order;
            copied.idempotencyKey =
                OrderKey::derived(storedOrderKey(*order, directory, file.fileName), QStringLiteral("copy"));
            if (const std::optional<QJsonObject> object = encodeToJSONObject(copied)) {
                NetworkManager::RawOrderRequest request = NetworkManager::rawOrderRequest(file.fileName, *object);
                pending.body = std::move(request.body);
                pending.key = std::move(request.key);
            }
            orders.append(std::move(pending));
        }
    }
    return orders;
}

void WelcomeViewController::tryToUploadOrders()
{
    std::optional<LoginResult> &loginResult = AppSingleton::shared().loginResult;
    const bool connected = NetworkManager::isConnectedToNetwork();
    const bool wanted = loginResult && loginResult->sendOrderInformation.value_or(false);
    // The copy goes out once per login answer that asks for it, whatever happens next.
    if (loginResult)
        loginResult->sendOrderInformation = false;

    QPointer<WelcomeViewController> self(this);
    if (!connected) {
        dispatchToMain(this, [self] { self->showVeil(false); });
        return;
    }
    const std::shared_ptr<GatheredOrders> gathered = std::exchange(m_gatheredOrders, nullptr);
    if (!wanted) {
        beginUploadRun({});
        return;
    }
    if (gathered) {
        if (gathered->done)
            beginUploadRun(gathered->orders);
        else
            gathered->then = [self](const PendingOrders &orders) {
                if (self)
                    self->beginUploadRun(orders);
            };
        return;
    }
    // Reading the files and making the request bodies are the only parts that may leave
    // the main thread; the run itself (group, uploader, requests, veil) starts back there.
    GlobalQueue::start([self] {
        PendingOrders orders = gatherPendingOrders();
        dispatchToMain([self, orders = std::move(orders)] {
            if (self)
                self->beginUploadRun(orders);
        });
    });
}

void WelcomeViewController::gatherPendingOrdersAhead()
{
    m_gatheredOrders.reset();
    const std::optional<LoginResult> &loginResult = AppSingleton::shared().loginResult;
    if (!loginResult || !loginResult->sendOrderInformation.value_or(false) || !NetworkManager::isConnectedToNetwork())
        return;
    // Nothing the rep does under the veil changes the order files meanwhile.
    auto gathered = std::make_shared<GatheredOrders>();
    m_gatheredOrders = gathered;
    QPointer<WelcomeViewController> self(this);
    GlobalQueue::start([self, gathered] {
        PendingOrders orders = gatherPendingOrders();
        dispatchToMain([self, gathered, orders = std::move(orders)] {
            if (!self)
                return;
            gathered->done = true;
            gathered->orders = orders;
            if (const auto then = std::exchange(gathered->then, nullptr))
                then(gathered->orders);
        });
    });
}

void WelcomeViewController::beginUploadRun(const PendingOrders &orders)
{
    auto group = std::make_shared<DispatchGroup>();
    uploadDispatchGroup = group;
    for (qsizetype i = 0; i < orders.size(); ++i)
        group->enter();
    QPointer<WelcomeViewController> self(this);
    std::weak_ptr<DispatchGroup> weakGroup = group;
    group->notify([self, weakGroup] {
        dispatchToMain([self, weakGroup] {
            // The chain's encoded orders and answers are gone.
            returnFreedMemoryToSystemSoon();
            // A newer run owns the veil now.
            if (self && self->uploadDispatchGroup == weakGroup.lock())
                self->showVeil(false);
        });
    });
    startOrderUpload(orders, group);
}

void WelcomeViewController::startOrderUpload(const PendingOrders &orders, const std::shared_ptr<DispatchGroup> &group)
{
    // The count of an earlier run still waiting for its frame is not this run's. The start
    // begins no frame: the first answer's count is shown as it comes.
    m_ordersCount->reset();
    showOrdersProgress(0, orders.size());
    // The upload is seen for as long as it runs, whatever hid the veil since the refresh.
    if (!orders.isEmpty())
        showVeil(true);
    uploadManager = OrderUploadManager::create(orders, group, rawOrderSender());
    if (!m_observingProgress) {
        // One observer for every run: a second one would only repeat each update.
        m_observingProgress = true;
        NotificationCenter::shared().addObserverOnMainThread(
            AppNotification::UploadingOrderChangedProgress, this,
            [this](const Notification &note) { updateOrderSendingProgress(note); });
    }
    NotificationCenter::shared().post(AppNotification::UploadOrder);
}

void WelcomeViewController::updateOrderSendingProgress(const Notification &notification)
{
    const auto progress = AppNotification::uploadingOrderProgress(notification);
    if (!progress)
        return;
    const auto [done, total] = *progress;
    // A long chain of quick answers would repaint the veil for every order.
    m_ordersCount->report(done, total);
}

void WelcomeViewController::showOrdersProgress(qsizetype done, qsizetype total)
{
    // A run without orders reports nothing, but a total of 0 must never divide.
    setProgress(total > 0 ? double(done) / double(total) : 0.0, ordersProgressText(done, total));
}
