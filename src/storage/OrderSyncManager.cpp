#include "storage/OrderSyncManager.h"

#include "core/base/AppNotifications.h"
#include "session/NetworkManager.h"
#include "session/ServerReachability.h"
#include "model/orders/SaveBrochuresOrderResponse.h"
#include "platform/foundation/GlobalQueue.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ThreadOwner.h"
#include "platform/http/HttpSession.h"
#include "storage/BrochureInProgress.h"
#include "storage/BrochureSyncNotifications.h"
#include "storage/BrochureSyncTask.h"
#include "storage/DraftSyncRecords.h"
#include "storage/StoredOrderKey.h"
#include "storage/OrderAccounts.h"
#include "storage/StoredOrderTypes.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QtDebug>

namespace {
std::unique_ptr<OrderSyncManager> &sharedInstance()
{
    static std::unique_ptr<OrderSyncManager> instance;
    return instance;
}

std::function<void()> &ordersScreenOpener()
{
    static std::function<void()> open;
    return open;
}

const NotificationPresentationOptions foregroundPresentation = NotificationPresentationOption::badge
    | NotificationPresentationOption::sound | NotificationPresentationOption::alert;

// The order's own JSON (sorted keys, the app's dates) read back as one object: the
// body the server gets is its compact form. Nothing when the order cannot be encoded.
std::optional<QVariantMap> requestParameters(const SaveBrochuresOrder &order)
{
    const std::optional<QByteArray> encoded = encodeToJSONData(order);
    if (!encoded)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*encoded);
    return document.isObject() ? document.object().toVariantMap() : QVariantMap();
}

// The uploads' own thread, one for all of them: their orders are encoded one after the
// other, away from the main thread. Joined at the end of the program.
QThreadPool *brochureQueue()
{
    static auto *owner = new ThreadOwner::UntilApplicationEnds<QThreadPool>(
        [] { return ThreadOwner::namedPool(QLatin1String(OrderSyncManager::queueName), 1); });
    return owner->get();
}

const QString notSyncedText = QStringLiteral("Su pedido se encuentra guardado en local, pero no se ha podido sincronizar.");

void logUnmarked(const QString &fileName)
{
    qInfo().noquote() << QStringLiteral("The draft \"%1\" cannot be marked as sent; it is not sent now").arg(fileName);
}
}

struct OrderSyncManager::Upload {
    quint64 id = 0;
    SaveBrochuresOrder order;
    std::weak_ptr<void> editingState;
    // The draft's file (name and extension) when the order names an acceptable one.
    std::optional<QString> draftFileName;
    std::unique_ptr<DraftSyncRecords::Claim> claim;
    // Another upload of the same draft is under way: this one posts nothing.
    bool alreadyUnderWay = false;
    // An earlier upload of the draft had left it sent, not confirmed.
    bool unconfirmedBefore = false;
    std::optional<QVariantMap> parameters;
    // Whose the orders folder was when the upload was asked for: it goes under that
    // account's token or not at all.
    std::optional<QString> account;
    QPointer<UserNotificationCenter> center;
    QPointer<http::Session> session;
    std::optional<http::HttpRequest> request;
    // Until when the upload waits for the back office to be reached.
    QDeadlineTimer connectionDeadline;
    bool waitedForConnection = false;
    std::optional<qint64> backgroundTask;
    QTimer *expiry = nullptr;
};

OrderSyncManager::OrderSyncManager(QObject *parent)
    : OrderSyncManager(Options{}, parent)
{
}

OrderSyncManager::OrderSyncManager(Options options, QObject *parent)
    : QObject(parent), m_options(options)
{
}

OrderSyncManager::~OrderSyncManager()
{
    // The centre keeps a plain pointer to its delegate.
    for (const auto &upload : std::as_const(m_uploads)) {
        if (upload->center && upload->center->delegate() == this)
            upload->center->setDelegate(nullptr);
    }
    if (m_delegateOf && m_delegateOf->delegate() == this)
        m_delegateOf->setDelegate(nullptr);
}

OrderSyncManager &OrderSyncManager::shared()
{
    auto &instance = sharedInstance();
    if (!instance)
        instance = std::make_unique<OrderSyncManager>();
    return *instance;
}

void OrderSyncManager::installShared(std::unique_ptr<OrderSyncManager> manager)
{
    sharedInstance() = std::move(manager);
}

