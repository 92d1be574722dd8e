/*
 * Shows sections of rows in a scroll area, with cells for the rows near the visible area and for a
 * row that holds the focus. reloadData asks the data source and delegate for counts and heights
 * and flattens them into one list of items, a header slot and then its rows for each section.
 * updateTops turns the heights into positions, and layoutVisibleRows places, measures and recycles
 * views through the m_reusable pool. Scrolling, resizing and scheduleLayout lead to that same
 * pass. The lists of heights, height kinds and tops share the item numbering and must stay in
 * step.
 */
#include "app/kit/TableView.h"

#include "app/kit/SharedStyle.h"

#include <QApplication>
#include <QDebug>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QWidgetItem>

#include <algorithm>
#include <numeric>

TableViewCell::TableViewCell(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    m_textLabel = new QLabel(this);
    m_textLabel->setObjectName(QStringLiteral("textLabel"));
    layout->addWidget(m_textLabel, 1);
    // A floor for rows that are measured; placeRow replaces it with a fixed height when the
    // delegate gave one.
    setMinimumHeight(44);
}

void TableViewCell::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // the position check lets a user drag off the cell to cancel the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
    QWidget::mouseReleaseEvent(event);
}

void TableViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The control belongs to no layout, so it has to be moved by hand whenever the cell changes
    // size.
    placeDeleteControl();
}

void TableViewCell::setDeleteControlShown(bool shown)
{
    if (!shown) {
        // Hidden, not deleted: a reused cell shows the same button again, with its single
        // connection to deleteRequested still in place.
        if (m_deleteControl)
            m_deleteControl->hide();
        return;
    }
    if (!m_deleteControl) {
        // Over the cell's own content, whatever layout a kind of cell has.
        m_deleteControl = new QPushButton(QStringLiteral("Borrar"), this);
        m_deleteControl->setObjectName(QStringLiteral("deleteControl"));
        // Drawn as every other "Borrar" of the app: a secondary button, not a red one.
        SharedStyle::secondaryButton(m_deleteControl);
        connect(m_deleteControl, &QPushButton::clicked, this, &TableViewCell::deleteRequested);
    }
    placeDeleteControl();
    m_deleteControl->show();
    // Children added to the cell after the control was made would otherwise be stacked above it
    // and cover it.
    m_deleteControl->raise();
}

// Puts the control 8 pixels from the right edge, centred vertically and no taller than the cell.
// In a cell 400 wide and 60 high, a size hint of 80 by 30 gives x 312 and y 15.
void TableViewCell::placeDeleteControl()
{
    if (!m_deleteControl)
        return;
    const QSize hint = m_deleteControl->sizeHint();
    const int height = qMin(hint.height(), this->height());
    m_deleteControl->setGeometry(width() - hint.width() - 8, (this->height() - height) / 2, hint.width(), height);
}

namespace {

// Room above and below the visible area where rows get their cells before they scroll in.
constexpr int rowMarginAroundView = 120;

// The table's content: as tall as all the rows together; only the rows in view have
// cells on it.
class TableContent : public QWidget {
public:
    std::function<void()> resized;
    // The widest size hint among the views placed since the last reload, which sets it back to 0.
    int widthHint = 0;
    // The width the rows of their own height were measured at, and whether a cell of
    // one changed since.
    int measuredWidth = -1;
    bool remeasure = false;
    // updateTops keeps the minimum height equal to the sum of all item heights, so the hint
    // follows the rows, with or without cells.
    QSize sizeHint() const override { return QSize(widthHint, minimumHeight()); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (resized)
            resized();
    }
};

}

TableView::TableView(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The content takes the viewport's width, while its minimum height, set by updateTops, gives
    // the vertical scroll range.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new TableContent;
    content->setObjectName(QStringLiteral("tableContent"));
    content->resized = [this] { layoutVisibleRows(); };
    m_content = content;
    setWidget(m_content);
    m_scrolled = connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { layoutVisibleRows(); });
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance()))
        m_focusMoved = connect(application, &QApplication::focusChanged, this,
                               [this](QWidget *, QWidget *now) { ensureFocusVisible(now); });
}

