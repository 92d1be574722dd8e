#pragma once

#include "platform/usernotifications/UserNotificationCenter.h"

#include <QList>

// A notification centre for tests: remembers what the app asked of it, answers
// at once on the calling thread with the status the test chose, and lets the test
// play the user's tap on a notification it was given.
class RecordingNotificationCenter : public UserNotificationCenter {
    Q_OBJECT
public:
    explicit RecordingNotificationCenter(QObject *parent = nullptr);

    void requestAuthorization(NotificationAuthorizationOptions options, AuthorizationHandler handler) override;
    void getNotificationSettings(SettingsHandler handler) override;
    void addNotificationRequest(const NotificationRequest &request, AddHandler completion = {}) override;

    // What requestAuthorization grants (authorised by default) and the status
    // after it; before any request the status is not determined unless set here.
    void setGrantsAuthorization(bool grants);
    void setAuthorizationStatus(NotificationAuthorizationStatus status);

    QList<NotificationAuthorizationOptions> authorizationRequests() const;
    // Every request added, in order, whatever the status.
    QList<NotificationRequest> addedRequests() const;
    void clear();

    // Plays the user acting on the added request `identifier`; false when no such
    // request was added.
    bool respond(const QString &identifier,
                 const QString &actionIdentifier = NotificationResponse::defaultActionIdentifier);

private:
    mutable QMutex m_recordMutex;
    bool m_grants = true;
    NotificationAuthorizationStatus m_status = NotificationAuthorizationStatus::notDetermined;
    QList<NotificationAuthorizationOptions> m_authorizationRequests;
    QList<NotificationRequest> m_added;
};
