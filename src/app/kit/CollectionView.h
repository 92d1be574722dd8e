#pragma once

#include "app/kit/IndexPath.h"
#include "app/kit/ReusableCells.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMarginsF>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QScrollArea>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class CollectionView;

// One item of a collection view: made by reuse identifier, filled by the data source.
class CollectionViewCell : public QWidget {
    Q_OBJECT
public:
    explicit CollectionViewCell(QWidget *parent = nullptr);

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    IndexPath indexPath() const { return m_indexPath; }
    // Called before a cell is handed out again.
    virtual void prepareForReuse() {}

    // Whether the item is selected in its collection. The collection sets it; a kind of
    // cell shows it by overriding selectedChanged (the default look is the cell's own).
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

signals:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    virtual void selectedChanged() {}

private:
    friend class CollectionView;
    QString m_reuseIdentifier;
    IndexPath m_indexPath;
    bool m_selected = false;
};

struct CollectionViewLayoutAttributes {
    IndexPath indexPath;
    QRectF frame; // in the content's coordinates
};

// The grid and line layout of collections: items of one size in lines (vertical
// scrolling) or columns (horizontal scrolling), spread so the gaps are at least the
// minimum spacing.
class CollectionViewFlowLayout {
public:
    enum class ScrollDirection { vertical, horizontal };

    virtual ~CollectionViewFlowLayout() = default;

    ScrollDirection scrollDirection = ScrollDirection::vertical;
    QSizeF itemSize{50, 50};
    qreal minimumInteritemSpacing = 10;
    qreal minimumLineSpacing = 10;
    QMarginsF sectionInset;

    CollectionView *collectionView() const { return m_collectionView; }

    // The frames of the items that meet `rect`, in item order.
    virtual QList<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const QRectF &rect) const;
    // Where a scroll that would stop at `proposed` comes to rest; here, where proposed.
    virtual QPointF targetContentOffsetForProposedContentOffset(const QPointF &proposed, const QPointF &velocity) const;
    QSizeF collectionViewContentSize() const { return m_contentSize; }

    // Recomputes every frame from the collection view's size and item counts.
    void prepareLayout();

private:
    friend class CollectionView;
    CollectionView *m_collectionView = nullptr;
    QList<CollectionViewLayoutAttributes> m_attributes;
    QSizeF m_contentSize;
};

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSections(CollectionView *) { return 1; }
    virtual int numberOfItemsInSection(CollectionView *view, int section) = 0;
    virtual CollectionViewCell *cellForItemAt(CollectionView *view, const IndexPath &indexPath) = 0;
};

class CollectionViewDelegate {
public:
    virtual ~CollectionViewDelegate() = default;
    virtual void didSelectItemAt(CollectionView *, const IndexPath &) {}
    // A tap on a selected item of a multiple selection asks first; a refusal keeps it.
    virtual bool shouldDeselectItemAt(CollectionView *, const IndexPath &) { return true; }
    virtual void didDeselectItemAt(CollectionView *, const IndexPath &) {}
};

// A scrolling collection of cells placed by its flow layout. Only the items in view (and
// a small margin around them) have cells: an item scrolled out gives its cell back to the
// pool, and the data source fills it again for an item scrolling in, so a catalogue of
// hundreds of logos costs the cells of a screen. A cell is an item's only while it shows
// it: the collection keeps the selection and puts it on each cell it hands out. The cell
// holding the focus stays until the focus leaves it. The data source and delegate are not
// owned.
class CollectionView : public QScrollArea {
    Q_OBJECT
public:
    explicit CollectionView(QWidget *parent = nullptr);
    ~CollectionView() override;

    CollectionViewFlowLayout *collectionViewLayout() const { return m_layout.get(); }
    void setCollectionViewLayout(std::unique_ptr<CollectionViewFlowLayout> layout);

    CollectionViewDataSource *dataSource = nullptr;
    CollectionViewDelegate *delegate = nullptr;

    using CellFactory = ReusableCells<CollectionViewCell>::Factory;
    void registerCell(const QString &reuseIdentifier, CellFactory factory);
    template <class Cell>
    void registerCell(const QString &reuseIdentifier)
    {
        registerCell(reuseIdentifier, [] { return new Cell; });
    }
    // A pooled cell of that identifier or a new one; null (logged) for an unknown one.
    CollectionViewCell *dequeueReusableCell(const QString &reuseIdentifier, const IndexPath &indexPath);

    void reloadData();
    int numberOfSections() const { return int(m_counts.size()); }
    int numberOfItemsInSection(int section) const { return m_counts.value(section); }
    // The cells made, in item order: the items in view and the few beside them.
    QList<CollectionViewCell *> visibleCells() const;
    // The item's cell, or null when it has none (out of view, or no such item).
    CollectionViewCell *cellForItemAt(const IndexPath &indexPath) const;
    std::optional<IndexPath> indexPathForItemAtPoint(const QPointF &point) const;
    // Selects an item as a tap would: the selection changes (when selection is allowed)
    // and then the delegate is told.
    void selectItem(const IndexPath &indexPath);

    // Selection state, in UIKit's manner. With single selection, selecting an item
    // deselects the one selected before; with multiple selection a tap on a selected
    // item deselects it. reloadData clears the selection.
    bool allowsSelection = true;
    bool allowsMultipleSelection = false;
    enum class ScrollPosition { none, centeredVertically, centeredHorizontally };
    // Selects an item from code: the delegate is not told. An index outside the
    // collection is ignored.
    void selectItemAt(const IndexPath &indexPath, bool animated = false, ScrollPosition position = ScrollPosition::none);
    void deselectItemAt(const IndexPath &indexPath, bool animated = false);
    QList<IndexPath> indexPathsForSelectedItems() const { return m_selected; }
    // Scrolls so the item's frame is in view, centred along the given direction.
    void scrollToItem(const IndexPath &indexPath, ScrollPosition position);

    // Scroll position of the visible area's corner in the content, and the room kept
    // around the content.
    QPointF contentOffset() const;
    void setContentOffset(const QPointF &offset);
    QMarginsF contentInset;
    // The visible area's size.
    QSizeF boundsSize() const;
    // The frame's centre in the parent's coordinates.
    QPointF center() const;

    // Lets a resting scroll settle where the layout wants it (run after a drag or wheel).
    void settleScroll();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Lays the items out again (sizes or counts changed), then the cells in view.
    void placeCells();
    // Makes cells for the items that came into view, takes back those that left it and
    // places them all.
    void layoutVisibleItems();
    void recycle(CollectionViewCell *cell);
    QRectF visibleRectWithMargin() const;
    bool holdsFocus(const QWidget *view) const;

    std::unique_ptr<CollectionViewFlowLayout> m_layout;
    QWidget *m_content = nullptr;
    ReusableCells<CollectionViewCell> m_reusable;
    // The cells made, by item in item order.
    QMap<std::pair<int, int>, QPointer<CollectionViewCell>> m_cells;
    bool m_laying = false;
    QList<int> m_counts;
    QList<IndexPath> m_selected;
    class QTimer *m_settleTimer = nullptr;
    bool m_settling = false;
};
