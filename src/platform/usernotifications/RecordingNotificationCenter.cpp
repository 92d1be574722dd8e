/*
 * Stands in for the desktop's notification service by keeping requests in memory and answering
 * handlers directly, with no event loop or bus. Requests collect in a list that respond later
 * searches to send a response to the delegate. One mutex guards the lists, the grant flag and the
 * status, and it is released before handlers or the delegate run.
 */
#include "platform/usernotifications/RecordingNotificationCenter.h"

RecordingNotificationCenter::RecordingNotificationCenter(QObject *parent)
    : UserNotificationCenter(parent)
{
}

void RecordingNotificationCenter::requestAuthorization(NotificationAuthorizationOptions options,
                                                       AuthorizationHandler handler)
{
    bool granted = false;
    {
        QMutexLocker lock(&m_recordMutex);
        m_authorizationRequests.append(options);
        granted = m_grants;
        // Overwrites a status set earlier through setAuthorizationStatus.
        m_status = granted ? NotificationAuthorizationStatus::authorized : NotificationAuthorizationStatus::denied;
    }
    // Called outside the lock: the mutex is not recursive, so a handler that came back to this
    // centre would deadlock.
    if (handler)
        handler(granted, QString());
}

void RecordingNotificationCenter::getNotificationSettings(SettingsHandler handler)
{
    NotificationSettings settings;
    {
        QMutexLocker lock(&m_recordMutex);
        settings.authorizationStatus = m_status;
    }
    handler(settings);
}

void RecordingNotificationCenter::addNotificationRequest(const NotificationRequest &request, AddHandler completion)
{
    {
        QMutexLocker lock(&m_recordMutex);
        m_added.append(request);
    }
    if (completion)
        completion(std::nullopt);
}

void RecordingNotificationCenter::setGrantsAuthorization(bool grants)
{
    QMutexLocker lock(&m_recordMutex);
    // Takes effect at the next requestAuthorization; the current status stays as it is.
    m_grants = grants;
}

void RecordingNotificationCenter::setAuthorizationStatus(NotificationAuthorizationStatus status)
{
    QMutexLocker lock(&m_recordMutex);
    m_status = status;
}

QList<NotificationAuthorizationOptions> RecordingNotificationCenter::authorizationRequests() const
{
    QMutexLocker lock(&m_recordMutex);
    return m_authorizationRequests;
}

QList<NotificationRequest> RecordingNotificationCenter::addedRequests() const
{
    QMutexLocker lock(&m_recordMutex);
    return m_added;
}

void RecordingNotificationCenter::clear()
{
    // Grant flag and status are kept, while respond no longer finds earlier requests.
    QMutexLocker lock(&m_recordMutex);
    m_authorizationRequests.clear();
    m_added.clear();
}

bool RecordingNotificationCenter::respond(const QString &identifier, const QString &actionIdentifier)
{
    std::optional<NotificationRequest> found;
    {
        QMutexLocker lock(&m_recordMutex);
        // Runs to the end so that the latest match wins: after adding "a", "b", "a" it is the
        // second "a" that is answered.
        for (const auto &request : std::as_const(m_added)) {
            if (request.identifier == identifier)
                found = request;
        }
    }
    if (!found)
        return false;
    deliverResponse(NotificationResponse{DeliveredNotification{QDateTime::currentDateTime(), *found}, actionIdentifier});
    // Says that the request was found, even when no delegate is set to hear the response.
    return true;
}
