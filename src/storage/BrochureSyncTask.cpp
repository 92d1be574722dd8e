#include "storage/BrochureSyncTask.h"

#include "session/NetworkManager.h"
#include "model/orders/SaveBrochuresOrder.h"
#include "model/orders/SaveBrochuresOrderResponse.h"
#include "platform/background/BackgroundTask.h"
#include "platform/background/BackgroundTaskScheduler.h"
#include "platform/background/SystemdUserTimer.h"
#include "platform/foundation/MainThread.h"
#include "platform/usernotifications/UserNotificationCenter.h"
#include "storage/BrochureInProgress.h"
#include "storage/BrochureSyncNotifications.h"
#include "storage/DraftSyncRecords.h"
#include "storage/OrderAccounts.h"
#include "storage/OrderSyncManager.h"
#include "storage/StoredOrderKey.h"
#include "storage/StoredOrderTypes.h"

#include <QDir>
#include <QtDebug>

#include <algorithm>

using Dir = OrderDiskManager::DirectoryName;

namespace BrochureSyncTask {

namespace {

// One run's state, shared by the callbacks of its uploads; main thread only once the
// uploads have started.
struct Run {
    std::shared_ptr<BackgroundTask> task;
    Options options;
    int waiting = 0;
    // Whose the orders folder was when the drafts were read.
    std::optional<QString> account;
};

struct Draft {
    QString fileName; // as listed, extension included
    SaveBrochuresOrder order;
    std::optional<QDateTime> lastAttempt;
    std::shared_ptr<DraftSyncRecords::Claim> claim;
};

struct AcceptedDraft {
    QString fileName;
    qint64 orderIdentifier = 0;
};

// Marks the run done once the notifications it posted have been handed to the
// system, so a headless run does not end before its last "Pedido guardado" shows.
void complete(const std::shared_ptr<Run> &run)
{
    std::weak_ptr<BackgroundTask> task = run->task;
    UserNotificationCenter::current().whenDelivered([task] {
        if (const auto t = task.lock())
            t->setTaskCompleted(true);
    });
}

void leave(const std::shared_ptr<Run> &run)
{
    if (!isMainThread()) {
        dispatchToMain([run] { leave(run); });
        return;
    }
    if (--run->waiting == 0)
        complete(run);
}

void notifyOrderSynced(const SaveBrochuresOrderResponse &response, Draft draft, const std::shared_ptr<Run> &run)
{
    if (!response.orderId) {
        // The server gave no id: the draft stays as it is and goes again later. The answer
        // settles this upload all the same.
        DraftSyncRecords().settle(draft.fileName);
        draft.claim.reset();
        leave(run);
        return;
    }
    const qint64 id = *response.orderId;
    draft.order.orderIdentifier = id;

    // The order in progress, when it is this draft, takes the id too.
    if (draft.order.filename)
        BrochureInProgress::giveIdentifierToDraft(*draft.order.filename, id);

    // The listed file is the draft that was sent, whatever name its content carries.
    DraftSyncRecords().markSynced(draft.fileName, id);
    draft.claim.reset();

    UserNotificationCenter &center = UserNotificationCenter::current();
    if (run->options.notificationDelegate)
        center.setDelegate(run->options.notificationDelegate);
    BrochureSyncNotifications::post(center, BrochureSyncNotifications::makeSyncedNotification(draft.order.filename, id),
                                    [run] { leave(run); });
}

void uploadPendingBrochureOrder(Draft draft, const std::shared_ptr<Run> &run)
{
    DraftSyncRecords().recordAttempt(draft.fileName);
    bool unconfirmedBefore = false;
    if (!OrderSyncManager::noteUploadGoingOut(draft.fileName, draft.order.idempotencyKey, &unconfirmedBefore)) {
        // Not sent without the mark that keeps its key: a later run tries again.
        qInfo().noquote() << QStringLiteral("The draft \"%1\" cannot be marked as sent; it is not sent now")
                                 .arg(draft.fileName);
        draft.claim.reset();
        leave(run);
        return;
    }
    auto shared = std::make_shared<Draft>(std::move(draft));
    NetworkManager::shared().uploadBrochureOrder(
        shared->order,
        [shared, run](const SaveBrochuresOrderResponse &response) { notifyOrderSynced(response, std::move(*shared), run); },
        [shared, run, unconfirmedBefore](const NetworkError &error, const std::optional<QStringList> &) {
            OrderSyncManager::noteUploadFailure(shared->fileName, error, unconfirmedBefore);
            shared->claim.reset();
            leave(run);
        });
}

void uploadPendingBrochureOrders(QList<Draft> drafts, QList<AcceptedDraft> accepted, const std::shared_ptr<Run> &run)
{
    // Another account logged in since the drafts were read: they wait for their own.
    if (!OrderAccounts().mayGoUnder(NetworkManager::shared(), run->account)) {
        qInfo().noquote() << QStringLiteral("The brochure drafts belong to another account than the one logged in; "
                                            "they wait for their account");
        run->task->setTaskCompleted(true);
        return;
    }
    for (const AcceptedDraft &draft : std::as_const(accepted))
        DraftSyncRecords().markSynced(draft.fileName, draft.orderIdentifier);
    if (drafts.isEmpty()) {
        run->task->setTaskCompleted(true);
        return;
    }
    // Counted before any request starts, so an answer that comes at once cannot
    // complete the run while others are still to go.
    run->waiting = int(drafts.size());
    for (Draft &draft : drafts)
        uploadPendingBrochureOrder(std::move(draft), run);
}

} // namespace

bool registerBrochureSyncTask(BackgroundTaskScheduler &scheduler, Options options)
{
    return scheduler.registerForTask(identifier, [&scheduler, options](std::shared_ptr<BackgroundTask> task) {
        handleBrochuresSyncTask(std::move(task), scheduler, options);
    });
}

bool registerBrochureSyncTask(Options options)
{
    return registerBrochureSyncTask(BackgroundTaskScheduler::shared(), options);
}

void scheduleBrochuresSync(BackgroundTaskScheduler &scheduler)
{
    const BackgroundTaskRequest request{identifier, QDateTime::currentDateTimeUtc().addMSecs(1000), true};
    QString error;
    if (!scheduler.submit(request, &error))
        qInfo().noquote() << QStringLiteral("Could not schedule brochures sync: ") + error;
}

void scheduleBrochuresSync()
{
    scheduleBrochuresSync(BackgroundTaskScheduler::shared());
}

void rescheduleBrochuresSync()
{
    BackgroundTaskScheduler &scheduler = BackgroundTaskScheduler::shared();
    scheduler.cancel(identifier);
    scheduleBrochuresSync(scheduler);
    // A draft left for later must go out with the app closed too.
    SystemdUserTimer::shared().install();
}

void handleBrochuresSyncTask(std::shared_ptr<BackgroundTask> task, BackgroundTaskScheduler &scheduler, Options options)
{
    scheduleBrochuresSync(scheduler);
    std::weak_ptr<BackgroundTask> weakTask = task;
    task->setExpirationHandler([weakTask] {
        if (const auto t = weakTask.lock())
            t->setTaskCompleted(false);
    });

    const OrderDiskManager &store = OrderDiskManager::shared();
    const DraftSyncRecords records(store);
    const std::optional<QString> account = OrderAccounts(store).owner();
    if (!QDir(records.draftsFolder()).exists()) {
        qInfo().noquote() << QStringLiteral("The brochure drafts cannot be listed");
        task->setTaskCompleted(false);
        return;
    }

    QList<Draft> candidates;
    QList<AcceptedDraft> accepted;
    for (const StoredOrderFile &entry : store.listOrderFiles<SaveBrochuresOrder>(Dir::draft)) {
        auto order = store.loadOrder<SaveBrochuresOrder>(entry.fileName, entry.directory);
        if (!order || order->orderIdentifier)
            continue;
        QString fileName = entry.fileName;
        if (!OrderDiskManager::fileNameFits(fileName)) {
            // Saved before names were limited: under that name it could be sent but
            // never take its id, and would go again at every run. It moves once under
            // a name that leaves room for its records.
            const auto renamed = records.renameOverlongDraft(fileName);
            if (!renamed)
                continue;
            fileName = *renamed;
        }
        if (const auto id = records.acceptedIdentifier(fileName)) {
            accepted.append({fileName, *id});
            continue;
        }
        // A run stores drafts in the cloud, whatever the draft was last saved for: a
        // draft kept from a print request must not be placed for printing unseen.
        order->save = OrderRequestType::saveCloud;
        candidates.append({fileName, std::move(*order), records.lastAttempt(fileName), nullptr});
    }
    // Never tried first, in the listing's order; then the longest untried.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Draft &a, const Draft &b) {
        if (!a.lastAttempt || !b.lastAttempt)
            return !a.lastAttempt && b.lastAttempt;
        return *a.lastAttempt < *b.lastAttempt;
    });

    QList<Draft> chosen;
    for (Draft &draft : candidates) {
        if (chosen.size() == uploadsPerRun)
            break;
        // A draft whose upload is under way is left to that upload.
        draft.claim = records.claim(draft.fileName);
        if (!draft.claim)
            continue;
        // The listing is older than the claim: an upload that ended in between (the
        // send screen's) may have placed the draft already. Once the claim is held
        // nobody else can, so what the draft holds now is what goes, if anything.
        auto current = store.loadOrder<SaveBrochuresOrder>(draft.fileName, Dir::draft);
        if (!current || current->orderIdentifier) {
            draft.claim.reset();
            continue;
        }
        if (const auto id = records.acceptedIdentifier(draft.fileName)) {
            draft.claim.reset();
            accepted.append({draft.fileName, *id});
            continue;
        }
        // Every upload of the draft goes under its key, so the server takes it once
        // however often a run asks (a draft the last upload left sent, not confirmed,
        // included: the first answer, given again, settles it). Once an answer has
        // settled it (taken without a number, refused) the draft's next upload is
        // another save, under the next key.
        current->idempotencyKey = cloudSaveKey(storedOrderKey(*current, Dir::draft, draft.fileName));
        current->save = OrderRequestType::saveCloud;
        draft.order = std::move(*current);
        chosen.append(std::move(draft));
    }

    if (chosen.isEmpty() && accepted.isEmpty()) {
        task->setTaskCompleted(true);
        return;
    }
    auto run = std::make_shared<Run>(Run{task, options, 0, account});
    dispatchToMain([chosen = std::move(chosen), accepted = std::move(accepted), run]() mutable {
        uploadPendingBrochureOrders(std::move(chosen), std::move(accepted), run);
    });
}

} // namespace BrochureSyncTask
