#pragma once

// The local notifications that tell the user about brochure drafts waiting for the
// cloud and reaching it, and the one category with its "Ver pedido" button.

#include "platform/usernotifications/UserNotificationTypes.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class UserNotificationCenter;

namespace BrochureSyncNotifications {

inline const QString orderBrochureResponseCategory = QStringLiteral("orderBrochureResponse");
inline const QString showActionIdentifier = QStringLiteral("show");
inline const QString showActionTitle = QStringLiteral("Ver pedido");
inline const QString orderIdKey = QStringLiteral("orderId");
inline const QString orderNameKey = QStringLiteral("orderName");

// The category registered before a synced notification of the uploader is posted.
NotificationCategory orderBrochureCategory();

// Title, body and user info in the order given; the default sound, a fresh UUID as
// identifier (no notification replaces an earlier one) and a one-second trigger.
NotificationRequest makeLocalNotificationRequest(const QString &title, const QString &body,
                                                 const QVariantMap &userInfo,
                                                 const std::optional<QString> &categoryIdentifier = std::nullopt);

// "Borrador Encolado": the draft waits for a connection.
NotificationRequest makeQueuedNotification(const std::optional<QString> &fileName);
// "Pedido guardado" with "orderId" and, when the draft has a name, "orderName".
NotificationRequest makeSyncedNotification(const std::optional<QString> &fileName, qint64 orderId,
                                           const std::optional<QString> &categoryIdentifier = std::nullopt);

// Adds the request only when the settings say the user allowed notifications; any
// other status drops it without a word.
void addNotificationIfAuthorized(const NotificationSettings &settings, UserNotificationCenter &center,
                                 const NotificationRequest &request,
                                 std::function<void(const std::optional<QString> &error)> completion = {});

// Asks the centre for its settings and adds the request when allowed. `handedOver`
// (optional) runs once the centre has taken the request or it was dropped, on the
// centre's thread.
void post(UserNotificationCenter &center, const NotificationRequest &request, std::function<void()> handedOver = {});

// The user info of a synced notification names an order the lists can show: an
// integer "orderId" (a text of digits does not count).
bool carriesOrderIdentifier(const QVariantMap &userInfo);

} // namespace BrochureSyncNotifications
