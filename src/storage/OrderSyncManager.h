#pragma once

#include "core/session/NetworkResponses.h"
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
// key; a draft whose last upload went out without an answer is not posted again at once
// (DraftSyncRecords: sent, not confirmed): the background task asks again later.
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
    // upload places it. Main thread; the callbacks come on it.
    static void uploadSavedDraft(SaveBrochuresOrder order, std::function<void(const SaveBrochuresOrderResponse &)> success,
                                 std::function<void(const NetworkError &, const std::optional<QStringList> &)> failure,
                                 std::function<void()> underWay);

    // What a failed upload of the draft `fileName` under `key` leaves in its sync records:
    // sent, not confirmed when the outcome is unknown; nothing pending after a refusal.
    // Every upload of a draft notes its failure so, the background task's too.
    static void noteUploadFailure(const QString &fileName, const std::optional<QString> &key,
                                  const NetworkError &error);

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
    // The background session's configuration: the client's own headers and time-out.
    static http::SessionConfiguration makeBackgroundSessionConfiguration();

signals:
    // An upload has ended (answer handled, or given up without a request).
    void uploadFinished(bool accepted);

private:
    struct Upload;

    void prepareBackgroundUpload(std::shared_ptr<Upload> upload);
    void postOrderInBackground(std::shared_ptr<Upload> upload);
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
