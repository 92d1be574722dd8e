/*
 * Draws a label's pixmap scaled to fit and centred, leaving a label without one to QLabel.
 */
#include "app/kit/FittedPictureLabel.h"

#include <QPainter>

FittedPictureLabel::FittedPictureLabel(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    // Ignored keeps the size hint from limiting the layout.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void FittedPictureLabel::paintEvent(QPaintEvent *event)
{
    const QPixmap picture = pixmap();
    if (picture.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    // A 100x50 picture in a 40x40 area becomes 40x20.
    QRect target(QPoint(), picture.size().scaled(contentsRect().size(), Qt::KeepAspectRatio));
    target.moveCenter(contentsRect().center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, picture);
}