TableView::~TableView()
{
    // The cells go with the content after this object's members: nothing may lay them
    // out or follow their focus by then.
    disconnect(m_scrolled);
    disconnect(m_focusMoved);
    static_cast<TableContent *>(m_content)->resized = nullptr;
}

void TableView::registerCell(const QString &reuseIdentifier, CellFactory factory)
{
    m_reusable.registerKind(reuseIdentifier, std::move(factory));
}

// The predicate picks out a parked cell that last had this index path, so that a row can get its
// own cell back after a reload. Failing a parked cell, a new one is made; an identifier nobody
// registered yields a plain cell, so the caller always gets one.
TableViewCell *TableView::dequeueReusableCell(const QString &reuseIdentifier, const IndexPath &indexPath)
{
    TableViewCell *cell = m_reusable.takeParked(
        reuseIdentifier, [indexPath](const TableViewCell *parked) { return parked->m_indexPath == indexPath; });
    if (!cell) {
        cell = m_reusable.make(reuseIdentifier);
        if (!cell) {
            qInfo().noquote() << "No cell registered under" << reuseIdentifier;
            cell = new TableViewCell;
        }
        // The identifier decides a cell's fate later: recycle parks a cell that has one and
        // deletes a cell that has none.
        cell->m_reuseIdentifier = reuseIdentifier;
    }
    cell->m_indexPath = indexPath;
    // Qt hides a widget that moves to a new parent; placeRow shows the cell once it has its
    // position.
    if (cell->parentWidget() != m_content)
        cell->setParent(m_content);
    return cell;
}

TableViewCell *TableView::dequeueReusableCell(const QString &reuseIdentifier)
{
    return dequeueReusableCell(reuseIdentifier, IndexPath{});
}

void TableView::enqueueReusableCell(TableViewCell *cell)
{
    if (!cell)
        return;
    cell->hide();
    m_reusable.park(cell);
}

