// The form screen base: the edited field kept above the keyboard by moving the screen
// or by the scroll area's inset, only while the screen is shown, and the active input
// following the focus.
#include "app/launch/FormKeyboardViewController.h"

#include "platform/ui/AppWindow.h"
#include "platform/ui/KeyboardNotifications.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {
// Used both for the rectangle that is posted and for the positions the tests expect, so the two
// stay in step when it changes.
constexpr int keyboardHeight = 300;

// A form with a field near the top and one near the bottom, optionally in a scroll
// area whose content is taller than the window.
class Form : public FormKeyboardViewController {
public:
    // Without scrolling the fields sit directly in the form and scrollView is left alone. With
    // scrolling they sit in a content widget at least 1600 high, and handing the area to
    // scrollView is what makes the base class see it.
    explicit Form(bool scrolling)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        QWidget *holder = this;
        QVBoxLayout *fields = layout;
        if (scrolling) {
            auto *area = new QScrollArea(this);
            area->setWidgetResizable(true);
            auto *content = new QWidget;
            content->setMinimumHeight(1600);
            fields = new QVBoxLayout(content);
            area->setWidget(content);
            layout->addWidget(area);
            scrollView = area;
            holder = content;
        }
        top = new QLineEdit(holder);
        bottom = new QLineEdit(holder);
        notes = new QPlainTextEdit(holder);
        notes->setFixedHeight(40);
        fields->addWidget(top);
        fields->addWidget(notes);
        // The stretch takes all the spare height, which pushes the last field to the lower edge,
        // where the keyboard will cover it.
        fields->addStretch(1);
        fields->addWidget(bottom);
    }
    QLineEdit *top;
    QLineEdit *bottom;
    QPlainTextEdit *notes;
};

// The rectangle is in global coordinates, so it fits wherever the window is placed. In a window
// 800 high it starts at the window's y 500 and reaches its lower edge.
QRect keyboardOver(const QWidget *window)
{
    return QRect(window->mapToGlobal(QPoint(0, window->height() - keyboardHeight)), QSize(window->width(), keyboardHeight));
}
}

// Each test gets a window of its own, puts a Form in it through show() and then plays the keyboard
// by posting notifications; no real keyboard is involved. Position and scroll checks that expect a
// change wait for it, while the inset is compared at once.
class TestFormKeyboard : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void withoutScrollAreaTheScreenMoves_data();
    void withoutScrollAreaTheScreenMoves();
    void hidingTheKeyboardPutsTheScreenBack();
    void scrollAreaTakesTheKeyboardAsInset();
    void fieldOutOfSightIsScrolledIntoView();
    void aHiddenScreenIgnoresTheKeyboard();
    void activeInputFollowsTheFocus();

private:
    Form *show(bool scrolling);
    AppWindow *m_window = nullptr;
};

void TestFormKeyboard::init()
{
    m_window = new AppWindow;
}

void TestFormKeyboard::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

// The form has to be on screen with its final geometry before a test measures it. qFatal stands
// here because QVERIFY returns without a value and so cannot be used in a function that returns a
// pointer.
Form *TestFormKeyboard::show(bool scrolling)
{
    auto *form = new Form(scrolling);
    m_window->setRootViewController(form);
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window))
        qFatal("window not exposed");
    return form;
}

void TestFormKeyboard::withoutScrollAreaTheScreenMoves_data()
{
    QTest::addColumn<bool>("bottomField");
    QTest::addColumn<bool>("useScrollView");
    QTest::newRow("field under the keyboard") << true << true;
    QTest::newRow("field above the keyboard") << false << true;
    // Switching useScrollView off on a form that has no scroll area changes nothing: the expected
    // position is the same as in the first row.
    QTest::newRow("scroll view switched off") << true << false;
}

