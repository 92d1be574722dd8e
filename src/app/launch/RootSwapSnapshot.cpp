/*
 * Paints one picture over a root widget until the animation ends. Each value change requests a
 * repaint, and paintEvent derives opacity and scale from the same progress value, so the two stay
 * in step. The root is both parent and watched object, which lets the event filter keep the
 * overlay on its area.
 */
#include "app/launch/RootSwapSnapshot.h"

#include <QEvent>
#include <QPainter>

RootSwapSnapshot::RootSwapSnapshot(const QPixmap &picture, QWidget *root) : QWidget(root), m_picture(picture)
{
    setObjectName(objectNameForSnapshot());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(root->rect());
    // Follows the root should the window change size; never per frame.
    root->installEventFilter(this);

    m_animation.setDuration(durationMs);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(&m_animation, &QAbstractAnimation::finished, this, &QObject::deleteLater);
    show();
    raise();
    m_animation.start();
}

double RootSwapSnapshot::progress() const
{
    return m_animation.currentValue().toDouble();
}

void RootSwapSnapshot::paintEvent(QPaintEvent *)
{
    const double t = progress();
    QPainter painter(this);
    painter.setOpacity(1.0 - t);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Halfway, t = 0.5 gives scale 1.25 and opacity 0.5.
    const double scale = 1.0 + (endScale - 1.0) * t;
    const QSizeF size = m_picture.deviceIndependentSize();
    // Moving the origin to the centre before scaling makes the picture grow evenly on each side.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(scale, scale);
    painter.drawPixmap(QPointF(-size.width() / 2.0, -size.height() / 2.0), m_picture);
}

bool RootSwapSnapshot::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
