/*
 * Turns visibility changes of Qt's input method into notifications on the shared center, each
 * carrying the keyboard's rectangle in global coordinates. The bridge listens to visibleChanged,
 * works out the rectangle and hands it to one of the two posting functions; frameEnd reads it back
 * out of a received notification.
 */
#include "platform/ui/KeyboardNotifications.h"

#include "platform/foundation/NotificationCenter.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QWindow>

namespace {
QRect globalKeyboardRectangle()
{
    const QInputMethod *input = QGuiApplication::inputMethod();
    QRectF rect = input->keyboardRectangle();
    // The input method gives the rectangle in the focus window's coordinates.
    if (const QWindow *window = QGuiApplication::focusWindow())
        rect.translate(window->mapToGlobal(QPoint(0, 0)));
    return rect.toRect();
}
}

void KeyboardNotifications::postDidShow(const QRect &frame)
{
    NotificationCenter::shared().post(didShow, QVariantMap{{frameEndKey, frame}});
}

void KeyboardNotifications::postDidHide(const QRect &frame)
{
    NotificationCenter::shared().post(didHide, QVariantMap{{frameEndKey, frame}});
}

std::optional<QRect> KeyboardNotifications::frameEnd(const Notification &notification)
{
    const QVariant value = notification.userInfo.value(frameEndKey);
    // The type is checked first because toRect() on a missing value would give a null rectangle
    // that looks like a real, empty frame.
    if (value.typeId() != QMetaType::QRect)
        return std::nullopt;
    return value.toRect();
}

void KeyboardNotifications::installInputMethodBridge()
{
    static bool installed = false;
    // Without an application object the flag stays unset, so a later call can still install the
    // bridge.
    if (installed || !qGuiApp)
        return;
    installed = true;
    QInputMethod *input = QGuiApplication::inputMethod();
    QObject::connect(input, &QInputMethod::visibleChanged, input, [input] {
        if (input->isVisible())
            postDidShow(globalKeyboardRectangle());
        else
            postDidHide(globalKeyboardRectangle());
    });
}
