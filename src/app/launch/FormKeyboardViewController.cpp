/*
 * Keeps the text input being edited clear of the on-screen keyboard. Application focus changes
 * pass through focusChanged to the text-field and text-view handlers, which record the input in
 * activeTextInput. The keyboard handlers, registered between viewDidAppear and viewDidDisappear,
 * read it back when the keyboard shows. usesScrollMode then decides between a bottom inset with
 * scrolling and an animated move of the whole screen, and the hide handler takes the same branch
 * to undo it.
 */
#include "app/launch/FormKeyboardViewController.h"

#include "platform/ui/KeyboardNotifications.h"

#include <QApplication>
#include <QEasingCurve>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QTextEdit>

namespace {
bool isTextView(const QWidget *widget)
{
    return qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget);
}

bool isTextInput(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || isTextView(widget);
}
}

FormKeyboardViewController::FormKeyboardViewController(QWidget *parent)
    : ViewController(parent)
{
    // A widget has no editing delegate: the focus moving in and out of this screen's
    // inputs stands for the begin- and end-editing calls.
    connect(qApp, &QApplication::focusChanged, this, &FormKeyboardViewController::focusChanged);
}

FormKeyboardViewController::~FormKeyboardViewController()
{
    // The observer lambdas hold a bare this, so none may stay registered once the screen is gone.
    NotificationCenter::shared().removeObserver(m_showToken);
    NotificationCenter::shared().removeObserver(m_hideToken);
}

void FormKeyboardViewController::viewDidAppear()
{
    ViewController::viewDidAppear();
    NotificationCenter &center = NotificationCenter::shared();
    // Dropping the old tokens first keeps one observer of each kind if the screen appears twice
    // without disappearing in between.
    center.removeObserver(m_showToken);
    center.removeObserver(m_hideToken);
    m_showToken = center.addObserver(KeyboardNotifications::didShow, this,
                                     [this](const Notification &note) { keyboardWillShowWithNotification(note); });
    m_hideToken = center.addObserver(KeyboardNotifications::didHide, this,
                                     [this](const Notification &note) { keyboardWillHideWithNotification(note); });
}

void FormKeyboardViewController::viewDidDisappear()
{
    ViewController::viewDidDisappear();
    NotificationCenter::shared().removeObserver(m_hideToken);
    NotificationCenter::shared().removeObserver(m_showToken);
    m_hideToken = 0;
    m_showToken = 0;
}

void FormKeyboardViewController::keyboardWillShowWithNotification(const Notification &notification)
{
    const std::optional<QRect> keyboardFrame = KeyboardNotifications::frameEnd(notification);
    if (!keyboardFrame)
        return;
    const int keyboardHeight = keyboardFrame->height();

    if (usesScrollMode()) {
        // The inset is set before the input is looked at, so the form gets its extra room even
        // when no input is active.
        setContentInset(QMargins(0, 0, 0, keyboardHeight));
        QRect visibleArea = geometry();
        visibleArea.setHeight(visibleArea.height() - keyboardHeight);
        QWidget *input = activeTextInput;
        if (!input || !isTextInput(input) || !input->parentWidget())
            return;
        QWidget *window = this->window();
        const QPoint origin = input->parentWidget()->mapTo(window, input->pos());
        if (!visibleArea.contains(origin)) {
            QWidget *content = scrollView->widget();
            if (content && content->isAncestorOf(input)) {
                // The point is the input's centre and the margins are half its size, so the whole
                // input is brought in. One of 200 by 40 at (10, 600) gives the point (110, 620)
                // with margins 100 and 20.
                const QPoint inContent = input->mapTo(content, QPoint(0, 0));
                scrollView->ensureVisible(inContent.x() + input->width() / 2, inContent.y() + input->height() / 2,
                                          input->width() / 2, input->height() / 2);
            }
        }
        return;
    }

    QWidget *input = activeTextInput;
    if (!input || !isTextInput(input) || !input->parentWidget())
        return;
    // The field where it is in the screen, and the keyboard where it lies over the
    // screen's resting place: both in the screen's own coordinates.
    const QRect field(input->mapTo(this, QPoint(0, 0)), input->size());
    QRect keyboard = *keyboardFrame;
    // Measured from the resting place, not from where an earlier lift has left the screen. With
    // the screen already at -160, the current position would put a keyboard top of 500 at 660, a
    // field at 600 to 640 would seem free, and the screen would drop back over it.
    const QPoint screenOrigin = parentWidget() ? parentWidget()->mapToGlobal(QPoint(pos().x(), restingY()))
                                               : mapToGlobal(QPoint(0, 0));
    keyboard.translate(-screenOrigin);
    if (!keyboard.contains(field) && !keyboard.intersects(field)) {
        moveViewTo(restingY(), 100, false);
        return;
    }
    // The room below the field is taken off the keyboard's height, and 20 is left as a gap. With a
    // screen 800 high, a field at y 600 of height 40 and a keyboard of 300, the lift is 300 - 160
    // + 20 = 160: the field's bottom goes from 640 to 480, above the keyboard's top at 500.
    const int lift = keyboardHeight - (height() - field.y() - input->height()) + 20;
    moveViewTo(restingY() - lift, 500, true);
}