void TableView::reloadData()
{
    ++m_reloads;
    // What was made goes back: cells to the pool (but those an update hands to their new
    // rows), header cells too. They stay on screen until the new pass has placed what it
    // needs, so a row that gets the same cell again neither flickers nor loses the focus.
    QList<QPointer<QWidget>> previous;
    // The list of guarded pointers matters because the data source and delegate run further down
    // and may delete views meanwhile.
    for (const QPointer<TableViewCell> &cell : std::as_const(m_cells)) {
        if (!cell)
            continue;
        // Cuts the table's own connections and leaves those of others, so a cell waiting for reuse
        // cannot select or delete a row.
        disconnect(cell, &TableViewCell::tapped, this, nullptr);
        disconnect(cell, &TableViewCell::deleteRequested, this, nullptr);
        previous.append(cell.data());
        // Cells kept for an update stay out of the pool, or a dequeue during the new pass could
        // hand one to a different row.
        if (!m_keptCellSet.contains(cell.data()) && !cell->reuseIdentifier().isEmpty())
            m_reusable.park(cell);
    }
    m_cells.clear();
    QSet<QWidget *> plainHeaders;
    for (const QPointer<QWidget> &header : std::as_const(m_headers)) {
        if (!header)
            continue;
        previous.append(header);
        // Header cells with an identifier can be reused. Other header views are remembered so that
        // they can be deleted at the end if the new pass does not place them.
        if (auto *cell = qobject_cast<TableViewCell *>(header.data()); cell && !cell->reuseIdentifier().isEmpty())
            m_reusable.park(cell);
        else
            plainHeaders.insert(header.data());
    }
    m_headers.clear();
    m_counts.clear();
    m_sectionItem.clear();
    m_heights.clear();
    m_heightKinds.clear();
    m_headerStates.clear();
    static_cast<TableContent *>(m_content)->widthHint = 0;

    if (dataSource) {
        // A negative count is taken as none, here and for the rows, so the item numbering stays
        // valid.
        const int sections = qMax(0, dataSource->numberOfSections(this));
        m_counts.reserve(sections);
        for (int section = 0; section < sections; ++section)
            m_counts.append(qMax(0, dataSource->numberOfRowsInSection(this, section)));
        // A list of thousands of sections grows each of these once, not step by step.
        const qsizetype items = sections + std::accumulate(m_counts.cbegin(), m_counts.cend(), qsizetype(0));
        m_sectionItem.reserve(sections + 1);
        m_headerStates.reserve(sections);
        m_heights.reserve(items);
        m_heightKinds.reserve(items);
        for (int section = 0; section < sections; ++section) {
            // Holds the item number of each section's header. Sections of 2 and 3 rows give 0 and
            // 3, then the closing 7: item 0 is a header, 1 and 2 are rows, 3 is a header, 4 to 6
            // are rows.
            m_sectionItem.append(int(m_heights.size()));
            // A header of a given height waits until it comes into view; one of its own
            // height is made now, to know it.
            std::optional<int> headerHeight = delegate ? delegate->heightForHeaderInSection(this, section) : std::nullopt;
            if (!delegate) {
                // A section without a header still takes an item, of height 0, so that the row
                // numbering is the same for all sections.
                m_headerStates.append(HeaderState::none);
                m_heights.append(0);
                m_heightKinds.append(HeightKind::fixed);
            } else if (headerHeight) {
                m_headerStates.append(HeaderState::unasked);
                m_heights.append(qMax(0, *headerHeight));
                m_heightKinds.append(HeightKind::fixed);
            } else if (QWidget *header = delegate->viewForHeaderInSection(this, section)) {
                if (header->parentWidget() != m_content)
                    header->setParent(m_content);
                if (auto *cell = qobject_cast<TableViewCell *>(header))
                    m_reusable.unpark(cell);
                // Shown before it is measured, because a QWidgetItem reports an empty size for a
                // hidden widget.
                header->show();
                m_headers.insert(section, header);
                m_headerStates.append(HeaderState::made);
                m_heights.append(measuredHeight(header));
                m_heightKinds.append(HeightKind::measured);
            } else {
                m_headerStates.append(HeaderState::none);
                m_heights.append(0);
                m_heightKinds.append(HeightKind::fixed);
            }
            // Every row's height is asked before any cell, as a delegate may work out
            // there what the cell then shows.
            for (int row = 0; row < m_counts.at(section); ++row) {
                const std::optional<int> height = delegate ? delegate->heightForRowAt(this, IndexPath{section, row})
                                                           : std::nullopt;
                // Without a height from the delegate, a row starts with the height of the row
                // measured last. The total height and scroll range are therefore estimates until
                // such rows get their cells.
                m_heights.append(height ? qMax(0, *height) : m_guessedRowHeight);
                m_heightKinds.append(height ? HeightKind::fixed : HeightKind::guessed);
            }
        }
        // The closing entry, one past the last item, which isHeaderItem relies on to reject
        // numbers beyond the end.
        m_sectionItem.append(int(m_heights.size()));
    }
    // Positions come first, as layoutVisibleRows finds the rows in view by their tops.
    updateTops();
    layoutVisibleRows();

    // What the new pass did not take into use leaves the screen.
    QSet<QWidget *> placed;
    for (const QPointer<TableViewCell> &cell : std::as_const(m_cells))
        placed.insert(cell.data());
    for (const QPointer<QWidget> &header : std::as_const(m_headers))
        placed.insert(header.data());
    if (m_keyboardRows) {
        QList<QPointer<QWidget>> leaving;
        for (const QPointer<QWidget> &view : std::as_const(previous)) {
            if (view && !placed.contains(view.data()))
                leaving.append(view);
        }
        // Done before the leaving views are hidden, since Qt takes the focus away from a widget
        // that hides.
        keepRowFocusThroughReload(leaving);
    }
    for (const QPointer<QWidget> &view : std::as_const(previous)) {
        if (!view || placed.contains(view.data()))
            continue;
        view->hide();
        auto *cell = qobject_cast<TableViewCell *>(view.data());
        if (plainHeaders.contains(view.data()) || (cell && cell->reuseIdentifier().isEmpty())) {
            // Only cells the table made go back to its pool; others were the table's to drop.
            view->deleteLater();
        } else if (cell && m_keptCellSet.contains(cell) && !m_reusable.isParked(cell)) {
            // A kept cell was held back from the pool above; if no row took it, it goes there now,
            // unless it has been parked in the meantime.
            m_reusable.park(cell);
        }
    }
    updateReorderControls();
}

