// The table's editing mode: reorder handles on the rows that may move, and the move a
// drag of one makes.

#include "app/shared/TableView.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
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
            grabMouse();
        }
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
    for (auto it = m_reorderControls.begin(); it != m_reorderControls.end();) {
        if (!it.value() || !m_cells.contains(QPointer<TableViewCell>(it.key()))) {
            if (it.value())
                it.value()->hide();
            ++it;
            continue;
        }
        ++it;
    }
    for (const QPointer<TableViewCell> &cell : std::as_const(m_cells)) {
        if (!cell)
            continue;
        const bool movable = m_editing && dataSource && dataSource->canMoveRowAt(this, cell->indexPath());
        QPointer<QWidget> &control = m_reorderControls[cell.data()];
        if (movable && !control) {
            control = new TableReorderControl(this, cell);
            cell->installEventFilter(this);
        }
        if (!control)
            continue;
        control->setVisible(movable);
        if (movable) {
            control->setGeometry(cell->width() - handleWidth, 0, handleWidth, cell->height());
            control->raise();
        }
    }
}

bool TableView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (auto *cell = qobject_cast<TableViewCell *>(watched)) {
            const QPointer<QWidget> control = m_reorderControls.value(cell);
            if (control)
                control->setGeometry(cell->width() - handleWidth, 0, handleWidth, cell->height());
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
    return control && !control->isHidden() ? control.data() : nullptr;
}

void TableView::finishDrag(TableViewCell *cell, int contentY)
{
    const IndexPath from = cell->indexPath();
    // The row the handle was let go over, within the dragged row's section.
    int target = from.row;
    for (const QPointer<TableViewCell> &other : std::as_const(m_cells)) {
        if (!other || other->indexPath().section != from.section)
            continue;
        const QRect frame = other->geometry();
        if (contentY >= frame.top() && contentY < frame.bottom() + 1)
            target = other->indexPath().row;
    }
    const int rows = numberOfRowsInSection(from.section);
    if (rows > 0 && contentY < 0)
        target = 0;
    moveRowByUser(from, IndexPath{from.section, qBound(0, target, qMax(0, rows - 1))});
}

bool TableView::moveRowByUser(const IndexPath &from, const IndexPath &to)
{
    if (!m_editing || !dataSource || from.section != to.section || from == to)
        return false;
    const int rows = numberOfRowsInSection(from.section);
    if (from.row < 0 || from.row >= rows || to.row < 0 || to.row >= rows)
        return false;
    if (!dataSource->canMoveRowAt(this, from))
        return false;
    // The cells of the section in their order, with the moved one in its new place.
    QList<TableViewCell *> section;
    for (const QPointer<TableViewCell> &cell : std::as_const(m_cells)) {
        if (cell && cell->indexPath().section == from.section)
            section.append(cell);
    }
    if (section.size() != rows)
        return false;
    TableViewCell *moved = section.takeAt(from.row);
    section.insert(to.row, moved);
    // The section's rows take the same places in the layout, in their new order.
    int layoutStart = m_rows->count();
    for (TableViewCell *cell : std::as_const(section))
        layoutStart = qMin(layoutStart, m_rows->indexOf(cell));
    for (TableViewCell *cell : std::as_const(section))
        m_rows->removeWidget(cell);
    for (int row = 0; row < section.size(); ++row) {
        TableViewCell *cell = section.at(row);
        cell->m_indexPath = IndexPath{from.section, row};
        m_rows->insertWidget(layoutStart + row, cell);
    }
    // m_cells keeps the table's order.
    qsizetype at = -1;
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        if (m_cells.at(i) && m_cells.at(i)->indexPath().section == from.section) {
            at = i;
            break;
        }
    }
    QList<QPointer<TableViewCell>> reordered;
    for (const QPointer<TableViewCell> &cell : std::as_const(m_cells)) {
        if (!cell || cell->indexPath().section != from.section)
            reordered.append(cell);
    }
    if (at < 0)
        at = 0;
    for (int row = 0; row < section.size(); ++row)
        reordered.insert(at + row, section.at(row));
    m_cells = reordered;
    dataSource->moveRowAt(this, from, to);
    return true;
}
