/*
 * Shows a data source's items in a scrolling flow of lines, with cell widgets only for items in or
 * near the viewport. reloadData caches the item counts, placeCells has the layout compute frames
 * and sizes the content widget, and layoutVisibleItems matches cells to the frames in view,
 * parking the rest for reuse. Scrolling runs only that last step again; a resize or a new layout
 * runs placeCells. A tap goes from the cell through selectItem to the delegate. Layout coordinates
 * leave out contentInset, which is added when cells are placed and when scroll bars are read or
 * set.
 */
#include "app/kit/CollectionView.h"

#include <QApplication>
#include <QDebug>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace {
// Room beyond the visible area, along the scroll direction, whose items have cells too.
constexpr qreal itemMarginAroundView = 120;
}

CollectionViewCell::CollectionViewCell(QWidget *parent) : QWidget(parent) {}

// The press must end inside the cell to count as a tap, so dragging off it before letting go
// cancels.
void CollectionViewCell::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
    QWidget::mouseReleaseEvent(event);
}

void CollectionViewCell::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    // The new state is stored before selectedChanged() runs, so an override that reads it sees the
    // new value.
    m_selected = selected;
    selectedChanged();
    update();
}

// Computes a frame for each item, section after section, in coordinates without the content inset.
// "Across" runs along a line and "along" follows the scroll direction, so one pass serves both
// orientations. The frames stay valid until the counts, the bounds or the layout's settings
// change; placeCells then has to call this again.
void CollectionViewFlowLayout::prepareLayout()
{
    m_attributes.clear();
    m_contentSize = QSizeF();
    if (!m_collectionView)
        return;
    const bool vertical = scrollDirection == ScrollDirection::vertical;
    const QSizeF bounds = m_collectionView->boundsSize();
    const QMarginsF inset = m_collectionView->contentInset;
    // Along a line: across the scroll direction.
    const qreal lineExtent = vertical ? bounds.width() - inset.left() - inset.right()
                                      : bounds.height() - inset.top() - inset.bottom();
    const qreal itemAcross = vertical ? itemSize.width() : itemSize.height();
    const qreal itemAlong = vertical ? itemSize.height() : itemSize.width();
    qreal along = 0; // position in the scroll direction
    for (int section = 0; section < m_collectionView->numberOfSections(); ++section) {
        const int count = m_collectionView->numberOfItemsInSection(section);
        const qreal startAcross = vertical ? sectionInset.left() : sectionInset.top();
        const qreal available = lineExtent - (vertical ? sectionInset.left() + sectionInset.right()
                                                       : sectionInset.top() + sectionInset.bottom());
        // The last item on a line needs no spacing after it, hence the spacing added to the
        // available length. With 350 available, items of 100 and spacing 10, 360 / 110 gives 3 per
        // line. The tiny addend keeps an exact fit from rounding down to one fewer, and an item
        // wider than the line still gets a line of its own.
        const int perLine = qMax(1, int(std::floor((available + minimumInteritemSpacing)
                                                   / (itemAcross + minimumInteritemSpacing) + 1e-9)));
        // Leftover length is shared between the items, so the first and last touch the section's
        // edges: 350 less 3 items of 100 leaves two gaps of 25. A lone item per line stays at the
        // start.
        const qreal gap = perLine > 1 ? qMax(minimumInteritemSpacing, (available - perLine * itemAcross) / (perLine - 1))
                                      : 0;
        along += vertical ? sectionInset.top() : sectionInset.left();
        // Rounded up to whole lines: 7 items at 3 per line take 3 lines.
        const int lines = count == 0 ? 0 : (count + perLine - 1) / perLine;
        for (int item = 0; item < count; ++item) {
            const int line = item / perLine;
            const int slot = item % perLine;
            const qreal a = startAcross + slot * (itemAcross + gap);
            const qreal l = along + line * (itemAlong + minimumLineSpacing);
            const QRectF frame = vertical ? QRectF(a, l, itemSize.width(), itemSize.height())
                                          : QRectF(l, a, itemSize.width(), itemSize.height());
            m_attributes.append({IndexPath{section, item}, frame});
        }
        // Spacing lies only between lines: 3 lines of 50 with spacing 10 add 170. An empty section
        // adds just its insets.
        if (lines > 0)
            along += lines * itemAlong + (lines - 1) * minimumLineSpacing;
        along += vertical ? sectionInset.bottom() : sectionInset.right();
    }
    m_contentSize = vertical ? QSizeF(qMax<qreal>(0, lineExtent), along) : QSizeF(along, qMax<qreal>(0, lineExtent));
}

