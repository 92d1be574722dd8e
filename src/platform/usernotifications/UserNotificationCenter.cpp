/*
 * Holds what notification centres share: the process-wide instance, the delegate and the
 * registered categories. Derived centres call askPresentation before showing something and
 * deliverResponse after the user acts, and both pass through the current delegate. One mutex
 * guards the delegate pointer and the categories; it is held just long enough to copy or replace
 * them, so the delegate may call back into the centre.
 */
#include "platform/usernotifications/UserNotificationCenter.h"

#include "platform/usernotifications/FreedesktopNotificationCenter.h"

namespace {
std::unique_ptr<UserNotificationCenter> &currentInstance()
{
    static std::unique_ptr<UserNotificationCenter> instance;
    return instance;
}

// Shared by the delegate's default answer and the case without a delegate, so both show a
// notification alike.
const NotificationPresentationOptions allPresentationOptions = NotificationPresentationOption::badge
    | NotificationPresentationOption::sound | NotificationPresentationOption::alert;
}

void UserNotificationCenterDelegate::willPresentNotification(UserNotificationCenter &, const DeliveredNotification &,
                                                             std::function<void(NotificationPresentationOptions)> completion)
{
    completion(allPresentationOptions);
}

UserNotificationCenter::UserNotificationCenter(QObject *parent)
    : QObject(parent)
{
}

UserNotificationCenter &UserNotificationCenter::current()
{
    auto &instance = currentInstance();
    // A QObject belongs to the thread that creates it, so the first call decides where the
    // centre's work runs.
    if (!instance)
        instance = std::make_unique<FreedesktopNotificationCenter>();
    return *instance;
}

void UserNotificationCenter::setCurrent(std::unique_ptr<UserNotificationCenter> center)
{
    // Destroys the previous centre, so references obtained from current() before this must not be
    // used again. After a null pointer the next current() makes a new default centre.
    currentInstance() = std::move(center);
}

void UserNotificationCenter::setDelegate(UserNotificationCenterDelegate *delegate)
{
    QMutexLocker lock(&m_mutex);
    m_delegate = delegate;
}

UserNotificationCenterDelegate *UserNotificationCenter::delegate() const
{
    QMutexLocker lock(&m_mutex);
    return m_delegate;
}

void UserNotificationCenter::whenDelivered(std::function<void()> then)
{
    // Nothing is tracked here, so the callback simply waits its turn in the event loop; a centre
    // that delivers later has to override this.
    QMetaObject::invokeMethod(this, std::move(then), Qt::QueuedConnection);
}

void UserNotificationCenter::setNotificationCategories(const QList<NotificationCategory> &categories)
{
    QList<NotificationCategory> unique;
    for (const auto &category : categories) {
        // Drops the earlier entry before appending, so A, B, A becomes B, A with the second A's
        // content.
        unique.removeIf([&](const NotificationCategory &c) { return c.identifier == category.identifier; });
        unique.append(category);
    }
    QMutexLocker lock(&m_mutex);
    m_categories = unique;
}

QList<NotificationCategory> UserNotificationCenter::notificationCategories() const
{
    QMutexLocker lock(&m_mutex);
    return m_categories;
}

std::optional<NotificationCategory> UserNotificationCenter::category(const QString &identifier) const
{
    QMutexLocker lock(&m_mutex);
    for (const auto &category : m_categories) {
        if (category.identifier == identifier)
            return category;
    }
    return std::nullopt;
}

void UserNotificationCenter::deliverResponse(const NotificationResponse &response)
{
    if (auto *target = delegate())
        target->didReceiveNotificationResponse(*this, response, [] {});
}

void UserNotificationCenter::askPresentation(const DeliveredNotification &notification,
                                             std::function<void(NotificationPresentationOptions)> completion)
{
    // The lock covers reading the pointer, not the call, so the delegate must outlive calls
    // already under way.
    if (auto *target = delegate())
        target->willPresentNotification(*this, notification, std::move(completion));
    else
        completion(allPresentationOptions);
}
