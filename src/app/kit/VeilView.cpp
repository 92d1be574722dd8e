#include "app/kit/VeilView.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
bool insideDialog(const QWidget *widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (qobject_cast<const QDialog *>(widget))
            return true;
    }
    return false;
}
}

VeilView::VeilView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("veloView"));
    setAttribute(Qt::WA_NoSystemBackground);
    // It takes the focus while it shows, so that keys land here and not on what it covers.
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    auto *wait = new QLabel(QStringLiteral("…"), this);
    wait->setAlignment(Qt::AlignCenter);
    wait->setStyleSheet(QStringLiteral("color: white; font-size: 32px;"));
    layout->addWidget(wait);
    hide();
}

VeilView *VeilView::install(QWidget *screen, QWidget *content)
{
    auto *stack = new QStackedLayout(screen);
    stack->setStackingMode(QStackedLayout::StackAll);
    auto *veil = new VeilView(screen);
    stack->addWidget(veil);
    stack->addWidget(content);
    veil->hide();
    veil->raise();
    return veil;
}

void VeilView::setShown(QWidget *veil, bool shown)
{
    if (!veil)
        return;
    veil->setVisible(shown);
    if (shown)
        veil->raise();
}

void VeilView::setVisible(bool visible)
{
    if (visible) {
        QWidget::setVisible(true);
        cover();
    } else {
        uncover();
        QWidget::setVisible(false);
    }
}

void VeilView::cover()
{
    QWidget *parent = parentWidget();
    if (m_covering || !parent)
        return;
    m_covering = true;
    QWidget *focused = QApplication::focusWidget();
    m_focusBefore = focused && focused != this && parent->isAncestorOf(focused) ? focused : nullptr;
    for (QObject *child : parent->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        // Alerts and other windows opened on the screen are not under the veil, nor is a
        // hidden layer that the screen shows above it afterwards (a panel the veil dims for).
        if (!widget || widget == this || widget->isWindow() || qobject_cast<QDialog *>(widget) || widget->isHidden())
            continue;
        if (widget->isEnabled()) {
            widget->setEnabled(false);
            m_disabled.append(widget);
        }
    }
    // An alert open above the screen keeps the keyboard; anything else gives it up.
    if (!insideDialog(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
}

void VeilView::uncover()
{
    if (!m_covering)
        return;
    m_covering = false;
    const bool hadFocus = hasFocus();
    for (const QPointer<QWidget> &widget : std::as_const(m_disabled)) {
        if (widget)
            widget->setEnabled(true);
    }
    m_disabled.clear();
    // Only a focus the veil still holds goes back: an alert opened meanwhile keeps its own.
    if (hadFocus) {
        if (m_focusBefore && m_focusBefore->isEnabled() && m_focusBefore->isVisible())
            m_focusBefore->setFocus(Qt::OtherFocusReason);
        else
            clearFocus();
    }
    m_focusBefore = nullptr;
}

void VeilView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 150));
}

void VeilView::keyPressEvent(QKeyEvent *event)
{
    event->accept();
}

void VeilView::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
}

void VeilView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void VeilView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void VeilView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void VeilView::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

bool VeilView::focusNextPrevChild(bool next)
{
    // Tab does not walk out from under the veil while it shows.
    if (m_covering)
        return true;
    return QWidget::focusNextPrevChild(next);
}
