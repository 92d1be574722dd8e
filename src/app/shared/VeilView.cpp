/*
 * Paints a translucent black layer with an ellipsis over a screen's content. install stacks both
 * in one layout that shows its widgets together, and leaves the veil hidden until the caller shows
 * it.
 */
#include "app/shared/VeilView.h"

#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

VeilView::VeilView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("veloView"));
    setAttribute(Qt::WA_NoSystemBackground);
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
    // Added before the content, so it has to be raised above it.
    veil->raise();
    return veil;
}

void VeilView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Alpha 150 of 255 lets about 41% of the content through.
    painter.fillRect(rect(), QColor(0, 0, 0, 150));
}
