#include "app/kit/CarouselView.h"

#include <QEvent>
#include <QImage>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {
// How an item view is drawn: faded (the opacity the base effect keeps, which is what a
// screen reading the item's opacity finds) and scaled about its centre for its depth.
class ItemLook : public QGraphicsOpacityEffect {
public:
    using QGraphicsOpacityEffect::QGraphicsOpacityEffect;

    qreal scale() const { return m_scale; }
    void setScale(qreal scale)
    {
        if (qFuzzyCompare(m_scale, scale))
            return;
        m_scale = scale;
        update();
    }

protected:
    void draw(QPainter *painter) override
    {
        if (qFuzzyCompare(m_scale, 1.0)) {
            QGraphicsOpacityEffect::draw(painter);
            return;
        }
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
        if (pixmap.isNull())
            return;
        const QPointF centre = painter->worldTransform().map(sourceBoundingRect(Qt::LogicalCoordinates).center());
        painter->save();
        painter->setWorldTransform(QTransform());
        painter->setOpacity(painter->opacity() * opacity());
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->translate(centre);
        painter->scale(m_scale, m_scale);
        painter->translate(-centre);
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }

private:
    qreal m_scale = 1;
};

ItemLook *lookOf(const QWidget *view)
{
    return view ? dynamic_cast<ItemLook *>(view->graphicsEffect()) : nullptr;
}

// Gives `view` its scale and opacity; a view drawn as it is gets no effect at all, so the
// flat, unfaded carousels paint their items directly.
void applyLook(QWidget *view, qreal scale, qreal alpha)
{
    ItemLook *look = lookOf(view);
    const bool plain = qFuzzyCompare(scale, 1.0) && qFuzzyCompare(alpha, 1.0);
    if (!look) {
        if (plain && !view->graphicsEffect())
            return;
        look = new ItemLook(view);
        view->setGraphicsEffect(look);
    }
    look->setScale(scale);
    look->setOpacity(alpha);
}
}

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
    stopAnimation();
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
    scrollToItemAtIndex(index, false);
}

void CarouselView::scrollToItemAtIndex(int index, bool animated)
{
    startScroll(index, animated, true);
}

void CarouselView::startScroll(int index, bool animated, bool byCode)
{
    const int count = numberOfItems();
    if (count == 0)
        return;
    const bool wrap = option(CarouselOption::wrap, 0) != 0;
    if (wrap)
        index = ((index % count) + count) % count;
    index = qBound(0, index, count - 1);
    if (!animated) {
        stopAnimation();
        if (index == m_current) {
            placeItems();
            return;
        }
        m_current = index;
        placeItems();
        if (delegate)
            delegate->carouselCurrentItemIndexDidChange(this);
        return;
    }

    // The row slides from where it is drawn now (mid-way through another slide, perhaps)
    // to the new item, the short way round when wrapping.
    int distance = index - m_current;
    if (wrap && count > 1) {
        if (distance > count / 2)
            distance -= count;
        else if (distance < -count / 2)
            distance += count;
    }
    const qreal from = m_offset + distance;
    if (m_animation) {
        m_animation->disconnect(this);
        m_animation->stop();
        m_animation->deleteLater();
    }
    const bool changed = index != m_current;
    m_current = index;
    m_offset = from;
    m_codeScroll = byCode;
    auto *animation = new QVariantAnimation(this);
    m_animation = animation;
    animation->setDuration(scrollDurationMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(from);
    animation->setEndValue(0.0);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_offset = value.toReal();
        placeItems();
        if (delegate)
            delegate->carouselDidScroll(this);
        emit scrolled();
    });
    connect(animation, &QVariantAnimation::finished, this, [this, animation] {
        animation->deleteLater();
        m_codeScroll = false;
        m_offset = 0;
        placeItems();
        comeToRest();
    });
    placeItems();
    if (changed && delegate)
        delegate->carouselCurrentItemIndexDidChange(this);
    // The delegate may have reloaded or scrolled again without animation.
    if (m_animation == animation)
        animation->start();
}

bool CarouselView::isScrolling() const
{
    // Set before the delegate hears of the new item, while the animation is not started yet.
    return m_codeScroll && m_animation;
}

qreal CarouselView::alphaForItemOffset(qreal distance)
{
    if (!fadesItems)
        return 1.0;
    const qreal fadeMin = option(CarouselOption::fadeMin, -INFINITY);
    const qreal fadeMax = option(CarouselOption::fadeMax, INFINITY);
    const qreal minAlpha = option(CarouselOption::fadeMinAlpha, 0.0);
    qreal factor = 0;
    if (distance > fadeMax)
        factor = distance - fadeMax;
    else if (distance < fadeMin)
        factor = fadeMin - distance;
    return 1.0 - qMin(factor, 1.0) * (1.0 - minAlpha);
}

