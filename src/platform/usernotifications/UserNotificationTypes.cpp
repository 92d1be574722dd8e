#include "platform/usernotifications/UserNotificationTypes.h"

// "default" is also the action key that freedesktop notification servers send
// when the notification itself is clicked.
const QString NotificationResponse::defaultActionIdentifier = QStringLiteral("default");
const QString NotificationResponse::dismissActionIdentifier = QStringLiteral("dismiss");