QList<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForElementsInRect(const QRectF &rect) const
{
    QList<CollectionViewLayoutAttributes> found;
    for (const CollectionViewLayoutAttributes &attributes : m_attributes) {
        if (attributes.frame.intersects(rect))
            found.append(attributes);
    }
    return found;
}

// Keeps the proposed offset, so with this layout settleScroll finds nothing to move.
QPointF CollectionViewFlowLayout::targetContentOffsetForProposedContentOffset(const QPointF &proposed,
                                                                              const QPointF &) const
{
    return proposed;
}

CollectionView::CollectionView(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The content's size comes from the layout through placeCells, so the scroll area must not fit
    // it to the viewport.
    setWidgetResizable(false);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("collectionContent"));
    setWidget(m_content);
    setCollectionViewLayout(std::make_unique<CollectionViewFlowLayout>());
    m_settleTimer = new QTimer(this);
    m_settleTimer->setSingleShot(true);
    m_settleTimer->setInterval(150);
    connect(m_settleTimer, &QTimer::timeout, this, &CollectionView::settleScroll);
    // Each scroll step restarts the timer, so the scroll settles 150 ms after the last one. Moves
    // made by setContentOffset do not start it, and a slider held down waits for its release
    // instead.
    const auto scrolled = [this] {
        if (!m_settling && !horizontalScrollBar()->isSliderDown() && !verticalScrollBar()->isSliderDown())
            m_settleTimer->start();
    };
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { layoutVisibleItems(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { layoutVisibleItems(); });
    connect(horizontalScrollBar(), &QScrollBar::sliderReleased, this, &CollectionView::settleScroll);
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, &CollectionView::settleScroll);
}

CollectionView::~CollectionView()
{
    // The cells go with the content after this object's members: nothing may lay them
    // out by then.
    m_laying = true;
}

// Takes ownership of the layout. The old one loses its pointer to this view before it is
// destroyed, and the new one gets its pointer before placeCells, since prepareLayout yields no
// frames without it.
void CollectionView::setCollectionViewLayout(std::unique_ptr<CollectionViewFlowLayout> layout)
{
    if (m_layout)
        m_layout->m_collectionView = nullptr;
    m_layout = std::move(layout);
    if (m_layout)
        m_layout->m_collectionView = this;
    placeCells();
}

void CollectionView::registerCell(const QString &reuseIdentifier, CellFactory factory)
{
    m_reusable.registerKind(reuseIdentifier, std::move(factory));
}

// Meant for the data source's cellForItemAt: reuses a parked cell of this identifier or has the
// pool make one. Returns null, with a log line, when the pool cannot make one. A reused cell may
// still show its former item's content, so the caller has to fill it again.
CollectionViewCell *CollectionView::dequeueReusableCell(const QString &reuseIdentifier, const IndexPath &indexPath)
{
    // A cell going back to the item it showed keeps its place on screen and its focus.
    CollectionViewCell *cell = m_reusable.takeParked(
        reuseIdentifier, [indexPath](const CollectionViewCell *parked) { return parked->m_indexPath == indexPath; });
    if (!cell) {
        cell = m_reusable.make(reuseIdentifier);
        if (!cell) {
            qInfo().noquote() << "No cell registered under" << reuseIdentifier;
            return nullptr;
        }
        cell->m_reuseIdentifier = reuseIdentifier;
    }
    cell->m_indexPath = indexPath;
    if (cell->parentWidget() != m_content)
        cell->setParent(m_content);
    return cell;
}

