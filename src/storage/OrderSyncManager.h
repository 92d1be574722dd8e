#pragma once

#include "session/NetworkResponses.h"
#include "model/orders/SaveBrochuresOrder.h"
#include "platform/http/HttpTypes.h"
#include "platform/usernotifications/UserNotificationCenter.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class UserNotificationCenter;
struct SaveBrochuresOrderResponse;
namespace http {
class Session;
}

// Uploads a brochure draft that the user chose to save and sync when the send screen
// could not get it to the cloud (offline, or the save-in-the-cloud request failed):
// re-arms the background sync task so later runs retry the drafts, tells the user the
// draft is queued ("Borrador Encolado"), and posts it at once as a save-in-the-cloud
// order. When the server answers with an order id, the draft on the device and the
// editing state it came from take that id, and the user is told "Pedido guardado".
//
// The upload goes through a session of its own ("BrochureSession", the client's
// headers, token and retry rules): the app's other requests keep the REST client's
// session, and two uploads never cut each other's requests. One draft is uploaded by
// one upload at a time, whether this one or the background task's, so the server
// never gets the same draft twice at once. Every upload of a draft carries the draft's
// key and marks the draft sent, not confirmed, before it goes out (DraftSyncRecords), so
// that a lost answer or a kill leaves the key kept; an upload whose mark cannot be
// written does not go out, and a later one tries. A draft whose last upload had no
// answer is posted again at once under that key, which a back office that honours it
// answers as the first time. While the back office cannot be reached the upload waits
// for it, as a background session waits for connectivity, up to its resource time-out,
// and then leaves the draft to the background task.
//
// Main thread only. It also answers the notification centre for the notifications it
// posts: a tap on "Pedido guardado" (or its "Ver pedido") posts "ReloadOrders" and
// opens the all-orders screen.
class OrderSyncManager : public QObject, public UserNotificationCenterDelegate {
    Q_OBJECT
public:
    struct Options {
        // How long an upload may keep the app busy before it is given up as expired;
        // an answer arriving later is still handled.
        int backgroundTimeMs = 3 * 60 * 1000;
        // How long an upload waits for a connection to the back office (its request
        // refused, no route) before it leaves the draft to the background task.
        int resourceTimeoutMs = 120 * 1000;
        // How soon a request that could not reach the back office goes again while the
        // upload waits.
        int connectionRetryMs = 1000;
    };

    explicit OrderSyncManager(QObject *parent = nullptr);
    explicit OrderSyncManager(Options options, QObject *parent = nullptr);
    ~OrderSyncManager() override;

    // The process-wide uploader, made on first use. A test installs a fresh one; the
    // previous one goes with its uploads.
    static OrderSyncManager &shared();
    static void installShared(std::unique_ptr<OrderSyncManager> manager);

    // What the send screen calls after saving the draft: uploads the order of the
    // current editing state (BrochureInProgress), built as a save in the cloud without
    // validation.
    void syncPendingBrochureOrder();
    // The same with the order given: `order` as built from `editingState` (the brochure
    // section's editing state that takes the id when the server accepts; nothing to skip
    // that). The order is sent as a save-in-the-cloud request whatever its "save" says.
    void syncPendingBrochureOrder(SaveBrochuresOrder order, std::weak_ptr<void> editingState);

    // The send screen's own save in the cloud: posts `order`, the draft it has just
    // saved under the order's `filename`, through the REST client while holding the
    // draft's claim, so that a background run starting meanwhile leaves it alone. An
    // answer's order id is written into the draft before the claim goes. When another
    // upload of the draft holds it, nothing is posted and `underWay` runs instead: that
    // upload places it. When the draft cannot be marked as sent, nothing is posted and
    // `failure` runs with the text that says the order is only on the device. Main
    // thread; the callbacks come on it.
    static void uploadSavedDraft(SaveBrochuresOrder order, std::function<void(const SaveBrochuresOrderResponse &)> success,
                                 std::function<void(const NetworkError &, const std::optional<QStringList> &)> failure,
                                 std::function<void()> underWay);

    // What every upload of the draft `fileName` under `key` notes as it goes out, the
    // background task's too: sent, not confirmed. `unconfirmedBefore` tells whether an
    // earlier upload had left it so. False when the mark cannot be written: the upload
    // must not go out, and a later one tries.
    static bool noteUploadGoingOut(const QString &fileName, const std::optional<QString> &key,
                                   bool *unconfirmedBefore);
    // What a failed upload leaves in the sync records: still sent, not confirmed when
    // the outcome is unknown; nothing pending after a refusal, nor when nothing of this
    // upload reached the back office and no earlier one was left unconfirmed.
    static void noteUploadFailure(const QString &fileName, const NetworkError &error, bool unconfirmedBefore);

    // Replaces how the order is built from the current editing state (tests; the default
    // is the editing state's own request building, through BrochureInProgress).
    using OrderBuilder = std::function<std::optional<SaveBrochuresOrder>()>;
    void setOrderBuilder(OrderBuilder builder) { m_orderBuilder = std::move(builder); }

    // How the app opens its all-orders screen (the app delegate's screen kind 3): the
    // delegate installs it at launch, for every uploader of the process; null takes it
    // away. Without it a tap only reloads the lists.
    static void setOrdersScreenOpener(std::function<void()> open);

    // The background time of the most recent upload; -1 once it has ended, nothing
    // before the first upload.
    static constexpr qint64 invalidBackgroundTask = -1;
    std::optional<qint64> backgroundTaskID() const { return m_backgroundTaskID; }
    int uploadsUnderWay() const { return int(m_uploads.size()); }

    // Posts "ReloadOrders" and opens the all-orders screen.
    void openOrdersFromNotification();

    void willPresentNotification(UserNotificationCenter &center, const DeliveredNotification &notification,
                                 std::function<void(NotificationPresentationOptions)> completion) override;
    void didReceiveNotificationResponse(UserNotificationCenter &center, const NotificationResponse &response,
                                        std::function<void()> completion) override;

    static constexpr const char *sessionIdentifier = "BrochureSession";
    // The thread that encodes the orders of the uploads.
    static constexpr const char *queueName = "BrochureQueue";
    // The background time an upload keeps the app busy with.
    static constexpr const char *backgroundTaskName = "Sync Brochure Task";
    // The background session's configuration: the client's own headers and time-out.
    static http::SessionConfiguration makeBackgroundSessionConfiguration();

signals:
    // An upload has ended (answer handled, or given up without a request).
    void uploadFinished(bool accepted);
    // A request of an upload could not reach the back office: the upload waits for it.
    void waitingForConnection();

private:
    struct Upload;

    void prepareBackgroundUpload(std::shared_ptr<Upload> upload);
    void postOrderInBackground(std::shared_ptr<Upload> upload);
    void sendOrder(std::shared_ptr<Upload> upload);
    void waitForConnection(std::shared_ptr<Upload> upload);
    void orderSynced(std::shared_ptr<Upload> upload, const SaveBrochuresOrderResponse &response);
    void orderSyncFailed(std::shared_ptr<Upload> upload, const NetworkError &error);
    void backgroundUploadExpired(std::shared_ptr<Upload> upload);
    void finishUpload(std::shared_ptr<Upload> upload, bool accepted);
    void endBackgroundTask(Upload &upload);

    Options m_options;
    OrderBuilder m_orderBuilder;
    QPointer<UserNotificationCenter> m_delegateOf;
    std::optional<qint64> m_backgroundTaskID;
    qint64 m_nextBackgroundTask = 1;
    QHash<quint64, std::shared_ptr<Upload>> m_uploads;
    quint64 m_nextUpload = 1;
};