// With section entries 0, 3 and 7, item 3 is a header because the entry before the first larger
// one equals it. Item 4 finds 3 there and is a row; item 7 has no larger entry and is no item at
// all.
bool TableView::isHeaderItem(int item) const
{
    const auto next = std::upper_bound(m_sectionItem.cbegin(), m_sectionItem.cend(), item);
    return next != m_sectionItem.cbegin() && *(next - 1) == item && next != m_sectionItem.cend();
}

// With section entries 0, 3 and 7, item 5 belongs to section 1 and is row 5 - 3 - 1 = 1. A header
// item comes out as row -1, so callers that want a row test isHeaderItem first.
IndexPath TableView::pathOfItem(int item) const
{
    const auto next = std::upper_bound(m_sectionItem.cbegin(), m_sectionItem.cend(), item);
    const int section = int(next - m_sectionItem.cbegin()) - 1;
    return IndexPath{section, item - m_sectionItem.value(section) - 1};
}

// Finds the last item whose top is at or above the position, and clamps positions outside the
// content to the first or last item. With heights 0, 44 and 44 the tops are 0, 0 and 44: position
// 50 gives item 2, and position 0 gives item 1, passing over the header without height. An empty
// table gives -1.
int TableView::itemAt(int contentY) const
{
    const int items = int(m_heights.size());
    if (items == 0)
        return -1;
    const auto after = std::upper_bound(m_tops.cbegin(), m_tops.cbegin() + items, contentY);
    return qBound(0, int(after - m_tops.cbegin()) - 1, items - 1);
}

void TableView::updateTops()
{
    // One entry more than there are items; the last one holds the total height.
    m_tops.resize(m_heights.size() + 1);
    int top = 0;
    for (qsizetype item = 0; item < m_heights.size(); ++item) {
        m_tops[item] = top;
        top += m_heights.at(item);
    }
    m_tops[m_heights.size()] = top;
    if (m_content->minimumHeight() != top) {
        m_content->setMinimumHeight(top);
        // Setting the (unchanged) resize mode sizes the content and the scroll range at once.
        setWidgetResizable(true);
    }
}

int TableView::measuredHeight(QWidget *view) const
{
    // Measured the way a layout would, so the view's minimum and maximum sizes count. Views with
    // wrapped text are asked for their height at the present content width, which is why a new
    // width calls for measuring again.
    const QWidgetItem item(view);
    return qMax(0, item.hasHeightForWidth() ? item.heightForWidth(contentWidth()) : item.sizeHint().height());
}

// Leaves m_tops as it is, so the caller has to run updateTops before positions are read again.
void TableView::setItemHeight(int item, int height)
{
    if (m_heights.at(item) == height)
        return;
    m_heights[item] = height;
}

int TableView::contentWidth() const
{
    // Before the content has been given a size, the table's own width stands in.
    return m_content->width() > 0 ? m_content->width() : width();
}

int TableView::viewHeight() const
{
    // A table not on screen yet has no viewport of its size; its own size stands in.
    return isVisible() ? viewport()->height() : qMax(viewport()->height(), height());
}

bool TableView::holdsFocus(const QWidget *view) const
{
    const QWidget *focus = QApplication::focusWidget();
    // A field inside the cell counts too, not just the cell itself.
    return view && focus && (focus == view || view->isAncestorOf(focus));
}

void TableView::ensureFocusVisible(QWidget *now)
{
    if (!now || !m_content->isAncestorOf(now))
        return;
    // Once the focus change is over: a field the focus walks to in the row below the
    // visible ones comes into view, as the keyboard's next does.
    QPointer<QWidget> focused(now);
    // The guarded pointer and the second look at the focus cover a widget that was deleted, hidden
    // or left again before the timer fires.
    QTimer::singleShot(0, this, [this, focused] {
        if (focused && focused->hasFocus() && focused->isVisible())
            ensureWidgetVisible(focused, 0, 0);
    });
}

