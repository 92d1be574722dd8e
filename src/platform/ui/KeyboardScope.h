#pragma once

class QAbstractButton;
class QWidget;

// What lies over the screens of a window while it is open (an alert, a sheet, a panel, a
// veil) owns that window's keyboard: it takes the focus when it shows, and the focus stays
// in it (Tab wraps round inside it, and a widget behind that asks for the focus does not
// get it), so no key reaches a control behind it. A key that finds the focus behind all
// the same is handed to the owner. Of several open at once, the one on top owns the
// keyboard; when it goes, the focus goes back to where it was before it showed, if that
// is still on screen and not behind another owner.
namespace KeyboardScope {
// `owner` owns the keyboard of its window whenever it shows, from now on.
void ownWhileShown(QWidget *owner);
// Return and Enter press `button` when it has the focus, as Space does (a tool button
// or a push button outside a dialog answers only Space).
void pressOnReturn(QAbstractButton *button);
// Escape anywhere in `owner` presses `cancel` (its "Cerrar"), as Escape answers an alert
// with its cancel button; while `cancel` is hidden or disabled, Escape does nothing.
void pressOnEscape(QWidget *owner, QAbstractButton *cancel);
}
