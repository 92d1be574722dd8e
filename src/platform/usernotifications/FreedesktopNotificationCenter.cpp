/*
 * Puts app notifications on a Linux desktop by calling the notification service over D-Bus without
 * ever waiting for a reply. A request passes from addNotificationRequest to a timer, then to
 * deliver, which asks the delegate, and to notify, which sends it; the id in the reply links later
 * signals back to the request. Authorization has to be settled first, as requests are refused
 * until then. The maps, the status and the outstanding count have no lock: public calls from other
 * threads are re-posted to the centre's thread, where D-Bus replies and timers also arrive.
 */
#include "platform/usernotifications/FreedesktopNotificationCenter.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>
#include <QThread>
#include <QTimer>

const QString FreedesktopNotificationCenter::serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString FreedesktopNotificationCenter::objectPath = QStringLiteral("/org/freedesktop/Notifications");
const QString FreedesktopNotificationCenter::interfaceName = QStringLiteral("org.freedesktop.Notifications");

namespace {
// "NotificationClosed" reason: dismissed by the user.
constexpr uint closedByUser = 2;

const QString notAllowed = QStringLiteral("Notifications are not allowed for this application.");
}

// The status starts as not determined, so addNotificationRequest refuses requests until
// requestAuthorization has found the service.
FreedesktopNotificationCenter::FreedesktopNotificationCenter(QDBusConnection connection, QString appName,
                                                             double triggerScale, QObject *parent)
    : UserNotificationCenter(parent)
    , m_connection(std::move(connection))
    , m_appName(std::move(appName))
    , m_triggerScale(triggerScale)
{
    // QtDBus looks the slots up by these strings at run time, so the signatures here must change
    // together with the slot declarations.
    m_connection.connect(serviceName, objectPath, interfaceName, QStringLiteral("ActionInvoked"), this,
                         SLOT(onActionInvoked(uint, QString)));
    m_connection.connect(serviceName, objectPath, interfaceName, QStringLiteral("NotificationClosed"), this,
                         SLOT(onNotificationClosed(uint, uint)));
}

FreedesktopNotificationCenter::~FreedesktopNotificationCenter()
{
    // The arguments have to mirror the constructor's, because a disconnect removes only a
    // subscription that matches in all parts.
    m_connection.disconnect(serviceName, objectPath, interfaceName, QStringLiteral("ActionInvoked"), this,
                            SLOT(onActionInvoked(uint, QString)));
    m_connection.disconnect(serviceName, objectPath, interfaceName, QStringLiteral("NotificationClosed"), this,
                            SLOT(onNotificationClosed(uint, uint)));
}

// Asks in two steps: whether the name has an owner now, and if not, whether the bus could start
// it. A failed bus call counts as a no, so the answer still comes.
void FreedesktopNotificationCenter::checkService(std::function<void(bool)> answer)
{
    if (!m_connection.isConnected()) {
        // Queued, so that the answer comes after the caller has returned here too, as it does when
        // the bus is asked.
        QMetaObject::invokeMethod(this, [answer] { answer(false); }, Qt::QueuedConnection);
        return;
    }
    // Asked without blocking: the service may live in this very process (tests).
    const auto busCall = [this](const QString &method, const QVariantList &arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), method);
        message.setArguments(arguments);
        // The watcher is a child of the centre and deletes itself in its finished handler, so a
        // call still pending when the centre goes is dropped with it.
        return new QDBusPendingCallWatcher(m_connection.asyncCall(message), this);
    };
    auto *hasOwner = busCall(QStringLiteral("NameHasOwner"), {serviceName});
    // The lambda takes busCall by copy, since checkService has returned long before the reply
    // arrives.
    connect(hasOwner, &QDBusPendingCallWatcher::finished, this, [this, answer, busCall](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<bool> running = *call;
        if (!running.isError() && running.value()) {
            answer(true);
            return;
        }
        // Many notification servers are started by the bus on the first call.
        auto *activatable = busCall(QStringLiteral("ListActivatableNames"), {});
        connect(activatable, &QDBusPendingCallWatcher::finished, this, [answer](QDBusPendingCallWatcher *names) {
            names->deleteLater();
            const QDBusPendingReply<QStringList> reply = *names;
            answer(!reply.isError() && reply.value().contains(serviceName));
        });
    });
}

void FreedesktopNotificationCenter::fetchCapabilities(std::function<void()> then)
{
    const QDBusMessage message =
        QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("GetCapabilities"));
    auto *call = new QDBusPendingCallWatcher(m_connection.asyncCall(message), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, then](QDBusPendingCallWatcher *watcher) {
        watcher->deleteLater();
        const QDBusPendingReply<QStringList> reply = *watcher;
        // An error leaves an empty list and the known flag false, so the next notify asks the
        // server again.
        m_capabilities = reply.isError() ? QStringList() : reply.value();
        m_capabilitiesKnown = !reply.isError();
        if (then)
            then();
    });
}

