/*
 * Checks how a form follows the input being edited and makes room for the on-screen keyboard. The
 * same small form is built in two ways: with a scroll area, where the content gets a larger bottom
 * margin, and without one, where the whole screen moves up. The keyboard is simulated by calling
 * the form's show and hide handlers with a rectangle.
 */
#include "app/shared/FormKeyboardViewController.h"
#include "app/shared/RoundedUITextField.h"
#include "app/shared/RoundedUITextView.h"

#include "platform/ui/AppWindow.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

namespace {
// A form with two fields in a scroll area, or laid out on the screen itself.
class Form : public FormKeyboardViewController {
    Q_OBJECT
public:
    explicit Form(bool withScrollArea)
    {
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        // `content` is the parent of the fields: the form itself, or the inner widget of the
        // scroll area. Setting scrollView in the second case is what puts the form in scroll mode.
        QWidget *content = this;
        if (withScrollArea) {
            auto *area = new QScrollArea(this);
            area->setWidgetResizable(true);
            content = new QWidget;
            area->setWidget(content);
            outer->addWidget(area);
            scrollView = area;
        }
        auto *fields = withScrollArea ? new QVBoxLayout(content) : outer;
        // The stretch pushes the fields to the bottom, where a keyboard would cover them.
        fields->addStretch(1);
        first = new RoundedUITextField(content);
        note = new RoundedUITextView(content);
        note->setFixedHeight(60);
        fields->addWidget(first);
        fields->addWidget(note);
    }
    RoundedUITextField *first = nullptr;
    RoundedUITextView *note = nullptr;
};
}

class FormKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void remembersTheInputBeingEdited()
    {
        AppWindow window;
        auto *form = new Form(true);
        window.setRootViewController(form);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        form->first->setFocus();
        QTRY_COMPARE_WITH_TIMEOUT(form->activeTextInput.data(), static_cast<QWidget *>(form->first), 2000);
        form->note->setFocus();
        QTRY_COMPARE_WITH_TIMEOUT(form->activeTextInput.data(), static_cast<QWidget *>(form->note), 2000);
        form->first->setFocus();
        // Leaving a text view forgets it before the field is taken.
        QTRY_COMPARE_WITH_TIMEOUT(form->activeTextInput.data(), static_cast<QWidget *>(form->first), 2000);
    }

    void scrollModeKeepsRoomForTheKeyboard()
    {
        AppWindow window;
        auto *form = new Form(true);
        window.setRootViewController(form);
        window.show();
        QWidget *content = form->scrollView->widget();
        // The margin is read first, as hiding the keyboard must restore it exactly, whatever it
        // was.
        const int bottom = content->contentsMargins().bottom();
        form->keyboardWillShowWithNotification(QRect(0, 468, 1024, 300));
        QCOMPARE(form->keyboardInset(), 300);
        QCOMPARE(content->contentsMargins().bottom(), bottom + 300);
        form->keyboardWillHideWithNotification();
        QCOMPARE(form->keyboardInset(), 0);
        QCOMPARE(content->contentsMargins().bottom(), bottom);
    }

    void moveModeLiftsTheScreenAboveTheKeyboard()
    {
        AppWindow window;
        auto *form = new Form(false);
        window.setRootViewController(form);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Set by hand, so the lift does not depend on the window getting the focus.
        form->activeTextInput = form->note;
        const QRect field(form->note->mapTo(form, QPoint(0, 0)), form->note->size());
        // The keyboard is given in global coordinates, while the field is measured within the
        // form.
        const QRect keyboard(form->mapToGlobal(QPoint(0, form->height() - 300)), QSize(form->width(), 300));
        form->keyboardWillShowWithNotification(keyboard);
        // The lift is the covered part plus a gap of 20. In a form 768 high, a note at y = 700 and
        // 60 high leaves 8 below it, so y becomes -(300 - 8 + 20) = -312.
        QCOMPARE(form->y(), -(300 - (form->height() - field.y() - field.height()) + 20));
        form->keyboardWillHideWithNotification();
        QCOMPARE(form->y(), 0);
    }

    void roundedTextViewShape()
    {
        RoundedUITextView view;
        // The view is never shown, so the layout step is called directly before its shape is read.
        view.layoutSubviews();
        QCOMPARE(view.cornerRadius(), 22.5);
        QCOMPARE(view.borderWidth(), 1.0);
    }
};

// The Q_OBJECT classes are defined in this source file, so the generated moc code is included
// after them.
QTEST_MAIN(FormKeyboardTest)
#include "tst_formkeyboard.moc"
