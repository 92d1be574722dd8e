/*
 * Builds the local notifications about queued and synced orders and hands them to the notification
 * center if the user has authorized them. Both kinds are assembled by
 * makeLocalNotificationRequest(), which adds the identifier, sound and trigger. post() asks for
 * the settings first and goes on in their callback. A synced notification carries its order id in
 * the user info, where carriesOrderIdentifier() looks for it.
 */
#include "storage/BrochureSyncNotifications.h"

#include "platform/usernotifications/UserNotificationCenter.h"

#include <QUuid>

namespace BrochureSyncNotifications {

namespace {
// Only a missing name gets the placeholder; one that is present but empty is used as it is.
QString nameOrPlaceholder(const std::optional<QString> &fileName)
{
    return fileName ? *fileName : QStringLiteral("sin nombre");
}
}

NotificationCategory orderBrochureCategory()
{
    return NotificationCategory{orderBrochureResponseCategory,
                                {NotificationAction{showActionIdentifier, showActionTitle,
                                                    NotificationActionOption::foreground}},
                                {},
                                {}};
}

NotificationRequest makeLocalNotificationRequest(const QString &title, const QString &body,
                                                 const QVariantMap &userInfo,
                                                 const std::optional<QString> &categoryIdentifier)
{
    NotificationContent content;
    content.title = title;
    content.body = body;
    content.userInfo = userInfo;
    content.defaultSound = true;
    if (categoryIdentifier)
        content.categoryIdentifier = *categoryIdentifier;
    // A fresh UUID for each request keeps two notifications with the same text apart.
    return NotificationRequest{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), content,
                               TimeIntervalNotificationTrigger{1.0}};
}

NotificationRequest makeQueuedNotification(const std::optional<QString> &fileName)
{
    // The user info stays empty, so carriesOrderIdentifier() answers false for a queued order.
    return makeLocalNotificationRequest(QStringLiteral("Borrador Encolado"),
                                        QStringLiteral("Su pedido ") + nameOrPlaceholder(fileName)
                                            + QStringLiteral(" se sincronizará con la nube cuando tenga conexión a internet."),
                                        {});
}

NotificationRequest makeSyncedNotification(const std::optional<QString> &fileName, qint64 orderId,
                                           const std::optional<QString> &categoryIdentifier)
{
    QVariantMap userInfo{{orderIdKey, orderId}};
    // The key is left out when there is no name, so the placeholder shown in the text never passes
    // for a real one.
    if (fileName)
        userInfo.insert(orderNameKey, *fileName);
    return makeLocalNotificationRequest(QStringLiteral("Pedido guardado"),
                                        QStringLiteral("Su pedido ") + nameOrPlaceholder(fileName)
                                            + QStringLiteral(" se ha sincronizado."),
                                        userInfo, categoryIdentifier);
}

// Without authorization it returns and never runs `completion`; a caller that must hear back has
// to check the status itself, as post() does.
void addNotificationIfAuthorized(const NotificationSettings &settings, UserNotificationCenter &center,
                                 const NotificationRequest &request,
                                 std::function<void(const std::optional<QString> &)> completion)
{
    if (settings.authorizationStatus != NotificationAuthorizationStatus::authorized)
        return;
    center.addNotificationRequest(request, std::move(completion));
}

// Runs `handedOver`, if set, both when authorization is lacking and when the center has answered,
// whether or not that answer carries an error. `center` is captured by reference and must outlive
// the wait for the settings, while the request is copied.
void post(UserNotificationCenter &center, const NotificationRequest &request, std::function<void()> handedOver)
{
    center.getNotificationSettings([&center, request, handedOver = std::move(handedOver)](const NotificationSettings &settings) {
        if (settings.authorizationStatus != NotificationAuthorizationStatus::authorized) {
            if (handedOver)
                handedOver();
            return;
        }
        addNotificationIfAuthorized(settings, center, request, [handedOver](const std::optional<QString> &) {
            if (handedOver)
                handedOver();
        });
    });
}

// Goes by the stored type, not by what could be converted: a qint64 id passes, the text "42" does
// not, and a missing key gives an invalid variant and so false.
bool carriesOrderIdentifier(const QVariantMap &userInfo)
{
    const QVariant value = userInfo.value(orderIdKey);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace BrochureSyncNotifications
