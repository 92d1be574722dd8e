/*
 * Puts a test on the D-Bus path: it starts the fake server, then installs a centre that talks to
 * it, then asks for permission. The order matters, because the centre can only be authorised while
 * a server answers on the bus. Both waits run the event loop and have limits of their own.
 */
#include "platform/usernotifications/DesktopNotifications.h"

#include "platform/usernotifications/FreedesktopNotificationCenter.h"
#include "platform/usernotifications/TestNotificationService.h"

#include <QDeadlineTimer>
#include <QTest>

bool useDesktopNotifications(TestNotificationService &service, QString *error)
{
    if (!QDBusConnection::sessionBus().isConnected()) {
        *error = QStringLiteral("no session bus");
        return false;
    }
    QDeadlineTimer deadline(15000);
    // A failed start() leaves nothing registered, so it can be tried again every 50 ms.
    while (!service.start()) {
        if (deadline.hasExpired()) {
            *error = QStringLiteral("the notification service's name stays taken");
            return false;
        }
        QTest::qWait(50);
    }
    UserNotificationCenter::setCurrent(std::make_unique<FreedesktopNotificationCenter>(
        QDBusConnection::sessionBus(), QStringLiteral("Velmo Pedidos"), 0.05));
    std::optional<bool> granted;
    UserNotificationCenter::current().requestAuthorization(NotificationAuthorizationOption::alert,
                                                           [&](bool g, const QString &) { granted = g; });
    QDeadlineTimer answer(3000);
    while (!granted && !answer.hasExpired())
        QTest::qWait(10);
    // No answer within 3 s leaves `granted` empty and counts as a refusal.
    if (!granted.value_or(false)) {
        *error = QStringLiteral("the desktop centre was not authorised");
        return false;
    }
    return true;
}
