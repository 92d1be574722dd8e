#pragma once

// The names through which screens and managers that do not hold each other tell each
// other about events, all on NotificationCenter::shared(). Observers run on the posting
// thread ("UpdatingResourcesDidEnd" comes from a background queue), so an observer
// that touches widgets registers with addObserverOnMainThread.

#include <QString>

#include <optional>
#include <utility>

struct Notification;

namespace AppNotification {

// The app was opened with a URL; AppSingleton now holds its "login" and "token".
inline const QString URLSchemeOpened = QStringLiteral("URLSchemeOpened");
// The next pending brochure order may be uploaded.
inline const QString UploadOrder = QStringLiteral("UploadOrder");
// The upload of pending orders advanced; the object is the pair (done, total).
inline const QString UploadingOrderChangedProgress = QStringLiteral("UploadingOrderChangedProgress");
// The resource refresh (its last step, the fonts) has finished.
inline const QString UpdatingResourcesDidEnd = QStringLiteral("UpdatingResourcesDidEnd");
// User information, catalogue, images and fonts must be fetched again.
inline const QString NeedToUpdateResources = QStringLiteral("NeedToUpdateResources");
// Show or hide the blocking veil over the brochure screens; user info "show" (Boolean).
inline const QString VisibilityVeilView = QStringLiteral("VisibilityVeilView");
inline const QString VisibilityVeilViewShowKey = QStringLiteral("show");
inline const QString ShowPreferredBrandsBanner = QStringLiteral("ShowPreferredBrandsBanner");
inline const QString PreferredBrandsBannerClosed = QStringLiteral("PreferredBrandsBannerClosed");
// The lists of saved and sent orders must be reloaded.
inline const QString ReloadOrders = QStringLiteral("ReloadOrders");

// Posts "UploadingOrderChangedProgress" with the object (done, total).
void postUploadingOrderChangedProgress(int done, int total);
// The (done, total) pair of an "UploadingOrderChangedProgress" notification.
std::optional<std::pair<int, int>> uploadingOrderProgress(const Notification &notification);

// Posts "VisibilityVeilView" with "show" = `show`.
void postVisibilityVeilView(bool show);
// The "show" value of a "VisibilityVeilView" notification; none when it carries none.
std::optional<bool> veilShouldShow(const Notification &notification);

} // namespace AppNotification