void FormKeyboardViewController::keyboardWillHideWithNotification(const Notification &)
{
    if (usesScrollMode()) {
        setContentInset(QMargins());
        return;
    }
    moveViewTo(restingY(), 100, false);
}

bool FormKeyboardViewController::textFieldShouldBeginEditing(QLineEdit *field)
{
    activeTextInput = field;
    return true;
}

void FormKeyboardViewController::textFieldDidBeginEditing(QLineEdit *field)
{
    activeTextInput = field;
}

void FormKeyboardViewController::textFieldDidEndEditing(QLineEdit *)
{
}

bool FormKeyboardViewController::textViewShouldBeginEditing(QWidget *textView)
{
    activeTextInput = textView;
    return true;
}

void FormKeyboardViewController::textViewDidBeginEditing(QWidget *textView)
{
    activeTextInput = textView;
}

void FormKeyboardViewController::textViewDidEndEditing(QWidget *)
{
    activeTextInput = nullptr;
}

void FormKeyboardViewController::focusChanged(QWidget *old, QWidget *now)
{
    // The signal covers the whole application, hence the ancestor tests. The old input is told
    // first: between two text views the end handler clears activeTextInput, and in the other order
    // it would wipe out the new one.
    if (old && isAncestorOf(old)) {
        if (auto *field = qobject_cast<QLineEdit *>(old))
            textFieldDidEndEditing(field);
        else if (isTextView(old))
            textViewDidEndEditing(old);
    }
    if (now && isAncestorOf(now)) {
        if (auto *field = qobject_cast<QLineEdit *>(now)) {
            if (textFieldShouldBeginEditing(field))
                textFieldDidBeginEditing(field);
        } else if (isTextView(now)) {
            if (textViewShouldBeginEditing(now))
                textViewDidBeginEditing(now);
        }
    }
}

// The form's own margins are read only while no inset is in force, so insets replace each other
// instead of adding up. With a bottom margin of 12, a keyboard of 300 gives 312, and a change to
// 340 gives 352. A null inset puts the 12 back.
void FormKeyboardViewController::setContentInset(const QMargins &inset)
{
    if (!scrollView)
        return;
    QWidget *content = scrollView->widget();
    if (content) {
        // The inset is room below the form, added to the margins it was built with.
        if (m_contentInset.isNull())
            m_scrollContentMargins = content->contentsMargins();
        content->setContentsMargins(m_scrollContentMargins + inset);
    }
    m_contentInset = inset;
}

void FormKeyboardViewController::moveViewTo(int y, int durationMs, bool easeOut)
{
    // Two animations on pos would fight over it, so the running one is stopped. DeleteWhenStopped
    // then disposes of it, and the QPointer goes null by itself when that happens.
    if (m_moveAnimation)
        m_moveAnimation->stop();
    auto *animation = new QPropertyAnimation(this, "pos", this);
    animation->setDuration(durationMs);
    // Starting from the present position lets an interrupted move carry on without a jump.
    animation->setStartValue(pos());
    animation->setEndValue(QPoint(pos().x(), y));
    animation->setEasingCurve(easeOut ? QEasingCurve::OutCubic : QEasingCurve::Linear);
    m_moveAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