void CarouselView::stopAnimation()
{
    m_codeScroll = false;
    if (m_animation) {
        m_animation->disconnect(this);
        m_animation->stop();
        m_animation->deleteLater();
    }
    m_offset = 0;
}

void CarouselView::comeToRest()
{
    if (delegate)
        delegate->carouselDidEndScrollingAnimation(this);
    emit cameToRest(m_current);
}

void CarouselView::personMove(int index)
{
    if (!m_scrollEnabled || numberOfItems() == 0)
        return;
    if (index == m_current && !(m_animation && m_animation->state() == QAbstractAnimation::Running)) {
        comeToRest();
        return;
    }
    startScroll(index, true, false);
}

void CarouselView::reloadItemAtIndex(int index, bool)
{
    if (!dataSource || index < 0 || index >= m_items.size())
        return;
    QWidget *reusing = m_items.at(index).data();
    QWidget *view = dataSource->viewForItemAt(this, index, reusing);
    if (!view)
        view = new QWidget;
    if (view != reusing) {
        if (reusing)
            reusing->deleteLater();
        view->setParent(this);
        view->installEventFilter(this);
        m_items[index] = view;
    }
    placeItems();
}

QWidget *CarouselView::itemViewAtIndex(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index).data() : nullptr;
}

void CarouselView::resizeItems(const QSize &size)
{
    for (const QPointer<QWidget> &view : m_items) {
        if (view)
            view->resize(size);
    }
    placeItems();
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

qreal CarouselView::ringPlaces(qreal itemWidth, qreal spacing) const
{
    // Enough places round the ring for the carousel's width, never fewer than twelve, so
    // that a long list stays close together at the front; a short list shares the arc.
    const qreal span = qMax(1.0, itemWidth * spacing);
    const qreal places = qMax(12.0, std::ceil(width() / span) * M_PI);
    return qMax(1.0, qMin(places, qreal(numberOfItems())));
}

CarouselView::ItemPlacement CarouselView::placementForItemOffset(qreal offset)
{
    const int visible = qMax(1, int(option(CarouselOption::visibleItems, 3)));
    const qreal spacing = option(CarouselOption::spacing, 1.0);
    QWidget *first = m_items.isEmpty() ? nullptr : m_items.first().data();
    const qreal itemWidth = first ? first->width() : width() / qreal(visible);
    ItemPlacement at;
    const qreal arc = option(CarouselOption::arc, 2 * M_PI);
    if (type == Type::linear || arc <= 0) {
        at.x = offset * itemWidth * spacing;
        return at;
    }
    // Neighbours on the ring are one spaced item width apart along it, or further when
    // the arc leaves them room.
    const qreal places = ringPlaces(itemWidth, spacing);
    const qreal halfSpan = itemWidth * spacing / 2.0;
    const qreal radius = qMax(halfSpan, halfSpan / std::tan(arc / 2.0 / places));
    const qreal angle = offset / places * arc;
    const qreal x = radius * std::sin(angle);
    at.depth = radius * std::cos(angle) - radius;
    // The viewer looks at the front of the ring: further back is smaller and nearer the
    // middle. A positive perspective would grow the far side; it is read as its size.
    const qreal w = qMax(0.05, 1.0 + at.depth * -std::abs(perspective));
    at.x = x / w;
    at.scale = 1.0 / w;
    return at;
}

qreal CarouselView::drawnScaleOfItemView(const QWidget *view) const
{
    const ItemLook *look = lookOf(view);
    return look ? look->scale() : 1.0;
}

QRectF CarouselView::drawnRect(const QWidget *view) const
{
    const QRectF natural(view->geometry());
    const qreal scale = drawnScaleOfItemView(view);
    QRectF drawn(0, 0, natural.width() * scale, natural.height() * scale);
    drawn.moveCenter(natural.center());
    return drawn;
}

namespace {
// Whether `view` paints anything at `position` (its own coordinates, unscaled): a view
// that leaves that spot transparent lets a tap through to what is drawn behind it.
bool paintsAt(QWidget *view, const QPoint &position)
{
    QGraphicsEffect *effect = view->graphicsEffect();
    const bool wasEnabled = effect && effect->isEnabled();
    if (wasEnabled)
        effect->setEnabled(false);
    // Rendered without the window background a grab would lay under it.
    QImage spot(1, 1, QImage::Format_ARGB32_Premultiplied);
    spot.fill(Qt::transparent);
    view->render(&spot, QPoint(), QRegion(QRect(position, QSize(1, 1))), QWidget::DrawChildren);
    if (wasEnabled)
        effect->setEnabled(true);
    return qAlpha(spot.pixel(0, 0)) > 0;
}

// Whether the item `view` of `carousel` paints anything at `position` (carousel
// coordinates), as drawn there: moved and scaled about its centre.
bool drawsAt(const CarouselView *carousel, QWidget *view, const QPoint &position)
{
    const qreal scale = carousel->drawnScaleOfItemView(view);
    const QPointF centre = QRectF(view->geometry()).center();
    QRectF drawn(0, 0, view->width() * scale, view->height() * scale);
    drawn.moveCenter(centre);
    if (!drawn.contains(position))
        return false;
    const QPointF natural = centre + (QPointF(position) - centre) / scale - QPointF(view->pos());
    return paintsAt(view, natural.toPoint());
}
}

QWidget *CarouselView::itemViewAtPosition(const QPoint &position) const
{
    // The last child is drawn on top; the first one drawn at the spot takes the tap, or,
    // where every one is see-through, the one on top.
    QWidget *top = nullptr;
    const QObjectList &stack = children();
    for (qsizetype at = stack.size() - 1; at >= 0; --at) {
        auto *view = qobject_cast<QWidget *>(stack.at(at));
        if (!view || !view->isVisibleTo(this) || !m_items.contains(view))
            continue;
        if (!drawnRect(view).contains(position))
            continue;
        if (!top)
            top = view;
        if (drawsAt(this, view, position))
            return view;
    }
    return top;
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
    const int side = visible / 2;
    struct Placed {
        QWidget *view;
        qreal depth;
        qreal distance;
    };
    QList<Placed> placed;
    // While sliding, the items that come into view on the way are drawn too.
    const int low = -side + int(std::floor(-m_offset));
    const int high = side + int(std::ceil(-m_offset));
    for (int offset = 0; offset <= 2 * (high - low) + 1; ++offset) {
        // From the middle outwards, so the nearest copy of a wrapped item wins.
        const int step = (offset + 1) / 2 * ((offset % 2) ? 1 : -1);
        const int position = int(std::lround(-m_offset)) + step;
        if (position < low || position > high)
            continue;
        int index = m_current + position;
        if (wrap)
            index = ((index % count) + count) % count;
        if (index < 0 || index >= count)
            continue;
        // With wrapping and few items the same view would be asked for twice; the one
        // nearest the middle keeps it.
        QWidget *view = m_items.at(index);
        if (!view || view->isVisibleTo(this))
            continue;
        const qreal distance = position + m_offset;
        const ItemPlacement at = placementForItemOffset(distance);
        const qreal centreX = width() / 2.0 + at.x;
        view->move(qRound(centreX - view->width() / 2.0), (height() - view->height()) / 2);
        applyLook(view, at.scale, fadesItems ? alphaForItemOffset(distance) : 1.0);
        view->show();
        placed.append({view, at.depth, std::abs(distance)});
    }
    // The items further back go under the nearer ones; the one in the middle on top.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) {
        if (!qFuzzyCompare(1.0 + a.depth, 1.0 + b.depth))
            return a.depth < b.depth;
        return a.distance > b.distance;
    });
    for (const Placed &item : std::as_const(placed))
        item.view->raise();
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
        personMove(m_current - 1);
        return;
    }
    if (event->key() == Qt::Key_Right) {
        personMove(m_current + 1);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CarouselView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *tapped = qobject_cast<QWidget *>(watched);
        if (tapped && m_items.contains(tapped) && tapped->isVisibleTo(this)) {
            // A view drawn smaller than its box answers only where it is drawn; the box's
            // empty margin may lie over another item.
            const QPoint at = tapped->mapToParent(static_cast<QMouseEvent *>(event)->position().toPoint());
            if (!drawsAt(this, tapped, at)) {
                QWidget *drawn = itemViewAtPosition(at);
                if (!drawn)
                    return true;
                tapped = drawn;
            }
        }
        for (int index = 0; tapped && index < m_items.size(); ++index) {
            if (m_items.at(index) == tapped) {
                if (m_scrollEnabled && delegate)
                    delegate->carouselDidSelectItemAtIndex(this, index);
                // The slide to a tapped item is the carousel's answer to the tap, not a
                // move of its own.
                if (index == m_current || !m_scrollEnabled)
                    personMove(index);
                else if (index >= 0 && index < m_items.size())
                    startScroll(index, true, true);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