void OrderSyncManager::setOrdersScreenOpener(std::function<void()> open)
{
    ordersScreenOpener() = std::move(open);
}

http::SessionConfiguration OrderSyncManager::makeBackgroundSessionConfiguration()
{
    http::SessionConfiguration configuration = NetworkManager::makeDefaultSessionConfiguration();
    configuration.identifier = QLatin1String(sessionIdentifier);
    return configuration;
}

void OrderSyncManager::syncPendingBrochureOrder()
{
    const BrochureInProgress::State editingState = BrochureInProgress::current();
    // Without validation: the user chose to keep the order as it stands.
    std::optional<SaveBrochuresOrder> order;
    if (editingState)
        order = m_orderBuilder ? m_orderBuilder() : BrochureInProgress::cloudDraft(editingState);
    if (!order) {
        // The draft is on the device all the same: the background task takes it.
        qInfo().noquote() << QStringLiteral("The brochure order cannot be built; the background sync will send the draft");
        BrochureSyncTask::rescheduleBrochuresSync();
        return;
    }
    syncPendingBrochureOrder(std::move(*order), editingState);
}

void OrderSyncManager::syncPendingBrochureOrder(SaveBrochuresOrder order, std::weak_ptr<void> editingState)
{
    BrochureSyncTask::rescheduleBrochuresSync();

    auto upload = std::make_shared<Upload>();
    upload->id = m_nextUpload++;
    order.save = OrderRequestType::saveCloud;
    upload->order = std::move(order);
    upload->editingState = std::move(editingState);
    upload->account = OrderAccounts().owner();
    if (upload->order.filename) {
        const QString fileName = *upload->order.filename + QLatin1Char('.') + QLatin1String(OrderDiskManager::fileExtension);
        if (OrderDiskManager::fileNameFits(fileName)) {
            upload->draftFileName = fileName;
        } else if (const auto renamed = DraftSyncRecords().renameOverlongDraft(fileName)) {
            // Saved before names were limited: moved once under a name that leaves room
            // for its records, so this upload and the runs claim the same draft.
            upload->draftFileName = *renamed;
        } else {
            // Not movable now (moved by a run meanwhile, or not on the device): posted
            // without a claim it could go twice; the background sync takes the draft.
            upload->draftFileName = fileName;
            upload->alreadyUnderWay = true;
        }
    }
    if (upload->draftFileName && !upload->alreadyUnderWay) {
        const DraftSyncRecords records;
        upload->claim = records.claim(*upload->draftFileName);
        upload->alreadyUnderWay = !upload->claim;
        // The order built from the editing state is the draft just saved: it goes under
        // the draft's key, also when an earlier upload of it had no answer.
        if (!upload->order.idempotencyKey)
            upload->order.idempotencyKey = records.draftKey(*upload->draftFileName);
    }
    // Under the draft's key until an answer settles it, then the next (cloudSaveKey).
    if (upload->order.idempotencyKey)
        upload->order.idempotencyKey = cloudSaveKey(*upload->order.idempotencyKey);
    m_uploads.insert(upload->id, upload);
    prepareBackgroundUpload(upload);
}