void TableView::recycle(TableViewCell *cell)
{
    if (!cell)
        return;
    disconnect(cell, &TableViewCell::tapped, this, nullptr);
    disconnect(cell, &TableViewCell::deleteRequested, this, nullptr);
    cell->hide();
    // A cell without an identifier cannot be asked for again. Its deletion is deferred, so one
    // that is still handling an event outlives that event.
    if (cell->reuseIdentifier().isEmpty())
        cell->deleteLater();
    else
        m_reusable.park(cell);
}

void TableView::recycleHeader(int section)
{
    QPointer<QWidget> header = m_headers.value(section);
    if (!header)
        return;
    header->hide();
    // A header cell goes back to the pool and is asked for again; a plain view stays the
    // section's until the next reload.
    if (auto *cell = qobject_cast<TableViewCell *>(header.data()); cell && !cell->reuseIdentifier().isEmpty()) {
        m_reusable.park(cell);
        m_headers.remove(section);
        // Back to unasked, so that placeHeader asks the delegate again when the section returns;
        // the height already known stays, and the rows below do not move.
        m_headerStates[section] = HeaderState::unasked;
    }
}

TableViewCell *TableView::placeRow(int item, const IndexPath &path, int width)
{
    // A cell kept for this path by an update goes before the data source, so the row carries on
    // with the cell it had.
    TableViewCell *cell = m_keptCells.value(path);
    if (!cell)
        cell = dataSource ? dataSource->cellForRowAt(this, path) : nullptr;
    if (!cell)
        return nullptr;
    // Set here as well as in the dequeue, because a data source may return a cell it built itself,
    // and a kept cell may have moved to a new row.
    cell->m_indexPath = path;
    if (cell->parentWidget() != m_content)
        cell->setParent(m_content);
    // Taken out of the pool while it serves a row, in case the data source returned a cell that
    // was parked there.
    m_reusable.unpark(cell);
    if (m_heightKinds.at(item) == HeightKind::fixed)
        cell->setFixedHeight(m_heights.at(item));
    // A cell may arrive with connections from an earlier placement; without this, one tap would
    // select the row twice.
    disconnect(cell, &TableViewCell::tapped, this, nullptr);
    disconnect(cell, &TableViewCell::deleteRequested, this, nullptr);
    // The path is read when the tap comes, not captured now, so a cell that has since been given
    // another row selects the right one.
    connect(cell, &TableViewCell::tapped, this, [this, cell] { selectRow(cell->indexPath()); });
    const bool deletable = dataSource->canEditRowAt(this, path);
    cell->setDeleteControlShown(deletable);
    if (deletable) {
        // A reload by the data source only parks the cell (or deletes it later), so the
        // control's click may end after the table changed under it.
        connect(cell, &TableViewCell::deleteRequested, this, [this, cell] { commitDelete(cell->indexPath()); });
    }
    // Placing a cell repeatedly does no harm here: Qt moves a filter that is already installed and
    // does not add it twice.
    cell->installEventFilter(this);
    if (m_keyboardRows)
        // Not a Tab stop of its own: Tab reaches the table, which hands the focus on.
        cell->setFocusPolicy(Qt::ClickFocus);
    // A row of guessed height gets provisional geometry here; layoutVisibleRows measures it next
    // and corrects it.
    cell->setGeometry(0, m_tops.at(item), width, m_heights.at(item));
    cell->show();
    m_cells.insert(item, cell);
    updateReorderControl(cell);
    return cell;
}

