#include "app/shared/CarouselView.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>

CarouselView::CarouselView(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

qreal CarouselView::option(CarouselOption which, qreal defaultValue)
{
    return delegate ? delegate->valueForOption(this, which, defaultValue) : defaultValue;
}

void CarouselView::reloadData()
{
    QList<QPointer<QWidget>> old = m_items;
    m_items.clear();
    const int count = dataSource ? qMax(0, dataSource->numberOfItemsInCarousel(this)) : 0;
    for (int index = 0; index < count; ++index) {
        QWidget *reusing = index < old.size() ? old.at(index).data() : nullptr;
        QWidget *view = dataSource->viewForItemAt(this, index, reusing);
        if (!view)
            view = new QWidget;
        if (view != reusing && reusing)
            reusing->deleteLater();
        view->setParent(this);
        view->installEventFilter(this);
        m_items.append(view);
    }
    for (qsizetype index = count; index < old.size(); ++index) {
        if (old.at(index) && !m_items.contains(old.at(index)))
            old.at(index)->deleteLater();
    }
    const int previous = m_current;
    m_current = count == 0 ? -1 : qBound(0, m_current < 0 ? 0 : m_current, count - 1);
    placeItems();
    if (m_current != previous && delegate)
        delegate->carouselCurrentItemIndexDidChange(this);
}

void CarouselView::scrollToItemAtIndex(int index)
{
    const int count = numberOfItems();
    if (count == 0)
        return;
    if (option(CarouselOption::wrap, 0) != 0)
        index = ((index % count) + count) % count;
    index = qBound(0, index, count - 1);
    if (index == m_current)
        return;
    m_current = index;
    placeItems();
    if (delegate)
        delegate->carouselCurrentItemIndexDidChange(this);
}

QWidget *CarouselView::itemViewAtIndex(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index).data() : nullptr;
}

QList<QWidget *> CarouselView::visibleItemViews() const
{
    QList<QWidget *> views;
    for (const QPointer<QWidget> &view : m_items) {
        if (view && view->isVisibleTo(this))
            views.append(view);
    }
    std::sort(views.begin(), views.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
    return views;
}

void CarouselView::placeItems()
{
    const int count = numberOfItems();
    for (const QPointer<QWidget> &view : std::as_const(m_items)) {
        if (view)
            view->hide();
    }
    if (count == 0 || m_current < 0)
        return;
    const bool wrap = option(CarouselOption::wrap, 0) != 0;
    const int visible = qMax(1, int(option(CarouselOption::visibleItems, 3)));
    const qreal spacing = option(CarouselOption::spacing, 1.0);
    QWidget *first = m_items.first();
    const qreal itemWidth = first ? first->width() : width() / qreal(visible);
    const int side = visible / 2;
    for (int offset = -side; offset <= side; ++offset) {
        int index = m_current + offset;
        if (wrap)
            index = ((index % count) + count) % count;
        if (index < 0 || index >= count)
            continue;
        // With wrapping and few items the same view would be asked for twice; the one
        // nearest the middle keeps it.
        QWidget *view = m_items.at(index);
        if (!view || (view->isVisibleTo(this) && std::abs(offset) > 0))
            continue;
        const qreal centreX = width() / 2.0 + offset * itemWidth * spacing;
        view->move(qRound(centreX - view->width() / 2.0), (height() - view->height()) / 2);
        view->show();
    }
}

void CarouselView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    emit resized();
    placeItems();
}

void CarouselView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left) {
        scrollToItemAtIndex(m_current - 1);
        return;
    }
    if (event->key() == Qt::Key_Right) {
        scrollToItemAtIndex(m_current + 1);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CarouselView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int index = 0; index < m_items.size(); ++index) {
            if (m_items.at(index) == watched) {
                scrollToItemAtIndex(index);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