void OrderSyncManager::uploadSavedDraft(SaveBrochuresOrder order,
                                        std::function<void(const SaveBrochuresOrderResponse &)> success,
                                        std::function<void(const NetworkError &, const std::optional<QStringList> &)> failure,
                                        std::function<void()> underWay)
{
    // One holder shared by both callbacks, so the claim goes the moment the answer is handled.
    auto claim = std::make_shared<std::unique_ptr<DraftSyncRecords::Claim>>();
    std::optional<QString> fileName;
    if (order.filename) {
        fileName = *order.filename + QLatin1Char('.') + QLatin1String(OrderDiskManager::fileExtension);
        if (!OrderDiskManager::fileNameFits(*fileName))
            fileName = DraftSyncRecords().renameOverlongDraft(*fileName);
        if (fileName)
            *claim = DraftSyncRecords().claim(*fileName);
        if (!*claim) {
            qInfo().noquote() << QStringLiteral("The draft \"%1\" is already being uploaded; it is not sent twice")
                                     .arg(*order.filename);
            underWay();
            return;
        }
        DraftSyncRecords().recordAttempt(*fileName);
        if (!order.idempotencyKey)
            order.idempotencyKey = DraftSyncRecords().draftKey(*fileName);
    }
    // Under the draft's key until an answer settles it, then the next (cloudSaveKey); the
    // draft keeps its own key when it takes its number.
    SaveBrochuresOrder sent = order;
    if (sent.idempotencyKey)
        sent.idempotencyKey = cloudSaveKey(*sent.idempotencyKey);
    bool unconfirmedBefore = false;
    if (fileName && !noteUploadGoingOut(*fileName, sent.idempotencyKey, &unconfirmedBefore)) {
        logUnmarked(*fileName);
        claim->reset();
        failure(http::HttpError::encodingFailure(QStringLiteral("the draft cannot be marked as sent")),
                QStringList{notSyncedText});
        return;
    }
    NetworkManager::shared().uploadBrochureOrder(
        sent,
        [order, fileName, claim, success = std::move(success)](const SaveBrochuresOrderResponse &response) mutable {
            if (fileName && response.orderId) {
                // Written while the claim is held: a run that starts after it finds the id.
                order.orderIdentifier = response.orderId;
                if (OrderDiskManager::shared().overwriteOrder(order, *fileName, OrderDiskManager::DirectoryName::draft))
                    DraftSyncRecords().settle(*fileName);
                else
                    DraftSyncRecords().markSynced(*fileName, *response.orderId);
            } else if (fileName) {
                // Answered without a number: the draft stays as saved, and the upload is
                // settled all the same.
                DraftSyncRecords().settle(*fileName);
            }
            claim->reset();
            success(response);
        },
        [fileName, claim, unconfirmedBefore, failure = std::move(failure)](const NetworkError &error,
                                                                           const std::optional<QStringList> &messages) {
            if (fileName)
                noteUploadFailure(*fileName, error, unconfirmedBefore);
            claim->reset();
            failure(error, messages);
        });
}

void OrderSyncManager::prepareBackgroundUpload(std::shared_ptr<Upload> upload)
{
    // The centre is reached here, on the main thread, where it is made and lives.
    UserNotificationCenter &center = UserNotificationCenter::current();
    center.setDelegate(this);
    m_delegateOf = &center;
    upload->center = &center;

    QPointer<OrderSyncManager> self(this);
    GlobalQueue::start([self, upload, centerGuard = QPointer<UserNotificationCenter>(&center)] {
        if (UserNotificationCenter *c = centerGuard.data())
            BrochureSyncNotifications::post(*c, BrochureSyncNotifications::makeQueuedNotification(upload->order.filename));
        // Refused once the application is ending: the draft stays for the next run.
        if (QThreadPool *queue = brochureQueue()) {
            queue->start([self, upload] {
                upload->parameters = requestParameters(upload->order);
                // The request itself is made on the main thread, where the sessions live.
                dispatchToMain([self, upload] {
                    if (self)
                        self->postOrderInBackground(upload);
                });
            });
        }
    });
}