void FreedesktopNotificationCenter::requestAuthorization(NotificationAuthorizationOptions options,
                                                         AuthorizationHandler handler)
{
    if (QThread::currentThread() != thread()) {
        // From another thread this call is queued to the centre's thread, where the same method
        // runs again and passes the check.
        QMetaObject::invokeMethod(this, [this, options, handler] { requestAuthorization(options, handler); });
        return;
    }
    checkService([this, handler](bool present) {
        // The presence of the service alone decides the status; when it is absent the handler
        // hears false with an empty error text.
        m_status = present ? NotificationAuthorizationStatus::authorized : NotificationAuthorizationStatus::denied;
        // Fetched early so that the first notification need not wait for it; notify copes if the
        // reply is not there yet.
        if (present)
            fetchCapabilities({});
        if (handler)
            handler(present, QString());
    });
}

void FreedesktopNotificationCenter::getNotificationSettings(SettingsHandler handler)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, handler] { getNotificationSettings(handler); });
        return;
    }
    if (m_status == NotificationAuthorizationStatus::notDetermined) {
        // Before the first authorization request the bus is not asked, and the status stays not
        // determined.
        QMetaObject::invokeMethod(this, [handler] { handler(NotificationSettings{}); }, Qt::QueuedConnection);
        return;
    }
    // The service may have come or gone since the user was asked.
    checkService([this, handler](bool present) {
        // Has to be worked out before the next line overwrites the old status. Going from denied
        // to authorized sets it; staying authorized does not.
        const bool appeared = present && m_status != NotificationAuthorizationStatus::authorized;
        m_status = present ? NotificationAuthorizationStatus::authorized : NotificationAuthorizationStatus::denied;
        if (appeared)
            m_capabilitiesKnown = false; // perhaps another server: ask again before the next one
        handler(NotificationSettings{m_status});
    });
}

void FreedesktopNotificationCenter::addNotificationRequest(const NotificationRequest &request, AddHandler completion)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, request, completion] { addNotificationRequest(request, completion); });
        return;
    }
    // Queues the completion, so it runs after addNotificationRequest has returned, for refusals as
    // well as for acceptance.
    const auto answer = [this, completion](std::optional<QString> error) {
        if (completion)
            QMetaObject::invokeMethod(this, [completion, error] { completion(error); }, Qt::QueuedConnection);
    };
    if (m_status != NotificationAuthorizationStatus::authorized) {
        answer(notAllowed);
        return;
    }
    if (request.identifier.isEmpty()) {
        answer(QStringLiteral("A notification request needs an identifier."));
        return;
    }

    // Counted after the checks, so refused requests never hold up whenDelivered, and before the
    // replacement below. With one request waiting, replacing it takes the count 1, 2, 1; counting
    // later would touch 0 and run the waiting callbacks too early.
    ++m_outstanding;
    if (QTimer *earlier = m_scheduled.take(request.identifier)) {
        // A request of the same identifier replaces one that is still waiting.
        delete earlier;
        deliveryEnded();
    }
    const double seconds = request.trigger ? request.trigger->timeInterval : 0;
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    // Seconds become scaled milliseconds: 5 s at a scale of 0.01 gives 50 ms. No trigger or a
    // negative interval gives 0, which fires on the next pass of the event loop.
    timer->setInterval(int(qMax(0.0, seconds * m_triggerScale * 1000)));
    connect(timer, &QTimer::timeout, this, [this, request, timer] {
        // Removes the entry only while it still belongs to this timer, so a newer one under the
        // same identifier stays.
        if (m_scheduled.value(request.identifier) == timer)
            m_scheduled.remove(request.identifier);
        // Deleted later because the timer is still emitting the signal that runs this lambda.
        timer->deleteLater();
        deliver(request);
    });
    m_scheduled.insert(request.identifier, timer);
    timer->start();
    // Success means the request was scheduled. A later failure to show it is logged and does not
    // reach the completion.
    answer(std::nullopt);
}

void FreedesktopNotificationCenter::whenDelivered(std::function<void()> then)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, then] { whenDelivered(then); });
        return;
    }
    // With nothing outstanding the callback is still queued, so it never runs inside this call.
    // Otherwise deliveryEnded runs it when the count reaches 0.
    if (m_outstanding == 0)
        QMetaObject::invokeMethod(this, then, Qt::QueuedConnection);
    else
        m_whenDelivered.append(std::move(then));
}

void FreedesktopNotificationCenter::deliveryEnded()
{
    if (m_outstanding > 0 && --m_outstanding == 0) {
        // The list is emptied before the callbacks run, so one that calls whenDelivered again adds
        // to a fresh list and not to the one being walked.
        const auto waiting = std::exchange(m_whenDelivered, {});
        for (const auto &then : waiting)
            then();
    }
}