// Asks the data source for its counts again and drops the selection without telling the delegate.
// The counts must be in place before placeCells, because the layout reads them.
void CollectionView::reloadData()
{
    // Every cell goes back to the pool; the pass below takes back those it needs, so an
    // item that gets its cell again neither flickers nor loses the focus.
    QList<QPointer<CollectionViewCell>> previous;
    // Cells are parked without being hidden; those that nobody took back are hidden at the end,
    // after the placing pass.
    for (const QPointer<CollectionViewCell> &cell : std::as_const(m_cells)) {
        if (!cell)
            continue;
        disconnect(cell, &CollectionViewCell::tapped, this, nullptr);
        m_reusable.park(cell);
        previous.append(cell);
    }
    m_cells.clear();
    m_counts.clear();
    m_selected.clear();
    if (dataSource) {
        const int sections = qMax(0, dataSource->numberOfSections(this));
        // A negative count is taken as zero.
        for (int section = 0; section < sections; ++section)
            m_counts.append(qMax(0, dataSource->numberOfItemsInSection(this, section)));
    }
    placeCells();
    for (const QPointer<CollectionViewCell> &cell : std::as_const(previous)) {
        if (cell && m_reusable.isParked(cell))
            cell->hide();
    }
}

void CollectionView::placeCells()
{
    if (!m_layout || !m_content)
        return;
    m_layout->prepareLayout();
    const QSizeF size = m_layout->collectionViewContentSize();
    // Rounded up, so a fractional layout size does not cut off the last pixel of content.
    m_content->resize(int(std::ceil(size.width() + contentInset.left() + contentInset.right())),
                      int(std::ceil(size.height() + contentInset.top() + contentInset.bottom())));
    layoutVisibleItems();
}

// The area whose items get cells, in layout coordinates. Scrolling vertically at offset 300 with a
// viewport 400 high, it spans 180 to 820, so cells exist shortly before they scroll in.
QRectF CollectionView::visibleRectWithMargin() const
{
    // A collection not on screen yet has no viewport of its size; its own size stands in.
    QSizeF bounds = boundsSize();
    if (!isVisible())
        bounds = bounds.expandedTo(QSizeF(size()));
    const bool vertical = !m_layout || m_layout->scrollDirection == CollectionViewFlowLayout::ScrollDirection::vertical;
    const QMarginsF margin = vertical ? QMarginsF(0, itemMarginAroundView, 0, itemMarginAroundView)
                                      : QMarginsF(itemMarginAroundView, 0, itemMarginAroundView, 0);
    // In the layout's coordinates: the content less its inset.
    return QRectF(contentOffset(), bounds).marginsAdded(margin);
}

// True also when a child of the view, such as an input field in a cell, has the focus.
bool CollectionView::holdsFocus(const QWidget *view) const
{
    const QWidget *focus = QApplication::focusWidget();
    return view && focus && (focus == view || view->isAncestorOf(focus));
}

// Unlike reloadData, this hides the cell at once, as its item has left the area. Null is accepted,
// for cells already deleted.
void CollectionView::recycle(CollectionViewCell *cell)
{
    if (!cell)
        return;
    disconnect(cell, &CollectionViewCell::tapped, this, nullptr);
    cell->hide();
    m_reusable.park(cell);
}

