/*
 * Replaces typing with a panel that floats over the field's window and holds the input view under
 * its accessory bar. The panel is made on first need, opened by focus or a left click, and closed
 * by resigning, hiding the field or focusing another widget. Since it is the window's child, the
 * field itself must place, move, hide and delete it. The views and the panel are held by QPointer,
 * so one deleted elsewhere reads as null.
 */
#include "promotion/form/InputViewTextField.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

InputViewTextField::InputViewTextField(QWidget *parent) : RoundedUITextField(parent)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusMoved(now); });
}

// Deleting the panel takes both views with it, as they are its children. If the window went first,
// the pointer is already null and the delete does nothing.
InputViewTextField::~InputViewTextField()
{
    // The panel lives in the window, not in the field.
    delete m_panel;
}

void InputViewTextField::setInputView(QWidget *view)
{
    if (m_inputView == view)
        return;
    // Passing null ends here with the old view gone and the field open to typing again.
    delete m_inputView;
    m_inputView = view;
    // What the field shows comes from its input view only.
    setReadOnly(view != nullptr);
    if (view) {
        ensurePanel();
        static_cast<QVBoxLayout *>(m_panel->layout())->addWidget(view);
    }
}

void InputViewTextField::setInputAccessoryView(QWidget *view)
{
    if (m_accessoryView == view)
        return;
    delete m_accessoryView;
    m_accessoryView = view;
    if (view) {
        ensurePanel();
        // Index 0 keeps the bar above the input view whichever of the two was set first.
        static_cast<QVBoxLayout *>(m_panel->layout())->insertWidget(0, view);
    }
}

void InputViewTextField::ensurePanel()
{
    if (m_panel)
        return;
    // A field without a parent yet is its own window, so the panel may start as its child;
    // openInputPanel moves it later.
    m_panel = new QFrame(window());
    m_panel->setObjectName(objectName() + QStringLiteral("InputPanel"));
    m_panel->setFrameShape(QFrame::StyledPanel);
    m_panel->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_panel->hide();
}

bool InputViewTextField::isInputPanelOpen() const
{
    return m_panel && m_panel->isVisible();
}

void InputViewTextField::openInputPanel()
{
    if (!m_inputView || !isEnabled())
        return;
    ensurePanel();
    // The field may have moved into another window (a screen presented later) since the
    // panel was made.
    if (m_panel->parentWidget() != window())
        m_panel->setParent(window());
    // Placed only after the move, because mapTo needs the host to be an ancestor of the field.
    // Changing the parent also hides the panel, hence the show that follows.
    placePanel();
    m_panel->show();
    m_panel->raise();
}

void InputViewTextField::placePanel()
{
    QWidget *host = m_panel->parentWidget();
    if (!host)
        return;
    // In a 1024x768 host, a field 40 high at (800, 700) with a 320x260 panel: 740 + 260 passes
    // 768, so y becomes 700 - 260 = 440, and x is held to 1024 - 320 = 704.
    const QSize wanted = m_panel->sizeHint().expandedTo(QSize(width(), 0));
    QPoint below = mapTo(host, QPoint(0, height()));
    // Above the field when there is no room under it.
    if (below.y() + wanted.height() > host->height())
        below.setY(qMax(0, mapTo(host, QPoint(0, 0)).y() - wanted.height()));
    below.setX(qBound(0, below.x(), qMax(0, host->width() - wanted.width())));
    m_panel->setGeometry(QRect(below, wanted));
}

void InputViewTextField::resignFirstResponder()
{
    // Hidden explicitly, since clearing the focus reports no new widget and focusMoved ignores
    // that.
    if (m_panel)
        m_panel->hide();
    clearFocus();
}

void InputViewTextField::focusInEvent(QFocusEvent *event)
{
    RoundedUITextField::focusInEvent(event);
    openInputPanel();
}

void InputViewTextField::mousePressEvent(QMouseEvent *event)
{
    RoundedUITextField::mousePressEvent(event);
    // A field that already has the focus gets no focusInEvent, so the click is what reopens a
    // closed panel.
    if (event->button() == Qt::LeftButton)
        openInputPanel();
}

void InputViewTextField::hideEvent(QHideEvent *event)
{
    RoundedUITextField::hideEvent(event);
    if (m_panel)
        m_panel->hide();
}

void InputViewTextField::focusMoved(QWidget *now)
{
    // Editing another input ends this one, as the keyboard's input view would change.
    if (!isInputPanelOpen() || !now || now == this || m_panel->isAncestorOf(now))
        return;
    m_panel->hide();
}

// Only builds the views: the caller connects the picker and buttons and hands picker and toolbar
// to a field, which then owns them.
DateInputViews makeDateInputViews(QWidget *parent)
{
    DateInputViews views;
    views.datePicker = new QCalendarWidget(parent);
    views.datePicker->setObjectName(QStringLiteral("datePicker"));
    views.datePicker->setGridVisible(false);
    views.datePicker->setLocale(QLocale(QLocale::Spanish, QLocale::Spain));
    views.datePicker->setFirstDayOfWeek(Qt::Monday);
    views.datePicker->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    views.datePicker->setMinimumSize(320, 216);
    views.toolbar = new QWidget(parent);
    views.toolbar->setObjectName(QStringLiteral("dateToolbar"));
    views.toolbar->setFixedHeight(44);
    auto *bar = new QHBoxLayout(views.toolbar);
    bar->setContentsMargins(8, 0, 8, 0);
    views.cancelItem = new QToolButton(views.toolbar);
    views.cancelItem->setObjectName(QStringLiteral("cancelItem"));
    views.cancelItem->setText(QStringLiteral("Cancelar"));
    views.doneItem = new QToolButton(views.toolbar);
    views.doneItem->setObjectName(QStringLiteral("doneItem"));
    views.doneItem->setText(QStringLiteral("Hecho"));
    bar->addWidget(views.cancelItem);
    bar->addStretch(1);
    bar->addWidget(views.doneItem);
    return views;
}
