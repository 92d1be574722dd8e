#pragma once

#include <QRect>
#include <QString>

#include <optional>

struct Notification;

// The on-screen keyboard's comings and goings as notifications on
// NotificationCenter::shared(), in the shape form screens expect: posted after the
// keyboard has finished appearing ("did show") or disappearing ("did hide"), with the
// keyboard's final frame in global (screen) coordinates under frameEndKey.
namespace KeyboardNotifications {
inline const QString didShow = QStringLiteral("UIKeyboardDidShowNotification");
inline const QString didHide = QStringLiteral("UIKeyboardDidHideNotification");
inline const QString frameEndKey = QStringLiteral("UIKeyboardFrameEndUserInfoKey");

void postDidShow(const QRect &frameEnd);
void postDidHide(const QRect &frameEnd);
// The frame a notification carries; nothing when it has none.
std::optional<QRect> frameEnd(const Notification &notification);

// Posts the two notifications whenever the platform's input method shows or hides a
// virtual keyboard. Installed once by the app; idempotent.
void installInputMethodBridge();
}