// Brings the cells in line with the area in view: parks those whose items left it, asks the data
// source for missing ones, then places them all. Cells that stay are only moved, not filled again.
// Placing and showing widgets, or the data source itself, can cause another call; m_laying makes
// that one return at once, so m_cells is not changed during the loops.
void CollectionView::layoutVisibleItems()
{
    if (m_laying || !m_layout || !m_content)
        return;
    m_laying = true;
    QHash<IndexPath, QRectF> frames;
    QList<IndexPath> inView;
    for (const CollectionViewLayoutAttributes &attributes : m_layout->layoutAttributesForElementsInRect(visibleRectWithMargin())) {
        // The layout may hold frames for items beyond the current counts; the data source is not
        // asked for those.
        if (attributes.indexPath.section < 0 || attributes.indexPath.section >= numberOfSections()
            || attributes.indexPath.row < 0 || attributes.indexPath.row >= numberOfItemsInSection(attributes.indexPath.section))
            continue;
        frames.insert(attributes.indexPath, attributes.frame);
        inView.append(attributes.indexPath);
    }
    // A cell holding the focus stays, wherever its item went, until the focus leaves it.
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        const IndexPath path{it.key().first, it.key().second};
        if (!it.value() || (!frames.contains(path) && !holdsFocus(it.value()))) {
            recycle(it.value());
            it = m_cells.erase(it);
        } else {
            ++it;
        }
    }
    for (const IndexPath &path : std::as_const(inView)) {
        const std::pair<int, int> key{path.section, path.row};
        QPointer<CollectionViewCell> cell = m_cells.value(key);
        if (!cell && dataSource) {
            cell = dataSource->cellForItemAt(this, path);
            if (!cell)
                continue;
            // The data source may return a cell that did not come from dequeueReusableCell, so its
            // path and parent are set here as well.
            cell->m_indexPath = path;
            if (cell->parentWidget() != m_content)
                cell->setParent(m_content);
            m_reusable.unpark(cell);
            cell->setSelected(m_selected.contains(path));
            // Dropping an earlier connection first leaves exactly one. With two, a single tap
            // would select twice, and under multiple selection the second would undo the first.
            disconnect(cell, &CollectionViewCell::tapped, this, nullptr);
            CollectionViewCell *tappedCell = cell;
            // The path is read when the tap comes, so a cell since given to another item selects
            // the item it shows now.
            connect(cell, &CollectionViewCell::tapped, this, [this, tappedCell] { selectItem(tappedCell->indexPath()); });
            m_cells.insert(key, cell);
        }
        if (!cell)
            continue;
        // Layout frames start inside the inset: with insets of 10 left and 20 top, a frame at (0,
        // 60) lands at (10, 80) in the content widget.
        cell->setGeometry(frames.value(path).translated(contentInset.left(), contentInset.top()).toRect());
        cell->show();
    }
    m_laying = false;
}

// Includes cells in the margin around the viewport and a focused cell kept outside it, so not
// every one is on screen.
QList<CollectionViewCell *> CollectionView::visibleCells() const
{
    QList<CollectionViewCell *> cells;
    for (const QPointer<CollectionViewCell> &cell : m_cells) {
        if (cell)
            cells.append(cell);
    }
    return cells;
}

// Null for an item that has no cell at the moment, such as one scrolled far away.
CollectionViewCell *CollectionView::cellForItemAt(const IndexPath &indexPath) const
{
    return m_cells.value(std::pair<int, int>{indexPath.section, indexPath.row});
}

// The point is in layout coordinates, without the content inset. The search uses a 1 by 1
// rectangle because an empty one intersects nothing; the exact test then drops neighbours it
// merely touches.
std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(const QPointF &point) const
{
    if (!m_layout)
        return std::nullopt;
    for (const CollectionViewLayoutAttributes &attributes :
         m_layout->layoutAttributesForElementsInRect(QRectF(point, QSizeF(1, 1)))) {
        if (attributes.frame.contains(point))
            return attributes.indexPath;
    }
    return std::nullopt;
}

// Handles a tap. Under multiple selection, tapping a selected item deselects it if the delegate
// agrees; otherwise the item is selected and the delegate told, even when it was selected already.
// With allowsSelection off nothing is marked, but the delegate still hears of the tap.
void CollectionView::selectItem(const IndexPath &indexPath)
{
    if (allowsSelection) {
        if (allowsMultipleSelection && m_selected.contains(indexPath)) {
            if (delegate && !delegate->shouldDeselectItemAt(this, indexPath))
                return;
            deselectItemAt(indexPath);
            if (delegate)
                delegate->didDeselectItemAt(this, indexPath);
            return;
        }
        selectItemAt(indexPath);
    }
    if (delegate)
        delegate->didSelectItemAt(this, indexPath);
}

