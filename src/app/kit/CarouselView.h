#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class CarouselView;
class QVariantAnimation;

// The options a carousel asks its delegate about, with the carousel's own default. The
// arc is the share of the ring the items of the rotary look are spread over; the flat
// row has no use for it.
enum class CarouselOption { wrap, visibleItems, spacing, arc, fadeMin, fadeMax, fadeMinAlpha };

class CarouselDataSource {
public:
    virtual ~CarouselDataSource() = default;
    virtual int numberOfItemsInCarousel(CarouselView *carousel) = 0;
    // The view of item `index`; `reusing` is a view the carousel offers again, or null.
    virtual QWidget *viewForItemAt(CarouselView *carousel, int index, QWidget *reusing) = 0;
};

class CarouselDelegate {
public:
    virtual ~CarouselDelegate() = default;
    virtual void carouselCurrentItemIndexDidChange(CarouselView *) {}
    // A person tapped item `index` (told before the carousel slides there).
    virtual void carouselDidSelectItemAtIndex(CarouselView *, int) {}
    virtual qreal valueForOption(CarouselView *, CarouselOption, qreal defaultValue) { return defaultValue; }
    // The items moved a step of an animated scroll (also told as the scrolled() signal).
    virtual void carouselDidScroll(CarouselView *) {}
    // The carousel came to rest after a person's move or an animated scroll (also told as
    // the cameToRest() signal).
    virtual void carouselDidEndScrollingAnimation(CarouselView *) {}
};

// Item views with the current one in the middle and in front, as many of its neighbours
// as the visible items option allows, wrapping round when the wrap option is on.
// Linear: a flat row, the neighbours one item width times the spacing option apart.
// Rotary: the items stand on a ring facing the viewer, spread over the arc option; the
// ones further round are further back, drawn smaller (the perspective) and behind the
// nearer ones. Tapping an item or the arrow keys make another one current, sliding
// there; tapping the current item counts as coming to rest on it. The item views keep
// the size their owner gives them: the carousel only moves them and draws them scaled.
// The data source and delegate are not owned.
class CarouselView : public QWidget {
    Q_OBJECT
public:
    enum class Type { linear, rotary };

    explicit CarouselView(QWidget *parent = nullptr);

    CarouselDataSource *dataSource = nullptr;
    CarouselDelegate *delegate = nullptr;
    Type type = Type::linear;
    // How strongly depth shrinks the items of the rotary look: an item `z` points behind
    // the front is drawn at 1 / (1 + z × |perspective|) of its size. Negative, as the
    // screens give it; 0 draws the ring without depth.
    qreal perspective = -1.0 / 500.0;
    // The items fade with their distance from the current one as the fade options say
    // (outside fadeMin…fadeMax, down to fadeMinAlpha one item away); the defaults fade
    // nothing. Off, every item is drawn opaque whatever the options say.
    bool fadesItems = true;

    // Where the item `offset` items away from the current one is drawn: its centre's
    // distance from the carousel's middle, the factor it is drawn at and its depth
    // (0 in front, negative behind).
    struct ItemPlacement {
        qreal x = 0;
        qreal scale = 1;
        qreal depth = 0;
    };
    ItemPlacement placementForItemOffset(qreal offset);
    // The factor the item view is drawn at now (1 for a view that is not an item).
    qreal drawnScaleOfItemView(const QWidget *view) const;
    // The item view drawn in front at `position` (carousel coordinates), or null.
    QWidget *itemViewAtPosition(const QPoint &position) const;

    void reloadData();
    int numberOfItems() const { return int(m_items.size()); }
    // -1 when there are no items.
    int currentItemIndex() const { return m_current; }
    // Makes `index` current (wrapped into range when wrapping is on) and tells the delegate.
    void scrollToItemAtIndex(int index);
    QWidget *itemViewAtIndex(int index) const;
    // The item views shown now, from left to right.
    QList<QWidget *> visibleItemViews() const;
    // Places the item views again (after their owner resized them).
    void layoutItems() { placeItems(); }
    // Gives every item view `size` and places them again (the owner's answer to a new
    // carousel size).
    void resizeItems(const QSize &size);

    // Makes `index` current at once (the delegate hears of the change); with `animated`
    // the items then slide there, telling scrolled() on the way and cameToRest() at the
    // end, even when `index` was already current. Without animation nothing comes to rest.
    void scrollToItemAtIndex(int index, bool animated);
    // True while an animated scroll asked for by code or by a tap is under way, from the
    // moment the delegate hears of the new current item; a move by the arrow keys is the
    // person's own and never counts.
    bool isScrolling() const;
    // How opaque the item `distance` items away from the current one is drawn.
    qreal alphaForItemOffset(qreal distance);
    // Asks the data source again for the view of one item (offering the present one for
    // reuse); an index out of range does nothing. The animation flag is accepted for the
    // callers that pass it; the item is replaced at once.
    void reloadItemAtIndex(int index, bool animated = false);
    // While off, taps and keys move nothing (nor count as a rest); code still scrolls.
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    // How long an animated scroll takes.
    static constexpr int scrollDurationMs = 250;

signals:
    // The carousel's own size changed; owners whose items follow it resize them here.
    void resized();
    // The items moved a step of an animated scroll.
    void scrolled();
    // The carousel came to rest on `index` after a person's move or an animated scroll.
    void cameToRest(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qreal option(CarouselOption which, qreal defaultValue);
    void placeItems();
    // A tap or key press that asks for `index`.
    void personMove(int index);
    void startScroll(int index, bool animated, bool byCode);
    void stopAnimation();
    void comeToRest();

    // The area of the carousel an item view covers as drawn.
    QRectF drawnRect(const QWidget *view) const;
    // How many places the ring has: the rotary look spreads them over the arc.
    qreal ringPlaces(qreal itemWidth, qreal spacing) const;

    QList<QPointer<QWidget>> m_items;
    int m_current = -1;
    // While sliding: how many items away from the current one the row is drawn.
    qreal m_offset = 0;
    bool m_scrollEnabled = true;
    bool m_codeScroll = false;
    QPointer<QVariantAnimation> m_animation;
};