QWidget *TableView::placeHeader(int section, int width)
{
    const int item = itemOfHeader(section);
    QWidget *header = m_headers.value(section);
    // A header whose height the delegate gave is created here, on first coming into view, so a
    // reload need not build the headers of all sections.
    if (!header && m_headerStates.at(section) == HeaderState::unasked) {
        header = delegate ? delegate->viewForHeaderInSection(this, section) : nullptr;
        if (!header) {
            // The state none stops further questions until the next reload, and height 0 closes
            // the gap. layoutVisibleRows notices the changed height and updates the tops.
            m_headerStates[section] = HeaderState::none;
            setItemHeight(item, 0);
            return nullptr;
        }
        if (header->parentWidget() != m_content)
            header->setParent(m_content);
        if (auto *cell = qobject_cast<TableViewCell *>(header))
            m_reusable.unpark(cell);
        if (m_heightKinds.at(item) == HeightKind::fixed)
            header->setFixedHeight(m_heights.at(item));
        m_headers.insert(section, header);
        m_headerStates[section] = HeaderState::made;
    }
    if (!header)
        return nullptr;
    header->setGeometry(0, m_tops.at(item), width, m_heights.at(item));
    header->show();
    return header;
}

// Brings the views in line with the scroll position: recycles what left the range, places and
// measures what entered it, then moves everything to its final position. It starts over when
// heights, width or scroll offset changed on the way.
void TableView::layoutVisibleRows()
{
    // Changing the content's size or the scroll bar's value calls back into this method through
    // their signals, and the guard turns those nested calls away.
    if (m_laying || !m_content)
        return;
    m_laying = true;
    auto *content = static_cast<TableContent *>(m_content);
    QScrollBar *bar = verticalScrollBar();
    // A few passes at most: each settles the heights measured in the one before.
    for (int pass = 0; pass < 6; ++pass) {
        const int width = contentWidth();
        const int offset = bar->value();
        const int items = int(m_heights.size());
        // At offset 500 in a view 600 high, the range runs from 380 to 1220. In an empty table
        // both ends are -1 and the placing loop does not run.
        const int first = itemAt(qMax(0, offset - rowMarginAroundView));
        const int last = itemAt(offset + viewHeight() + rowMarginAroundView);
        const int anchor = itemAt(offset);
        // How far the anchor row is scrolled past its top. With a top of 480 and an offset of 500
        // it is 20; if measuring rows above moves that top to 530, the bar goes to 550 and the row
        // stays put on screen.
        const int anchorShift = anchor >= 0 ? offset - m_tops.at(anchor) : 0;

        for (auto it = m_cells.begin(); it != m_cells.end();) {
            const bool inView = it.key() >= first && it.key() <= last && it.key() < items;
            // A cell with the focus stays even out of range, so that a field being typed in does
            // not vanish on scrolling. Entries whose cell was deleted elsewhere are dropped.
            if (!it.value() || (!inView && !holdsFocus(it.value()))) {
                recycle(it.value());
                it = m_cells.erase(it);
            } else {
                ++it;
            }
        }
        // Runs over a copy of the keys, because recycleHeader removes entries from m_headers.
        for (const int section : m_headers.keys()) {
            const int item = itemOfHeader(section);
            if (section >= m_headerStates.size() || item < first || item > last) {
                if (!holdsFocus(m_headers.value(section)))
                    recycleHeader(section);
            }
        }

        bool heightsChanged = false;
        for (int item = qMax(0, first); item <= last && item < items; ++item) {
            QWidget *view = nullptr;
            // Stays true for headers, so one of its own height is measured in each pass.
            bool placedNow = true;
            if (isHeaderItem(item)) {
                const int section = pathOfItem(item).section;
                // placeHeader sets the height to 0 when the delegate has no view after all, and
                // the rows below must then move up.
                const int before = m_heights.at(item);
                view = placeHeader(section, width);
                heightsChanged = heightsChanged || m_heights.at(item) != before;
            } else {
                QPointer<TableViewCell> cell = m_cells.value(item);
                placedNow = !cell;
                if (!cell)
                    cell = placeRow(item, pathOfItem(item), width);
                view = cell.data();
            }
            if (!view)
                continue;
            if (placedNow)
                content->widthHint = qMax(content->widthHint, view->sizeHint().width());
            // A row of its own height is measured when it gets its cell, and again when
            // the cell or the width changed.
            const bool measure = m_heightKinds.at(item) == HeightKind::guessed
                                 || (m_heightKinds.at(item) == HeightKind::measured
                                     && (placedNow || content->remeasure || width != content->measuredWidth));
            if (measure) {
                const int height = measuredHeight(view);
                if (height != m_heights.at(item)) {
                    m_heights[item] = height;
                    heightsChanged = true;
                }
                m_heightKinds[item] = HeightKind::measured;
                if (!isHeaderItem(item))
                    m_guessedRowHeight = qMax(1, height);
            }
        }
        content->remeasure = false;
        content->measuredWidth = width;

        if (heightsChanged) {
            updateTops();
            // The row at the top of the view stays where it was while rows above it take
            // their measured heights.
            if (anchor >= 0 && anchor < items && m_tops.at(anchor) + anchorShift != offset)
                bar->setValue(m_tops.at(anchor) + anchorShift);
            // The new tops may bring other rows into view, so the range is worked out again before
            // the final geometry is set.
            continue;
        }
        // Covers cells placed in earlier passes and a focused cell outside the range, whose tops
        // may have changed since.
        for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
            if (it.value() && it.key() < items)
                it.value()->setGeometry(0, m_tops.at(it.key()), width, m_heights.at(it.key()));
        }
        for (auto it = m_headers.cbegin(); it != m_headers.cend(); ++it) {
            const int item = itemOfHeader(it.key());
            // A plain header that recycleHeader hid remains in m_headers and is passed over here.
            if (it.value() && it.value()->isVisibleTo(m_content) && item < items)
                it.value()->setGeometry(0, m_tops.at(item), width, m_heights.at(item));
        }
        // A scroll bar that appeared narrows the content, and a new range may have moved the
        // offset. The signals of such changes were turned away by the guard, so the loop has to
        // look for them itself.
        const int nowWidth = contentWidth();
        if (nowWidth == width && bar->value() == offset)
            break;
    }
    m_laying = false;
}

