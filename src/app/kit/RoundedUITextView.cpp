#include "app/kit/RoundedUITextView.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

RoundedUITextView::RoundedUITextView(QWidget *parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The corners are round, so the text keeps clear of them.
    document()->setDocumentMargin(12);
    // The box draws its own rounded fill; only the base is set, the rest follows the screen.
    QPalette see = palette();
    see.setBrush(QPalette::Base, Qt::transparent);
    setPalette(see);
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
    const qreal inset = m_borderWidth / 2;
    QPainterPath path;
    path.addRoundedRect(QRectF(viewport()->rect()).adjusted(inset, inset, -inset, -inset), m_cornerRadius,
                        m_cornerRadius);
    {
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(path, parentWidget() ? parentWidget()->palette().base() : QApplication::palette().base());
    }
    QPlainTextEdit::paintEvent(event);
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Mid), m_borderWidth));
    painter.drawPath(path);
}
