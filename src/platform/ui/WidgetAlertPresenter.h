#pragma once

#include "platform/ui/AlertPresenter.h"

// Shows alerts as window-modal dialogs that never block the caller (no nested event
// loop): the dialog opens, and the tapped button's handler runs after it has closed.
// Buttons are named "alertButton<index>" and text fields "alertTextField<index>".
// Escape or closing the dialog counts as the cancel button; without one it is ignored.
class WidgetAlertPresenter : public AlertPresenter {
public:
    void present(QWidget *screen, const Alert &alert) override;
};