// Asks for one pass from the event loop, however many cells change before it runs. The remeasure
// flag is set before the early return, and makes that pass measure again the rows in range that
// have no fixed height.
void TableView::scheduleLayout()
{
    static_cast<TableContent *>(m_content)->remeasure = true;
    if (m_layoutPending)
        return;
    m_layoutPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_layoutPending = false;
            layoutVisibleRows();
        },
        Qt::QueuedConnection);
}

void TableView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // A taller table can reveal more rows without the content changing size, in which case the
    // content's own resize callback stays silent.
    layoutVisibleRows();
}

// Also returns cells in the margin around the visible area and a focused one scrolled out of it,
// not just those in sight.
QList<TableViewCell *> TableView::visibleCells() const
{
    QList<TableViewCell *> cells;
    for (const QPointer<TableViewCell> &cell : m_cells) {
        if (cell)
            cells.append(cell);
    }
    return cells;
}

TableViewCell *TableView::cellForRowAt(const IndexPath &indexPath) const
{
    // Checked before the path becomes an item number, because a row past the end of its section
    // would land on the next section's header.
    if (indexPath.section < 0 || indexPath.section >= numberOfSections() || indexPath.row < 0
        || indexPath.row >= numberOfRowsInSection(indexPath.section))
        return nullptr;
    const QPointer<TableViewCell> cell = m_cells.value(itemOfRow(indexPath));
    // A row that exists but is out of range has no cell, so callers must expect null.
    return cell && cell->indexPath() == indexPath ? cell.data() : nullptr;
}

std::optional<IndexPath> TableView::indexPathForRowAt(int contentY) const
{
    // itemAt clamps to the first or last item, so positions outside the content have to be refused
    // here.
    if (contentY < 0 || contentY >= contentHeight())
        return std::nullopt;
    const int item = itemAt(contentY);
    if (item < 0 || isHeaderItem(item))
        return std::nullopt;
    return pathOfItem(item);
}

void TableView::selectRow(const IndexPath &indexPath)
{
    if (delegate)
        delegate->didSelectRowAt(this, indexPath);
}

QWidget *TableView::headerViewForSection(int section) const
{
    // Null for a section without a header and for one whose header has not been made yet.
    return m_headers.value(section).data();
}

