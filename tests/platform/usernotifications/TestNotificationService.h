#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// A stand-in for the desktop's notification server on the private session bus of
// the tests: implements "org.freedesktop.Notifications" on a connection of its own,
// records every "Notify", answers with fresh ids, and emits "ActionInvoked" and
// "NotificationClosed" when the test plays the user.
class TestNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        uint id = 0;
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
    };

    explicit TestNotificationService(QObject *parent = nullptr);
    ~TestNotificationService() override;

    // Takes the service name on the session bus; false when there is no bus or the
    // name is taken.
    bool start();
    void stop();
    bool isRunning() const { return m_running; }

    QList<Call> calls() const { return m_calls; }
    void setCapabilities(const QStringList &capabilities) { m_capabilities = capabilities; }

    // Play the user: click an action ("default" is the notification itself) or close it.
    void invokeAction(uint id, const QString &actionKey);
    void close(uint id, uint reason = 2);

public slots:
    uint Notify(const QString &app_name, uint replaces_id, const QString &app_icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expire_timeout);
    QStringList GetCapabilities();
    void CloseNotification(uint id);
    QString GetServerInformation(QString &vendor, QString &version, QString &spec_version);

signals:
    void ActionInvoked(uint id, const QString &action_key);
    void NotificationClosed(uint id, uint reason);

private:
    QDBusConnection m_connection;
    bool m_running = false;
    uint m_nextId = 0;
    QStringList m_capabilities{QStringLiteral("actions"), QStringLiteral("body")};
    QList<Call> m_calls;
};
