/*
 * Plays the notification server over D-Bus: start() exports the object and claims the name, Notify
 * records each call and returns its id, and the test reads the records and emits the signals that
 * a user's click or close would cause. The signals reach the bus only while the object is
 * exported, between start() and stop(). Records and the id counter survive a stop().
 */
#include "platform/usernotifications/TestNotificationService.h"

#include <QDBusConnectionInterface>

namespace {
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
}

TestNotificationService::TestNotificationService(QObject *parent)
    : QObject(parent)
    // A connection of its own, so the app's centre talks to it over the bus as it
    // would to a real server.
    , m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                 QStringLiteral("velmo-test-notifications-%1").arg(quintptr(this))))
{
}

TestNotificationService::~TestNotificationService()
{
    stop();
    const QString name = m_connection.name();
    // The bus link closes only once no QDBusConnection refers to it, so the member lets go first.
    m_connection = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(name);
}

bool TestNotificationService::start()
{
    if (m_running)
        return true;
    if (!m_connection.isConnected())
        return false;
    // Exported before the name is claimed, so a client that sees the name appear can call at once.
    if (!m_connection.registerObject(path, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals))
        return false;
    if (!m_connection.registerService(service)) {
        // Undone so that a later start() can register the path again.
        m_connection.unregisterObject(path);
        return false;
    }
    m_running = true;
    return true;
}

void TestNotificationService::stop()
{
    if (!m_running)
        return;
    m_connection.unregisterService(service);
    m_connection.unregisterObject(path);
    m_running = false;
}

void TestNotificationService::invokeAction(uint id, const QString &actionKey)
{
    emit ActionInvoked(id, actionKey);
}

void TestNotificationService::close(uint id, uint reason)
{
    emit NotificationClosed(id, reason);
}

uint TestNotificationService::Notify(const QString &app_name, uint replaces_id, const QString &app_icon,
                                     const QString &summary, const QString &body, const QStringList &actions,
                                     const QVariantMap &hints, int expire_timeout)
{
    // Ids begin at 1, since 0 means "replaces nothing". After ids 1 and 2, a call replacing 1
    // returns 1, and the next new one gets 3.
    const uint id = replaces_id ? replaces_id : ++m_nextId;
    m_calls.append(Call{id, app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout});
    return id;
}

QStringList TestNotificationService::GetCapabilities()
{
    return m_capabilities;
}

void TestNotificationService::CloseNotification(uint id)
{
    // Reason 3 is the specification's code for a close requested through this call; 2 is the
    // user's.
    emit NotificationClosed(id, 3);
}

QString TestNotificationService::GetServerInformation(QString &vendor, QString &version, QString &spec_version)
{
    vendor = QStringLiteral("Velmo tests");
    version = QStringLiteral("1");
    spec_version = QStringLiteral("1.2");
    return QStringLiteral("velmo-test-notifications");
}
