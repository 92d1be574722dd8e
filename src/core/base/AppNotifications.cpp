/*
 * Pairs each posting function with a reader that unpacks the same payload, so posters and
 * observers need not agree on QVariant details themselves.
 */
#include "core/base/AppNotifications.h"

#include "platform/foundation/NotificationCenter.h"

#include <QVariant>

namespace AppNotification {

void postUploadingOrderChangedProgress(int done, int total)
{
    NotificationCenter::shared().postWithObject(UploadingOrderChangedProgress,
                                                QVariant::fromValue(std::pair<int, int>(done, total)));
}

std::optional<std::pair<int, int>> uploadingOrderProgress(const Notification &notification)
{
    // The exact type is checked first because value() on another type would give a default pair,
    // (0, 0), that looks like real progress.
    if (notification.name != UploadingOrderChangedProgress
        || notification.object.metaType() != QMetaType::fromType<std::pair<int, int>>())
        return std::nullopt;
    return notification.object.value<std::pair<int, int>>();
}

void postVisibilityVeilView(bool show)
{
    NotificationCenter::shared().post(VisibilityVeilView, {{VisibilityVeilViewShowKey, show}});
}

std::optional<bool> veilShouldShow(const Notification &notification)
{
    const QVariant value = notification.userInfo.value(VisibilityVeilViewShowKey);
    // Without the type check a missing value would turn into false through toBool() and read as a
    // request to hide the veil.
    if (notification.name != VisibilityVeilView || value.metaType() != QMetaType::fromType<bool>())
        return std::nullopt;
    return value.toBool();
}

} // namespace AppNotification