void FreedesktopNotificationCenter::deliver(const NotificationRequest &request)
{
    const DeliveredNotification notification{QDateTime::currentDateTime(), request};
    // The request stays outstanding until the delegate answers, so a delegate has to call its
    // completion even when it wants nothing shown.
    askPresentation(notification, [this, request](NotificationPresentationOptions options) {
        // The delegate may answer from any thread; this runs at once on the centre's thread and is
        // queued from another.
        QMetaObject::invokeMethod(this, [this, request, options] {
            // Without the alert option nothing is sent, not even for sound or badge alone, but the
            // delivery must still be counted as ended.
            if (options.testFlag(NotificationPresentationOption::alert))
                notify(request, options);
            else
                deliveryEnded();
        });
    });
}

void FreedesktopNotificationCenter::notify(const NotificationRequest &request, NotificationPresentationOptions options)
{
    // Whether the server shows buttons decides what goes in the actions list.
    if (!m_capabilitiesKnown) {
        fetchCapabilities([this, request, options] {
            // Set here because fetchCapabilities leaves it false on an error, and the nested
            // notify would then ask again without end. After an error the notification goes out
            // without buttons.
            m_capabilitiesKnown = true; // once per server, even when it did not answer
            notify(request, options);
        });
        return;
    }
    // A flat list of key and label pairs: a category action "ok" titled "OK" adds "ok", "OK" after
    // the default pair.
    QStringList actions;
    if (m_capabilities.contains(QStringLiteral("actions"))) {
        // The "default" action is the click on the notification itself; servers
        // show no button for it.
        actions << NotificationResponse::defaultActionIdentifier << QString();
        if (const auto category = this->category(request.content.categoryIdentifier)) {
            for (const auto &action : category->actions)
                actions << action.identifier << action.title;
        }
    }
    QVariantMap hints;
    if (request.content.defaultSound && options.testFlag(NotificationPresentationOption::sound))
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    else
        hints.insert(QStringLiteral("suppress-sound"), true);

    QDBusMessage message = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("Notify"));
    // The second argument is the id to replace, with 0 for a new notification, and the final -1
    // leaves the expiry to the server. D-Bus matches argument types strictly, so 0u has to stay
    // unsigned and -1 signed.
    message.setArguments({m_appName, m_shownIdByIdentifier.value(request.identifier, 0u), QString(),
                          request.content.title, request.content.body, actions, hints, -1});
    auto *call = new QDBusPendingCallWatcher(m_connection.asyncCall(message), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, request](QDBusPendingCallWatcher *watcher) {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            qInfo().noquote() << "Could not show the notification" << request.identifier + QStringLiteral(":")
                              << reply.error().message();
            deliveryEnded();
            return;
        }
        const uint id = reply.value();
        // The server may not reuse the id. If the identifier was shown as 7 and the reply says 9,
        // the records of 7 are dropped before 9 is stored.
        if (const uint earlier = m_shownIdByIdentifier.value(request.identifier); earlier && earlier != id)
            forget(earlier);
        m_shown.insert(id, request);
        m_shownIdByIdentifier.insert(request.identifier, id);
        deliveryEnded();
    });
}

void FreedesktopNotificationCenter::onActionInvoked(uint id, const QString &actionKey)
{
    // Signals of the service reach every client: only our own ids are ours.
    const auto it = m_shown.constFind(id);
    if (it == m_shown.cend())
        return;
    // Marked before the delegate hears of it, so that the close that follows is not reported as a
    // dismissal. The request stays in m_shown until that close.
    m_answered.insert(id);
    deliverResponse(NotificationResponse{DeliveredNotification{QDateTime::currentDateTime(), *it}, actionKey});
}

void FreedesktopNotificationCenter::onNotificationClosed(uint id, uint reason)
{
    const auto it = m_shown.constFind(id);
    if (it == m_shown.cend())
        return;
    // Copied, and the answered mark read, before forget removes both and leaves the iterator
    // invalid.
    const NotificationRequest request = *it;
    const bool answered = m_answered.contains(id);
    forget(id);
    // Servers close a notification after an action too; that is no dismissal.
    if (reason != closedByUser || answered)
        return;
    // Looked up at closing time, so the categories registered now apply. A dismissal is reported
    // only if the category asks for it.
    const auto category = this->category(request.content.categoryIdentifier);
    if (category && category->options.testFlag(NotificationCategoryOption::customDismissAction))
        deliverResponse(NotificationResponse{DeliveredNotification{QDateTime::currentDateTime(), request},
                                             NotificationResponse::dismissActionIdentifier});
}

void FreedesktopNotificationCenter::forget(uint id)
{
    const NotificationRequest request = m_shown.take(id);
    m_answered.remove(id);
    // The identifier may already point to another id, and that link has to survive.
    if (m_shownIdByIdentifier.value(request.identifier) == id)
        m_shownIdByIdentifier.remove(request.identifier);
}
