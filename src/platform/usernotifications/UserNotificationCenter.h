#pragma once

#include "platform/usernotifications/UserNotificationTypes.h"

#include <QMutex>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class UserNotificationCenter;

// Told what the user did with a notification. The centre keeps a plain pointer
// and does not own the delegate: clear it (setDelegate(nullptr)) before the
// delegate goes.
class UserNotificationCenterDelegate {
public:
    virtual ~UserNotificationCenterDelegate() = default;

    // A notification is about to be shown; answer how. Without an override it is
    // shown with sound and badge, as every desktop notification is.
    virtual void willPresentNotification(UserNotificationCenter &center, const DeliveredNotification &notification,
                                         std::function<void(NotificationPresentationOptions)> completion);
    // Call `completion` last, once handled.
    virtual void didReceiveNotificationResponse(UserNotificationCenter &center, const NotificationResponse &response,
                                                std::function<void()> completion) = 0;
};

// The app's local notification centre. One delegate at a time, whoever set it
// last. Every member may be called from any thread; the work and the answers run
// on the centre's own thread (the main thread for current()).
class UserNotificationCenter : public QObject {
    Q_OBJECT
public:
    using AuthorizationHandler = std::function<void(bool granted, const QString &error)>;
    using SettingsHandler = std::function<void(const NotificationSettings &)>;
    using AddHandler = std::function<void(const std::optional<QString> &error)>;

    explicit UserNotificationCenter(QObject *parent = nullptr);

    // The process-wide centre, made on first use: the freedesktop one on the session
    // bus. Tests install a RecordingNotificationCenter or one on their own service.
    static UserNotificationCenter &current();
    static void setCurrent(std::unique_ptr<UserNotificationCenter> center);

    void setDelegate(UserNotificationCenterDelegate *delegate);
    UserNotificationCenterDelegate *delegate() const;

    virtual void requestAuthorization(NotificationAuthorizationOptions options, AuthorizationHandler handler) = 0;
    virtual void getNotificationSettings(SettingsHandler handler) = 0;
    // `completion` hears whether the request was accepted for delivery.
    virtual void addNotificationRequest(const NotificationRequest &request, AddHandler completion = {}) = 0;

    // Runs `then` on the centre's thread once every request added so far has been
    // handed to the system (repeating ones aside), so that a process that is about
    // to end (the headless background mode) does not drop its last notification.
    virtual void whenDelivered(std::function<void()> then);

    // Replaces every category registered before (one per identifier, the last wins).
    void setNotificationCategories(const QList<NotificationCategory> &categories);
    QList<NotificationCategory> notificationCategories() const;
    std::optional<NotificationCategory> category(const QString &identifier) const;

protected:
    // Hands the response to the delegate, if any, on the calling thread.
    void deliverResponse(const NotificationResponse &response);
    // Asks the delegate, if any, how to show `notification`.
    void askPresentation(const DeliveredNotification &notification,
                         std::function<void(NotificationPresentationOptions)> completion);

private:
    mutable QMutex m_mutex;
    UserNotificationCenterDelegate *m_delegate = nullptr;
    QList<NotificationCategory> m_categories;
};
