#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class CarouselView;

// The options a carousel asks its delegate about, with the carousel's own default.
enum class CarouselOption { wrap, visibleItems, spacing };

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
    virtual qreal valueForOption(CarouselView *, CarouselOption, qreal defaultValue) { return defaultValue; }
};

// A row of item views with the current one in the middle (the linear carousel): the
// neighbours sit one item width times the spacing option apart, as many as the visible
// items option allows, wrapping round when the wrap option is on. Tapping an item or
// the arrow keys make another one current. The data source and delegate are not owned.
class CarouselView : public QWidget {
    Q_OBJECT
public:
    enum class Type { linear };

    explicit CarouselView(QWidget *parent = nullptr);

    CarouselDataSource *dataSource = nullptr;
    CarouselDelegate *delegate = nullptr;
    Type type = Type::linear;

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

signals:
    // The carousel's own size changed; owners whose items follow it resize them here.
    void resized();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qreal option(CarouselOption which, qreal defaultValue);
    void placeItems();

    QList<QPointer<QWidget>> m_items;
    int m_current = -1;
};