// Works for rows without cells too, though the place of a row may still rest on guessed heights. A
// path that does not exist gives a null rectangle, which scrollToRow uses as its test.
QRect TableView::rectForRow(const IndexPath &indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= numberOfSections() || indexPath.row < 0
        || indexPath.row >= numberOfRowsInSection(indexPath.section))
        return QRect();
    const int item = itemOfRow(indexPath);
    const int width = contentWidth();
    return QRect(0, m_tops.at(item), width, m_heights.at(item));
}

int TableView::contentOffsetY() const
{
    return verticalScrollBar()->value();
}

int TableView::rowTarget(const IndexPath &indexPath, ScrollPosition position) const
{
    QRect frame = rectForRow(indexPath);
    // Scrolling to a section's first row takes the header along: the frame's top moves up to the
    // header while its bottom stays at the row's end.
    if (indexPath.row == 0 && m_headerStates.value(indexPath.section) != HeaderState::none) {
        const int header = itemOfHeader(indexPath.section);
        frame.setTop(qMin(frame.top(), m_tops.at(header)));
    }
    const QScrollBar *bar = verticalScrollBar();
    const int visibleHeight = viewport()->height();
    const int current = bar->value();
    int target = current;
    switch (position) {
    case ScrollPosition::top:
        target = frame.top();
        break;
    case ScrollPosition::middle:
        target = frame.top() + frame.height() / 2 - visibleHeight / 2;
        break;
    case ScrollPosition::bottom:
        // QRect's bottom is the last pixel inside the rectangle, so the edge below the row is one
        // further.
        target = frame.bottom() + 1 - visibleHeight;
        break;
    // Scrolls as little as possible, and not at all when the row is in sight. In a view 300 high
    // at offset 100, a row from 380 to 440 ends below 400, so the target is 140. A row taller than
    // the view is aligned by its top instead.
    case ScrollPosition::none:
        if (frame.top() < current)
            target = frame.top();
        else if (frame.bottom() + 1 > current + visibleHeight)
            target = qMin(frame.top(), frame.bottom() + 1 - visibleHeight);
        break;
    }
    return qBound(bar->minimum(), target, bar->maximum());
}

void TableView::scrollToRow(const IndexPath &indexPath, ScrollPosition position, bool animated)
{
    if (rectForRow(indexPath).isNull())
        return;
    // Stopping an animation early does not emit finished, so the earlier scroll's closing
    // correction does not run against this one.
    if (m_scrollAnimation)
        m_scrollAnimation->stop();
    QScrollBar *bar = verticalScrollBar();
    const int current = bar->value();
    int target = rowTarget(indexPath, position);
    if (!animated || target == current) {
        // Rows measured on the way may move the row; a few rounds settle it.
        for (int round = 0; round < 4 && bar->value() != target; ++round) {
            // Setting the value lays out the rows before the call returns, so the target worked
            // out next already rests on their measured heights.
            bar->setValue(target);
            target = rowTarget(indexPath, position);
        }
        return;
    }
    auto *animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(300);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(current);
    animation->setEndValue(target);
    m_scrollAnimation = animation;
    // The row is looked up again by its path, since a reload during the glide may have removed it.
    connect(animation, &QPropertyAnimation::finished, this, [this, indexPath, position] {
        // Rows measured while gliding may have moved the row a little.
        if (!rectForRow(indexPath).isNull())
            scrollToRow(indexPath, position, false);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Passes a delete on to the data source and says whether it did. Rows and counts are not touched
// here; the data source changes its items and has the table follow.
bool TableView::commitDelete(const IndexPath &indexPath)
{
    if (!dataSource || indexPath.section < 0 || indexPath.section >= numberOfSections() || indexPath.row < 0
        || indexPath.row >= numberOfRowsInSection(indexPath.section))
        return false;
    // Asked again although placeRow asked when it showed the control: the answer may have changed
    // since, and callers need not come from the control.
    if (!dataSource->canEditRowAt(this, indexPath))
        return false;
    dataSource->commitDeleteForRowAt(this, indexPath);
    return true;
}
