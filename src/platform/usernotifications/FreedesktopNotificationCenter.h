#pragma once

#include "platform/usernotifications/UserNotificationCenter.h"

#include <QDBusConnection>
#include <QHash>
#include <QSet>
#include <QStringList>

class QTimer;

// Local notifications through the freedesktop Notifications service on the
// session bus ("org.freedesktop.Notifications"): authorised while that service is
// there (running or startable), shown with "Notify", the category's actions as
// buttons, and "ActionInvoked" / "NotificationClosed" mapped back to the request
// for the delegate. Lives on the thread that made it.
class FreedesktopNotificationCenter : public UserNotificationCenter {
    Q_OBJECT
public:
    static const QString serviceName;
    static const QString objectPath;
    static const QString interfaceName;

    // `triggerScale` multiplies trigger intervals (tests shorten them).
    explicit FreedesktopNotificationCenter(QDBusConnection connection = QDBusConnection::sessionBus(),
                                           QString appName = QStringLiteral("Velmo Pedidos"), double triggerScale = 1.0,
                                           QObject *parent = nullptr);
    ~FreedesktopNotificationCenter() override;

    void requestAuthorization(NotificationAuthorizationOptions options, AuthorizationHandler handler) override;
    void getNotificationSettings(SettingsHandler handler) override;
    void addNotificationRequest(const NotificationRequest &request, AddHandler completion = {}) override;
    void whenDelivered(std::function<void()> then) override;

private slots:
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    // Asks the bus whether the service runs or can be started; answers on this thread.
    void checkService(std::function<void(bool present)> answer);
    void fetchCapabilities(std::function<void()> then);
    void deliver(const NotificationRequest &request);
    void notify(const NotificationRequest &request, NotificationPresentationOptions options);
    void forget(uint id);
    // A one-time delivery has ended (shown, held back or failed).
    void deliveryEnded();

    QDBusConnection m_connection;
    const QString m_appName;
    const double m_triggerScale;
    NotificationAuthorizationStatus m_status = NotificationAuthorizationStatus::notDetermined;
    QStringList m_capabilities;
    bool m_capabilitiesKnown = false;
    QHash<QString, QTimer *> m_scheduled;
    QHash<uint, NotificationRequest> m_shown;
    QHash<QString, uint> m_shownIdByIdentifier;
    QSet<uint> m_answered;
    // One-time requests between being added and the server's answer to "Notify".
    int m_outstanding = 0;
    QList<std::function<void()>> m_whenDelivered;
};