// Selects from code, without calling the delegate. A path outside the current counts is ignored.
// The item needs no cell: layoutVisibleItems passes the stored state to its cell when one appears.
void CollectionView::selectItemAt(const IndexPath &indexPath, bool, ScrollPosition position)
{
    if (indexPath.section < 0 || indexPath.section >= numberOfSections() || indexPath.row < 0
        || indexPath.row >= numberOfItemsInSection(indexPath.section))
        return;
    if (!allowsMultipleSelection) {
        // A copy, because deselectItemAt removes entries from m_selected during the loop.
        const QList<IndexPath> before = m_selected;
        for (const IndexPath &other : before) {
            if (!(other == indexPath))
                deselectItemAt(other);
        }
    }
    if (!m_selected.contains(indexPath))
        m_selected.append(indexPath);
    if (CollectionViewCell *cell = cellForItemAt(indexPath))
        cell->setSelected(true);
    if (position != ScrollPosition::none)
        scrollToItem(indexPath, position);
}

void CollectionView::deselectItemAt(const IndexPath &indexPath, bool)
{
    m_selected.removeAll(indexPath);
    if (CollectionViewCell *cell = cellForItemAt(indexPath))
        cell->setSelected(false);
}

void CollectionView::scrollToItem(const IndexPath &indexPath, ScrollPosition position)
{
    if (!m_layout)
        return;
    // The huge rectangle fetches frames far outside the view too, since the target is often not
    // visible yet.
    for (const CollectionViewLayoutAttributes &attributes :
         m_layout->layoutAttributesForElementsInRect(QRectF(QPointF(-1e6, -1e6), QSizeF(2e6, 2e6)))) {
        if (!(attributes.indexPath == indexPath))
            continue;
        QPointF offset = contentOffset();
        const QSizeF bounds = boundsSize();
        // A frame from 600 to 700 in a viewport 400 high gives 650 - 200 = 450. Near either end
        // the scroll bar's range limits the result.
        if (position == ScrollPosition::centeredVertically)
            offset.setY(attributes.frame.center().y() - bounds.height() / 2);
        else if (position == ScrollPosition::centeredHorizontally)
            offset.setX(attributes.frame.center().x() - bounds.width() / 2);
        setContentOffset(offset);
        return;
    }
}

// With a top inset of 20, a scroll bar at 0 means offset -20; setContentOffset adds the inset
// back.
QPointF CollectionView::contentOffset() const
{
    return QPointF(horizontalScrollBar()->value() - contentInset.left(), verticalScrollBar()->value() - contentInset.top());
}

void CollectionView::setContentOffset(const QPointF &offset)
{
    // Scroll bars signal during setValue, so the flag keeps this move from starting the settle
    // timer. Cells are still laid out for the new position.
    m_settling = true;
    horizontalScrollBar()->setValue(qRound(offset.x() + contentInset.left()));
    verticalScrollBar()->setValue(qRound(offset.y() + contentInset.top()));
    m_settling = false;
}

QSizeF CollectionView::boundsSize() const
{
    return viewport()->size();
}

// In the parent's coordinates, unlike the content offsets; the floating-point rectangle keeps half
// pixels.
QPointF CollectionView::center() const
{
    return QRectF(geometry()).center();
}

void CollectionView::settleScroll()
{
    // A slider release calls this directly, so a timer still running would settle a second time.
    m_settleTimer->stop();
    if (!m_layout)
        return;
    const QPointF target = m_layout->targetContentOffsetForProposedContentOffset(contentOffset(), QPointF());
    if (target != contentOffset())
        setContentOffset(target);
}

void CollectionView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // The viewport's size decides how many items fit on a line, so the frames are computed again,
    // not just the visible cells.
    placeCells();
}