void OrderSyncManager::postOrderInBackground(std::shared_ptr<Upload> upload)
{
    if (upload->alreadyUnderWay) {
        qInfo().noquote() << QStringLiteral("The draft \"%1\" is already being uploaded; it is not sent twice")
                                 .arg(*upload->draftFileName);
        finishUpload(upload, false);
        return;
    }
    if (!OrderAccounts().mayGoUnder(NetworkManager::shared(), upload->account)) {
        qInfo().noquote() << QStringLiteral("The draft belongs to another account than the one logged in; it waits for "
                                            "its account");
        finishUpload(upload, false);
        return;
    }

    const qint64 backgroundTask = m_nextBackgroundTask++;
    m_backgroundTaskID = backgroundTask;
    upload->backgroundTask = backgroundTask;
    upload->expiry = new QTimer(this);
    upload->expiry->setObjectName(QLatin1String(backgroundTaskName));
    upload->expiry->setSingleShot(true);
    upload->expiry->setInterval(m_options.backgroundTimeMs);
    connect(upload->expiry, &QTimer::timeout, this, [this, upload] { backgroundUploadExpired(upload); });
    upload->expiry->start();

    if (!upload->parameters) {
        qInfo().noquote() << QStringLiteral("The brochure order cannot be encoded; nothing is sent");
        orderSyncFailed(upload, http::HttpError::encodingFailure(QStringLiteral("the order cannot be encoded")));
        return;
    }
    if (upload->draftFileName) {
        DraftSyncRecords().recordAttempt(*upload->draftFileName);
        if (!noteUploadGoingOut(*upload->draftFileName, upload->order.idempotencyKey, &upload->unconfirmedBefore)) {
            // The draft stays as it is; the background task is armed and tries again.
            logUnmarked(*upload->draftFileName);
            finishUpload(upload, false);
            return;
        }
    }

    NetworkManager &client = NetworkManager::shared();
    auto *session = new http::Session(makeBackgroundSessionConfiguration(), this);
    session->setRequestAdapter(&client);
    session->setRequestRetrier(&client);
    upload->session = session;

    auto request = NetworkManager::makeOrderRequest(QUrl(client.endpoints().address(QStringLiteral("saveOrderURL"))),
                                                    *upload->parameters);
    if (!std::holds_alternative<http::HttpRequest>(request)) {
        qInfo().noquote() << QStringLiteral("The brochure order cannot be encoded; nothing is sent");
        orderSyncFailed(upload, std::get<http::HttpError>(request));
        return;
    }
    upload->request = std::get<http::HttpRequest>(std::move(request));
    upload->connectionDeadline = QDeadlineTimer(m_options.resourceTimeoutMs);
    sendOrder(upload);
}

void OrderSyncManager::sendOrder(std::shared_ptr<Upload> upload)
{
    if (!upload->session)
        return;
    // Every attempt goes under the token in use then: once another account has logged
    // in while this one waited for a connection, the draft waits for its own account.
    if (!OrderAccounts().mayGoUnder(NetworkManager::shared(), upload->account)) {
        qInfo().noquote() << QStringLiteral("The draft belongs to another account than the one logged in; it waits for "
                                            "its account");
        finishUpload(upload, false);
        return;
    }
    QPointer<OrderSyncManager> self(this);
    upload->session->send(
        *upload->request,
        [self, upload](const http::RawResponse &raw) {
            if (!self)
                return;
            // Nothing of the request reached the back office: it goes again once it can.
            if (!raw.statusCode && raw.error && cannotReachServer(*raw.error)
                && !upload->connectionDeadline.hasExpired()) {
                self->waitForConnection(upload);
                return;
            }
            NetworkManager::settleOrderKey<SaveBrochuresOrderResponse>(NetworkManager::orderKeyOf(*upload->request), raw);
            const auto response = http::decodeResponse<SaveBrochuresOrderResponse>(
                raw, [](const QByteArray &body) -> std::variant<SaveBrochuresOrderResponse, QString> {
                    auto decoded = decodeAnswer<SaveBrochuresOrderResponse>(body);
                    if (decoded.ok())
                        return std::move(decoded).value();
                    return decoded.error().toString();
                });
            NetworkManager::handleResponse<SaveBrochuresOrderResponse>(
                response, [self, upload](const SaveBrochuresOrderResponse &answer) { self->orderSynced(upload, answer); },
                [self, upload](const NetworkError &error, const std::optional<QStringList> &) {
                    self->orderSyncFailed(upload, error);
                });
        });
}

void OrderSyncManager::waitForConnection(std::shared_ptr<Upload> upload)
{
    if (!upload->waitedForConnection && upload->draftFileName)
        qInfo().noquote() << QStringLiteral("The back office cannot be reached; the draft \"%1\" waits for a connection")
                                 .arg(*upload->draftFileName);
    upload->waitedForConnection = true;
    const qint64 wait = qBound(qint64(0), upload->connectionDeadline.remainingTime(), qint64(m_options.connectionRetryMs));
    QTimer::singleShot(int(wait), this, [this, upload] {
        if (m_uploads.contains(upload->id))
            sendOrder(upload);
    });
    emit waitingForConnection();
}

