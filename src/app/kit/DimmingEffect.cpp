/*
 * Dims a widget and fills the ground colour beneath it before the faded drawing goes on top.
 * setAlpha installs, updates or removes the effect, and draw runs at each repaint.
 */
#include "app/kit/DimmingEffect.h"

#include <QPainter>
#include <QWidget>

DimmingEffect::DimmingEffect(QWidget *dimmed) : QGraphicsOpacityEffect(dimmed), m_dimmed(dimmed) {}

void DimmingEffect::setAlpha(QWidget *view, qreal alpha)
{
    if (!view)
        return;
    if (alpha >= 1.0) {
        // Qt deletes the installed effect here, so a pointer kept to it dangles.
        view->setGraphicsEffect(nullptr);
        return;
    }
    // Any opacity effect already installed is reused; another kind is replaced.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    if (!effect) {
        effect = new DimmingEffect(view);
        view->setGraphicsEffect(effect);
    }
    effect->setOpacity(alpha);
}

void DimmingEffect::draw(QPainter *painter)
{
    if (opacity() < 1.0 && m_dimmed) {
        // The nearest ancestor that paints a background is what shows through.
        const QWidget *ground = m_dimmed->parentWidget();
        while (ground && !ground->autoFillBackground() && !ground->testAttribute(Qt::WA_StyledBackground)
               && !ground->isWindow())
            ground = ground->parentWidget();
        const QWidget *from = ground ? ground : m_dimmed;
        painter->fillRect(sourceBoundingRect(Qt::LogicalCoordinates), from->palette().color(from->backgroundRole()));
    }
    // Must follow the fill, which would otherwise cover the widget.
    QGraphicsOpacityEffect::draw(painter);
}
