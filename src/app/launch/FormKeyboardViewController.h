#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ViewController.h"

#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QScrollArea>

class QLineEdit;
class QPropertyAnimation;

// The base of every form screen: keeps the field being edited visible above the
// on-screen keyboard, either by giving the form's scroll area a bottom inset of the
// keyboard's height and scrolling the field into view, or, for forms without a scroll
// area (or with useScrollView off), by moving the whole screen up. It follows which
// text input of the screen is being edited, as a text-field and text-view delegate
// would be told.
//
// The keyboard is heard through KeyboardNotifications only while the screen is shown.
class FormKeyboardViewController : public ViewController {
    Q_OBJECT
public:
    explicit FormKeyboardViewController(QWidget *parent = nullptr);
    ~FormKeyboardViewController() override;

    // The form's scroll area, when the screen has one (connect it while building).
    QPointer<QScrollArea> scrollView;
    bool useScrollView = true;
    // The text field (QLineEdit) or text view (QTextEdit, QPlainTextEdit) being edited.
    QPointer<QWidget> activeTextInput;

    // The bottom inset the scroll area has now (the keyboard's height while it shows).
    QMargins contentInset() const { return m_contentInset; }
    // Where the screen rests when no keyboard moves it, in its parent's coordinates.
    int restingY() const { return 0; }

    // The keyboard handlers (run after the keyboard has finished appearing or going).
    virtual void keyboardWillShowWithNotification(const Notification &notification);
    virtual void keyboardWillHideWithNotification(const Notification &notification);

    // Told by the screen's focus changes; subclasses may override them to pick the
    // input themselves or switch useScrollView per field.
    virtual bool textFieldShouldBeginEditing(QLineEdit *field);
    virtual void textFieldDidBeginEditing(QLineEdit *field);
    virtual void textFieldDidEndEditing(QLineEdit *field);
    virtual bool textViewShouldBeginEditing(QWidget *textView);
    virtual void textViewDidBeginEditing(QWidget *textView);
    virtual void textViewDidEndEditing(QWidget *textView);

    // True when the keyboard is handled by the scroll area's insets.
    bool usesScrollMode() const { return scrollView && useScrollView; }

protected:
    void viewDidAppear() override;
    void viewDidDisappear() override;

private:
    void focusChanged(QWidget *old, QWidget *now);
    void setContentInset(const QMargins &inset);
    void moveViewTo(int y, int durationMs, bool easeOut);

    NotificationCenter::Token m_showToken = 0;
    NotificationCenter::Token m_hideToken = 0;
    QMargins m_contentInset;
    QMargins m_scrollContentMargins;
    QPointer<QPropertyAnimation> m_moveAnimation;
};

// The base of the screens that want a light status bar. The desktop has no status
// bar, so the preference is only kept for the screens that ask for it.
class BaseViewController : public ViewController {
    Q_OBJECT
public:
    enum class StatusBarStyle { defaultStyle, lightContent };

    explicit BaseViewController(QWidget *parent = nullptr) : ViewController(parent) {}
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::lightContent; }
};
