#pragma once

#include "platform/ui/AlertPresenter.h"

// Shows alerts as sheets inside the screen's window (dimming it, always above it) that
// never block the caller (no nested event loop): the sheet opens, and the tapped
// button's handler runs after it has closed. Return presses the preferred button (the
// first plain one, else the cancel one). Buttons are named "alertButton<index>" and
// text fields "alertTextField<index>". Escape counts as the cancel button; without one
// it is ignored. Without a screen the alert is a dialog window of its own.
class WidgetAlertPresenter : public AlertPresenter {
public:
    void present(QWidget *screen, const Alert &alert) override;
};
