#pragma once

#include "platform/ui/Alert.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

// The tap of a button of an alert made by AlertPresenter::showAlert.
struct AlertTap {
    int buttonIndex = -1;
    QString title;
    QStringList texts;
};

// Shows alerts over a screen. The real one is WidgetAlertPresenter; tests install a
// RecordingAlertPresenter with installShared and read what the screens showed.
class AlertPresenter {
public:
    // The indices AlertPresenter::showAlert gives its buttons: the cancel button first,
    // then the destructive one, then the others in their order. An index is taken even
    // when its button is absent, so the numbers never shift.
    static constexpr int cancelButtonIndex = 0;
    static constexpr int destructiveButtonIndex = 1;
    static constexpr int firstOtherButtonIndex = 2;
    using TapHandler = std::function<void(const AlertTap &)>;

    virtual ~AlertPresenter() = default;

    // Shows `alert` over `screen` (may be null: the alert then stands alone) without
    // blocking; the button handlers run later, on the main thread.
    virtual void present(QWidget *screen, const Alert &alert) = 0;

    // The common alert: title, message, a cancel button, an optional destructive
    // button, other buttons, and one tap handler told which index was tapped. A null
    // cancel title leaves the cancel button out.
    void showAlert(QWidget *screen, const QString &title, const QString &message, const QString &cancelTitle,
                   const std::optional<QString> &destructiveTitle = std::nullopt,
                   const QStringList &otherTitles = {}, TapHandler tap = {});

    // The process-wide presenter (a WidgetAlertPresenter unless a test installed another).
    static AlertPresenter &shared();
    // Installs `presenter` as the shared one (null puts the real one back).
    static void installShared(std::shared_ptr<AlertPresenter> presenter);
};