void TestFormKeyboard::withoutScrollAreaTheScreenMoves()
{
    QFETCH(bool, bottomField);
    QFETCH(bool, useScrollView);
    Form *form = show(false);
    form->useScrollView = useScrollView;
    QLineEdit *field = bottomField ? form->bottom : form->top;
    form->activeTextInput = field;
    // Measured relative to the form, so the value still holds after the form itself has moved and
    // can be used again in the last check.
    const int fieldY = field->mapTo(form, QPoint(0, 0)).y();

    KeyboardNotifications::postDidShow(keyboardOver(m_window));
    // With a form 800 high and a field 25 high at y 760, 15 points lie free below the field. The
    // keyboard hides 300 - 15 = 285 of the way, and 20 more are left as a gap, so the form goes to
    // -305 and the field's bottom to 785 - 305 = 480.
    const int expected = bottomField ? -(keyboardHeight - (form->height() - fieldY - field->height()) + 20) : 0;
    QTRY_COMPARE_WITH_TIMEOUT(form->pos().y(), expected, 2000);
    if (bottomField) // the field's bottom 20 points above the keyboard
        QCOMPARE(form->mapTo(m_window, QPoint(0, fieldY + field->height())).y(), m_window->height() - keyboardHeight - 20);
}

void TestFormKeyboard::hidingTheKeyboardPutsTheScreenBack()
{
    Form *form = show(false);
    form->activeTextInput = form->bottom;
    KeyboardNotifications::postDidShow(keyboardOver(m_window));
    // Waiting for the move first makes the later 0 mean "put back" and not "never moved".
    QTRY_VERIFY_WITH_TIMEOUT(form->pos().y() < 0, 2000);
    KeyboardNotifications::postDidHide(keyboardOver(m_window));
    QTRY_COMPARE_WITH_TIMEOUT(form->pos().y(), 0, 2000);
}

void TestFormKeyboard::scrollAreaTakesTheKeyboardAsInset()
{
    Form *form = show(true);
    form->activeTextInput = form->top;
    KeyboardNotifications::postDidShow(keyboardOver(m_window));
    QCOMPARE(form->contentInset(), QMargins(0, 0, 0, keyboardHeight));
    // The field is in sight already: nothing scrolls, nothing moves.
    QCOMPARE(form->scrollView->verticalScrollBar()->value(), 0);
    QCOMPARE(form->pos().y(), 0);
    KeyboardNotifications::postDidHide(keyboardOver(m_window));
    QCOMPARE(form->contentInset(), QMargins());
}

void TestFormKeyboard::fieldOutOfSightIsScrolledIntoView()
{
    Form *form = show(true);
    form->activeTextInput = form->bottom;
    KeyboardNotifications::postDidShow(keyboardOver(m_window));
    QTRY_VERIFY_WITH_TIMEOUT(form->scrollView->verticalScrollBar()->value() > 0, 2000);
    // A scroll bar above 0 shows only that something scrolled. Mapping the field into the viewport
    // checks that all of it is in sight.
    const QRect inViewport(form->bottom->mapTo(form->scrollView->viewport(), QPoint(0, 0)), form->bottom->size());
    QVERIFY(form->scrollView->viewport()->rect().contains(inViewport));
}

void TestFormKeyboard::aHiddenScreenIgnoresTheKeyboard()
{
    Form *form = show(false);
    form->activeTextInput = form->bottom;
    m_window->hide();
    // Makes sure the precondition holds: the form must count as not appeared before the keyboard
    // is announced.
    QVERIFY(!form->isAppeared());
    KeyboardNotifications::postDidShow(keyboardOver(m_window));
    // There is no event to wait for when nothing should happen, so the test leaves time for a move
    // to show and then finds the form still at 0.
    QTest::qWait(700);
    QCOMPARE(form->pos().y(), 0);
}

void TestFormKeyboard::activeInputFollowsTheFocus()
{
    Form *form = show(false);
    m_window->activateWindow();
    // A widget receives keyboard focus only in an active window, so the focus checks below depend
    // on this.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    form->top->setFocus();
    // QCOMPARE needs both sides to be of the same type, hence the cast to QWidget.
    QTRY_COMPARE_WITH_TIMEOUT(form->activeTextInput.data(), static_cast<QWidget *>(form->top), 2000);
    form->notes->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(form->activeTextInput.data(), static_cast<QWidget *>(form->notes), 2000);
    // A text view that ends editing leaves no active input; a text field would stay.
    form->bottom->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(form->activeTextInput.data(), static_cast<QWidget *>(form->bottom), 2000);
    form->notes->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(form->activeTextInput.data(), static_cast<QWidget *>(form->notes), 2000);
    form->notes->clearFocus();
    QTRY_VERIFY_WITH_TIMEOUT(!form->activeTextInput, 2000);
}

QTEST_MAIN(TestFormKeyboard)
#include "tst_formkeyboard.moc"
