/*
 * Draws a rounded outline around a frameless plain text editor. The radius and width are set at
 * construction and again on each resize, which also asks for a repaint; painting reads them.
 */
#include "app/shared/RoundedUITextView.h"

#include <QPainter>
#include <QPainterPath>

RoundedUITextView::RoundedUITextView(QWidget *parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The corners are round, so the text keeps clear of them.
    document()->setDocumentMargin(12);
    layoutSubviews();
}

void RoundedUITextView::layoutSubviews()
{
    m_cornerRadius = 22.5;
    m_borderWidth = 1.0;
    update();
}

void RoundedUITextView::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    layoutSubviews();
}

void RoundedUITextView::paintEvent(QPaintEvent *event)
{
    // The text is painted first so that the outline lies on top of it.
    QPlainTextEdit::paintEvent(event);
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(viewport()->rect());
    // A pen is centred on its path, so the outline moves in by half its width: at 1.0, a viewport
    // 100 wide is outlined from 0.5 to 99.5 and the stroke is not clipped.
    const qreal inset = m_borderWidth / 2;
    QPainterPath path;
    path.addRoundedRect(box.adjusted(inset, inset, -inset, -inset), m_cornerRadius, m_cornerRadius);
    painter.setPen(QPen(palette().color(QPalette::Mid), m_borderWidth));
    painter.drawPath(path);
}
