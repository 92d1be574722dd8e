// The table's editing mode: reorder handles on the rows that may move, and the move a
// drag of one makes.

#include "app/kit/TableView.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {
// Shows drag handles on movable rows while editing, carries out the move a drag asks for, and
// filters the events the table watches on its cells. A released handle passes its cell and a
// height in the content to finishDrag(), which picks the target row and leaves the checks and the
// bookkeeping to moveRowByUser(). Moves stay inside one section. Heights, height kinds and cells
// are matched by item number, so a move has to shift all three alike and tell the data source too.
constexpr int handleWidth = 44;
}

// The "≡" a person drags to move a row; it sits on the row's trailing edge.
class TableReorderControl : public QLabel {
public:
    TableReorderControl(TableView *table, TableViewCell *cell) : QLabel(QStringLiteral("≡"), cell), m_table(table)
    {
        setObjectName(QStringLiteral("reorderControl"));
        setAlignment(Qt::AlignCenter);
        setCursor(Qt::SizeVerCursor);
        QFont big = font();
        big.setPixelSize(24);
        setFont(big);
        setToolTip(QStringLiteral("Arrastrar para mover"));
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton) {
            m_dragging = true;
            // The grab brings the release here even when the pointer has long left the narrow
            // handle, as it does in a real drag.
            grabMouse();
        }
        // Accepted, the press does not travel on to the cell beneath the handle.
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        event->accept();
        if (!m_dragging)
            return;
        m_dragging = false;
        releaseMouse();
        auto *cell = qobject_cast<TableViewCell *>(parentWidget());
        if (m_table && cell) {
            // Two steps up: from the handle to its cell, then from the cell to the cell's parent,
            // so that the height can be compared with those of the rows.
            const QPoint inContent = cell->mapToParent(mapToParent(event->position().toPoint()));
            m_table->finishDrag(cell, inContent.y());
        }
    }

private:
    QPointer<TableView> m_table;
    bool m_dragging = false;
};

void TableView::setEditing(bool editing, bool)
{
    if (m_editing == editing)
        return;
    m_editing = editing;
    updateReorderControls();
}

void TableView::updateReorderControls()
{
    // The control is tested before the key is used: it is a child of its cell, so a control that
    // still exists means the cell does too.
    for (auto it = m_reorderControls.begin(); it != m_reorderControls.end(); ++it) {
        // Cells back in the pool show none until a row takes them again.
        if (it.value() && !m_cells.values().contains(QPointer<TableViewCell>(it.key())))
            it.value()->hide();
    }
    for (const QPointer<TableViewCell> &cell : std::as_const(m_cells))
        updateReorderControl(cell);
}

void TableView::updateReorderControl(TableViewCell *cell)
{
    if (!cell)
        return;
    const bool movable = m_editing && dataSource && dataSource->canMoveRowAt(this, cell->indexPath());
    // Indexing adds an empty entry for a cell without a control. The control is made only once its
    // row may move, and is then hidden and shown again rather than rebuilt.
    QPointer<QWidget> &control = m_reorderControls[cell];
    if (movable && !control)
        control = new TableReorderControl(this, cell);
    if (!control)
        return;
    control->setVisible(movable);
    if (movable) {
        // Placed on every showing, and by eventFilter() when the cell is resized: in a cell 320
        // wide the handle starts at 276.
        control->setGeometry(cell->width() - handleWidth, 0, handleWidth, cell->height());
        control->raise();
    }
}