void OrderSyncManager::orderSynced(std::shared_ptr<Upload> upload, const SaveBrochuresOrderResponse &response)
{
    if (!response.orderId) {
        // The server's word, without a number for the draft: nothing is written or told,
        // and the draft waits for a later run as it is. No failure: the answer settles
        // the upload, so none goes again under its key.
        if (upload->draftFileName)
            DraftSyncRecords().settle(*upload->draftFileName);
        finishUpload(upload, false);
        return;
    }
    const qint64 id = *response.orderId;
    upload->order.orderIdentifier = id;

    // Only the editing state the order came from, and only while it is still the
    // current one: an order started meanwhile keeps no id of this one.
    BrochureInProgress::giveIdentifierIfCurrent(upload->editingState, id);

    if (upload->draftFileName)
        DraftSyncRecords().markSynced(*upload->draftFileName, id);
    upload->claim.reset();

    if (UserNotificationCenter *center = upload->center.data()) {
        center->setNotificationCategories({BrochureSyncNotifications::orderBrochureCategory()});
        BrochureSyncNotifications::post(*center,
                                        BrochureSyncNotifications::makeSyncedNotification(
                                            upload->order.filename, id,
                                            BrochureSyncNotifications::orderBrochureResponseCategory));
    }
    finishUpload(upload, true);
}

void OrderSyncManager::orderSyncFailed(std::shared_ptr<Upload> upload, const NetworkError &error)
{
    // The draft stays as it is for the background sync task.
    if (upload->draftFileName)
        noteUploadFailure(*upload->draftFileName, error, upload->unconfirmedBefore);
    finishUpload(upload, false);
}

bool OrderSyncManager::noteUploadGoingOut(const QString &fileName, const std::optional<QString> &key,
                                          bool *unconfirmedBefore)
{
    *unconfirmedBefore = false;
    // Without a key (a draft that does not read) there is nothing the mark could keep.
    if (!key)
        return true;
    const DraftSyncRecords records;
    *unconfirmedBefore = records.isUnconfirmed(fileName, *key);
    return records.recordUnconfirmed(fileName, *key);
}

void OrderSyncManager::noteUploadFailure(const QString &fileName, const NetworkError &error, bool unconfirmedBefore)
{
    // The server may have it: the mark written as it went out stays, and the next upload
    // asks again under the same key.
    if (outcomeUnknown(error))
        return;
    // A refusal is an answer: the server did not take this draft. A request that never
    // reached it leaves what an earlier upload left.
    if (refusesOrder(error) || !unconfirmedBefore)
        DraftSyncRecords().settle(fileName);
}

void OrderSyncManager::backgroundUploadExpired(std::shared_ptr<Upload> upload)
{
    qInfo().noquote() << QStringLiteral("background sync expired");
    // The request goes on; its answer is still handled when it comes.
    endBackgroundTask(*upload);
}

void OrderSyncManager::endBackgroundTask(Upload &upload)
{
    if (!upload.backgroundTask)
        return;
    upload.backgroundTask.reset();
    if (upload.expiry) {
        upload.expiry->stop();
        upload.expiry->deleteLater();
        upload.expiry = nullptr;
    }
    m_backgroundTaskID = invalidBackgroundTask;
}

void OrderSyncManager::finishUpload(std::shared_ptr<Upload> upload, bool accepted)
{
    endBackgroundTask(*upload);
    upload->claim.reset();
    if (upload->session)
        upload->session->deleteLater();
    m_uploads.remove(upload->id);
    emit uploadFinished(accepted);
}

void OrderSyncManager::openOrdersFromNotification()
{
    if (!isMainThread()) {
        dispatchToMain(this, [this] { openOrdersFromNotification(); });
        return;
    }
    NotificationCenter::shared().post(AppNotification::ReloadOrders);
    // A copy: opening the screen may replace whatever installed the opener.
    if (const std::function<void()> open = ordersScreenOpener())
        open();
}

void OrderSyncManager::willPresentNotification(UserNotificationCenter &, const DeliveredNotification &,
                                               std::function<void(NotificationPresentationOptions)> completion)
{
    completion(foregroundPresentation);
}

void OrderSyncManager::didReceiveNotificationResponse(UserNotificationCenter &, const NotificationResponse &response,
                                                      std::function<void()> completion)
{
    const QVariantMap &userInfo = response.notification.request.content.userInfo;
    if (BrochureSyncNotifications::carriesOrderIdentifier(userInfo)
        && (response.actionIdentifier == NotificationResponse::defaultActionIdentifier
            || response.actionIdentifier == BrochureSyncNotifications::showActionIdentifier))
        openOrdersFromNotification();
    completion();
}
