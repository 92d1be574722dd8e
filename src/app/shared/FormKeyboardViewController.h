#pragma once

#include "platform/ui/ViewController.h"

#include <QMetaObject>
#include <QPointer>
#include <QRect>

class QLineEdit;
class QPlainTextEdit;
#include <QScrollArea>

// The base of the form screens: remembers which text input is being edited and keeps
// it visible above an on-screen keyboard, either by growing the bottom of the form's
// scroll area and scrolling the input into view, or, without a scroll area, by moving
// the whole screen up. The keyboard is the platform input method's panel.
class FormKeyboardViewController : public ViewController {
    Q_OBJECT
public:
    explicit FormKeyboardViewController(QWidget *parent = nullptr);

    QPointer<QScrollArea> scrollView;
    bool useScrollView = true;
    // The text field or text view being edited.
    QPointer<QWidget> activeTextInput;

    // The keyboard has come up (its frame in global coordinates) or gone.
    virtual void keyboardWillShowWithNotification(const QRect &keyboardFrame);
    virtual void keyboardWillHideWithNotification();
    virtual void textFieldDidBeginEditing(QLineEdit *field);
    virtual void textFieldDidEndEditing(QLineEdit *field);
    virtual bool textFieldShouldBeginEditing(QLineEdit *field);
    virtual void textViewDidBeginEditing(QPlainTextEdit *view);
    virtual void textViewDidEndEditing(QPlainTextEdit *view);
    virtual bool textViewShouldBeginEditing(QPlainTextEdit *view);

    // The room kept under the form while the keyboard is up.
    int keyboardInset() const { return m_keyboardInset; }

protected:
    void viewDidAppear() override;
    void viewDidDisappear() override;

private:
    void focusChanged(QWidget *old, QWidget *now);
    bool scrollMode() const;

    QMetaObject::Connection m_keyboardConnection;
    QMetaObject::Connection m_visibleConnection;
    QMetaObject::Connection m_focusConnection;
    int m_keyboardInset = 0;
    int m_scrollBottomMargin = -1;
};