bool TableView::eventFilter(QObject *watched, QEvent *event)
{
    if (m_keyboardRows && (event->type() == QEvent::KeyPress || event->type() == QEvent::FocusIn)) {
        // A cell no longer in use may still carry an old index path; only the cell the table now
        // has for that path counts.
        if (auto *cell = qobject_cast<TableViewCell *>(watched); cell && cellForRowAt(cell->indexPath()) == cell) {
            // Focus is only noted, so that the table can return to this row later, and the event
            // goes on; a key that keyboardRowKey() handles stops here.
            if (event->type() == QEvent::FocusIn)
                m_keyboardRow = cell->indexPath();
            else if (keyboardRowKey(cell, static_cast<QKeyEvent *>(event)))
                return true;
        }
    }
    if (event->type() == QEvent::Resize) {
        if (auto *cell = qobject_cast<TableViewCell *>(watched)) {
            const QPointer<QWidget> control = m_reorderControls.value(cell);
            if (control)
                control->setGeometry(cell->width() - handleWidth, 0, handleWidth, cell->height());
        }
    } else if (event->type() == QEvent::LayoutRequest) {
        // A cell of its own height that changed what it shows may need another height.
        if (auto *cell = qobject_cast<TableViewCell *>(watched); cell && cellForRowAt(cell->indexPath()) == cell) {
            // Rows of fixed height, and items with no recorded kind, need no new layout whatever
            // their cell shows.
            if (m_heightKinds.value(itemOfRow(cell->indexPath()), HeightKind::fixed) != HeightKind::fixed)
                scheduleLayout();
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

QWidget *TableView::reorderControl(const IndexPath &indexPath) const
{
    TableViewCell *cell = cellForRowAt(indexPath);
    if (!cell)
        return nullptr;
    const QPointer<QWidget> control = m_reorderControls.value(cell);
    // Asks isHidden() and not isVisible(), so a handle that is switched on is found even while the
    // table's window is not on screen.
    return control && !control->isHidden() ? control.data() : nullptr;
}

// Turns the height of the release into a row. Let go over another section or over no row, the
// target stays the row's own place, and moveRowByUser() then does nothing; above the top of the
// content it becomes the section's first row.
void TableView::finishDrag(TableViewCell *cell, int contentY)
{
    const IndexPath from = cell->indexPath();
    // The row the handle was let go over, within the dragged row's section.
    int target = from.row;
    if (const std::optional<IndexPath> over = indexPathForRowAt(contentY); over && over->section == from.section)
        target = over->row;
    const int rows = numberOfRowsInSection(from.section);
    if (rows > 0 && contentY < 0)
        target = 0;
    moveRowByUser(from, IndexPath{from.section, qBound(0, target, qMax(0, rows - 1))});
}

// Answers true only if the move was made. All refusals come before the first change, so a false
// answer leaves heights, cells and data source untouched.
bool TableView::moveRowByUser(const IndexPath &from, const IndexPath &to)
{
    if (!m_editing || !dataSource || from.section != to.section || from == to)
        return false;
    const int rows = numberOfRowsInSection(from.section);
    if (from.row < 0 || from.row >= rows || to.row < 0 || to.row >= rows)
        return false;
    if (!dataSource->canMoveRowAt(this, from))
        return false;
    // The row's height goes with it, and the cells of the rows between take their new
    // places (a row without a cell gets one when it comes into view).
    const int first = itemOfRow(IndexPath{from.section, 0});
    m_heights.move(first + from.row, first + to.row);
    m_heightKinds.move(first + from.row, first + to.row);
    // Built as a new map, because changing keys in place would overwrite neighbours not yet moved.
    // Moving row 1 to 3 turns row 2 into 1 and row 3 into 2; moving 3 to 1 turns 1 into 2 and 2
    // into 3.
    QMap<int, QPointer<TableViewCell>> cells;
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        int item = it.key();
        if (item >= first && item < first + rows) {
            const int row = item - first;
            int moved = row;
            if (row == from.row)
                moved = to.row;
            else if (from.row < to.row && row > from.row && row <= to.row)
                moved = row - 1;
            else if (to.row < from.row && row >= to.row && row < from.row)
                moved = row + 1;
            item = first + moved;
            if (it.value())
                it.value()->m_indexPath = IndexPath{from.section, moved};
        }
        cells.insert(item, it.value());
    }
    m_cells = cells;
    updateTops();
    // Told before the rows are laid out, so that whatever the layout asks of it is asked after the
    // move.
    dataSource->moveRowAt(this, from, to);
    layoutVisibleRows();
    return true;
}
