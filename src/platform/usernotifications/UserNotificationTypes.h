#pragma once

#include <QDateTime>
#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The values the app's local notifications are made of, in the shape the app's
// code expects of a mobile notification centre. Raw values of the option sets and
// of the authorisation status are those the app's code names.

enum class NotificationAuthorizationStatus {
    notDetermined = 0,
    denied = 1,
    authorized = 2,
    provisional = 3,
    ephemeral = 4,
};

enum class NotificationAuthorizationOption { badge = 1, sound = 2, alert = 4 };
Q_DECLARE_FLAGS(NotificationAuthorizationOptions, NotificationAuthorizationOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(NotificationAuthorizationOptions)

// What a notification may do while the app is in front (raw value 7: all three).
enum class NotificationPresentationOption { badge = 1, sound = 2, alert = 4 };
Q_DECLARE_FLAGS(NotificationPresentationOptions, NotificationPresentationOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(NotificationPresentationOptions)

enum class NotificationActionOption { authenticationRequired = 1, destructive = 2, foreground = 4 };
Q_DECLARE_FLAGS(NotificationActionOptions, NotificationActionOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(NotificationActionOptions)

// customDismissAction: the delegate also hears of the user closing the notification.
enum class NotificationCategoryOption { customDismissAction = 1 };
Q_DECLARE_FLAGS(NotificationCategoryOptions, NotificationCategoryOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(NotificationCategoryOptions)

struct NotificationContent {
    QString title;
    QString body;
    QVariantMap userInfo;
    // The platform's default sound; false means silent.
    bool defaultSound = false;
    // Empty: no category, so no action buttons.
    QString categoryIdentifier;
    bool operator==(const NotificationContent &) const = default;
};

// Shows the notification once, this many seconds after it was added.
struct TimeIntervalNotificationTrigger {
    double timeInterval = 0;
    bool operator==(const TimeIntervalNotificationTrigger &) const = default;
};

struct NotificationRequest {
    // A request with the identifier of an earlier one replaces it.
    QString identifier;
    NotificationContent content;
    // Absent: shown at once.
    std::optional<TimeIntervalNotificationTrigger> trigger;
    bool operator==(const NotificationRequest &) const = default;
};

struct DeliveredNotification {
    QDateTime date;
    NotificationRequest request;
};

struct NotificationAction {
    QString identifier;
    QString title;
    NotificationActionOptions options;
    bool operator==(const NotificationAction &) const = default;
};

struct NotificationCategory {
    QString identifier;
    QList<NotificationAction> actions;
    QStringList intentIdentifiers;
    NotificationCategoryOptions options;
    bool operator==(const NotificationCategory &) const = default;
};

struct NotificationSettings {
    NotificationAuthorizationStatus authorizationStatus = NotificationAuthorizationStatus::notDetermined;
};

// The user acted on a notification: tapped it (defaultActionIdentifier), chose
// one of its category's actions (that action's identifier) or, for a category
// with customDismissAction, closed it (dismissActionIdentifier).
struct NotificationResponse {
    static const QString defaultActionIdentifier;
    static const QString dismissActionIdentifier;

    DeliveredNotification notification;
    QString actionIdentifier;
};
