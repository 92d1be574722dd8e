/*
 * Keeps the edited input clear of the on-screen keyboard while the form is on show. Appearing
 * connects the input method's signals and the application's focus changes, and disappearing drops
 * them. Focus changes go through the should, did-begin and did-end hooks, which keep
 * activeTextInput up to date; the keyboard handlers then read it to decide what to scroll to or
 * how far to lift. A scroll area that is set and enabled gets extra bottom margin, otherwise the
 * whole screen moves.
 */
#include "app/shared/FormKeyboardViewController.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>

FormKeyboardViewController::FormKeyboardViewController(QWidget *parent) : ViewController(parent) {}

// Each appearance needs its matching disappearance: a second run would overwrite the stored
// connections, and the earlier ones could no longer be dropped through them.
void FormKeyboardViewController::viewDidAppear()
{
    ViewController::viewDidAppear();
    QInputMethod *inputMethod = QGuiApplication::inputMethod();
    // Both signals run the same check, so their order does not matter. The keyboard counts as up
    // only when it is visible and has a non-empty rectangle; anything else is handled as hidden.
    const auto keyboardChanged = [this, inputMethod] {
        if (inputMethod->isVisible() && !inputMethod->keyboardRectangle().isEmpty())
            keyboardWillShowWithNotification(inputMethod->keyboardRectangle().toRect());
        else
            keyboardWillHideWithNotification();
    };
    m_keyboardConnection = connect(inputMethod, &QInputMethod::keyboardRectangleChanged, this, keyboardChanged);
    m_visibleConnection = connect(inputMethod, &QInputMethod::visibleChanged, this, keyboardChanged);
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        m_focusConnection = connect(app, &QApplication::focusChanged, this, &FormKeyboardViewController::focusChanged);
}

void FormKeyboardViewController::viewDidDisappear()
{
    ViewController::viewDidDisappear();
    disconnect(m_visibleConnection);
    disconnect(m_keyboardConnection);
    disconnect(m_focusConnection);
}

// The input losing focus is finished before the new one begins. This order matters because ending
// a text view clears activeTextInput, which would otherwise wipe out the input just recorded.
// Widgets outside this screen are ignored on either side.
void FormKeyboardViewController::focusChanged(QWidget *old, QWidget *now)
{
    if (old && isAncestorOf(old)) {
        if (auto *field = qobject_cast<QLineEdit *>(old))
            textFieldDidEndEditing(field);
        else if (auto *view = qobject_cast<QPlainTextEdit *>(old))
            textViewDidEndEditing(view);
    }
    if (now && isAncestorOf(now)) {
        if (auto *field = qobject_cast<QLineEdit *>(now)) {
            if (textFieldShouldBeginEditing(field))
                textFieldDidBeginEditing(field);
        } else if (auto *view = qobject_cast<QPlainTextEdit *>(now)) {
            if (textViewShouldBeginEditing(view))
                textViewDidBeginEditing(view);
        }
    }
}

// The QPointer turns null if the scroll area is destroyed, and the form then falls back to moving
// the screen.
bool FormKeyboardViewController::scrollMode() const
{
    return scrollView && useScrollView;
}

void FormKeyboardViewController::keyboardWillShowWithNotification(const QRect &keyboardFrame)
{
    const int keyboardHeight = keyboardFrame.height();
    if (scrollMode()) {
        m_keyboardInset = keyboardHeight;
        if (QWidget *content = scrollView->widget()) {
            QMargins margins = content->contentsMargins();
            // The form's own bottom margin is remembered once, with -1 meaning not yet known.
            // Later sizes are added to that value and not to the current margin: with a margin of
            // 10, a keyboard of 300 gives 310, and a change to 250 gives 260, not 560.
            if (m_scrollBottomMargin < 0)
                m_scrollBottomMargin = margins.bottom();
            margins.setBottom(m_scrollBottomMargin + keyboardHeight);
            content->setContentsMargins(margins);
        }
        if (activeTextInput && scrollView->isAncestorOf(activeTextInput))
            scrollView->ensureWidgetVisible(activeTextInput);
        return;
    }
    if (!activeTextInput || !activeTextInput->parentWidget())
        return;
    // Move mode: lift the screen so the input's bottom sits 20 points above the keyboard.
    const QRect field(activeTextInput->mapTo(this, QPoint(0, 0)), activeTextInput->size());
    const QRect keyboard(mapFromGlobal(keyboardFrame.topLeft()), keyboardFrame.size());
    if (!keyboard.intersects(field) && !keyboard.contains(field)) {
        move(x(), 0);
        return;
    }
    // The bracket is the space below the input. On a screen 800 high, an input at y 600 and 40
    // high has 160 below it; a keyboard of 300 flush with the bottom edge gives 300 - 160 + 20 =
    // 160, so the input's bottom rises from 640 to 480, with the keyboard's top at 500.
    const int lift = keyboardHeight - (height() - field.y() - field.height()) + 20;
    move(x(), -lift);
}

void FormKeyboardViewController::keyboardWillHideWithNotification()
{
    if (scrollMode()) {
        m_keyboardInset = 0;
        // Hiding can be reported before the keyboard was ever shown; the margin is then still -1
        // and there is nothing to put back.
        if (QWidget *content = scrollView->widget(); content && m_scrollBottomMargin >= 0) {
            QMargins margins = content->contentsMargins();
            margins.setBottom(m_scrollBottomMargin);
            content->setContentsMargins(margins);
        }
        return;
    }
    if (pos().y() != 0)
        move(x(), 0);
}

void FormKeyboardViewController::textFieldDidBeginEditing(QLineEdit *field)
{
    activeTextInput = field;
}

void FormKeyboardViewController::textFieldDidEndEditing(QLineEdit *) {}

// The input is recorded here already, before the did-begin hook. Focus has moved by the time this
// is asked, so an override that returns false only skips textFieldDidBeginEditing and does not
// refuse the focus.
bool FormKeyboardViewController::textFieldShouldBeginEditing(QLineEdit *field)
{
    activeTextInput = field;
    return true;
}

void FormKeyboardViewController::textViewDidBeginEditing(QPlainTextEdit *view)
{
    activeTextInput = view;
}

void FormKeyboardViewController::textViewDidEndEditing(QPlainTextEdit *)
{
    activeTextInput = nullptr;
}

bool FormKeyboardViewController::textViewShouldBeginEditing(QPlainTextEdit *view)
{
    activeTextInput = view;
    return true;
}
