#include "app/shared/TableView.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

TableViewCell::TableViewCell(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    m_textLabel = new QLabel(this);
    m_textLabel->setObjectName(QStringLiteral("textLabel"));
    layout->addWidget(m_textLabel, 1);
    setMinimumHeight(44);
}

void TableViewCell::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
    QWidget::mouseReleaseEvent(event);
}

TableView::TableView(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("tableContent"));
    m_rows = new QVBoxLayout(m_content);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    m_rows->addStretch(1);
    setWidget(m_content);
}

void TableView::registerCell(const QString &reuseIdentifier, CellFactory factory)
{
    m_reusable.registerKind(reuseIdentifier, std::move(factory));
}

TableViewCell *TableView::dequeueReusableCell(const QString &reuseIdentifier, const IndexPath &indexPath)
{
    TableViewCell *cell = m_reusable.takeParked(reuseIdentifier);
    if (!cell) {
        cell = m_reusable.make(reuseIdentifier);
        if (!cell) {
            qInfo().noquote() << "No cell registered under" << reuseIdentifier;
            cell = new TableViewCell;
        }
        cell->m_reuseIdentifier = reuseIdentifier;
    }
    cell->m_indexPath = indexPath;
    cell->setParent(m_content);
    return cell;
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
    QList<QPointer<TableViewCell>> previous = m_cells;
    for (const QPointer<TableViewCell> &header : std::as_const(m_headers))
        previous.append(header);
    for (const QPointer<TableViewCell> &cell : std::as_const(previous)) {
        if (!cell)
            continue;
        m_rows->removeWidget(cell);
        cell->hide();
        disconnect(cell, &TableViewCell::tapped, this, nullptr);
        // Only cells the table made go back to its pool; others belong to whoever made them.
        if (!cell->reuseIdentifier().isEmpty())
            m_reusable.park(cell);
        else
            cell->deleteLater();
    }
    m_cells.clear();
    m_headers.clear();
    m_counts.clear();
    if (!dataSource)
        return;
    const int sections = qMax(0, dataSource->numberOfSections(this));
    for (int section = 0; section < sections; ++section)
        m_counts.append(qMax(0, dataSource->numberOfRowsInSection(this, section)));
    int position = 0;
    for (int section = 0; section < sections; ++section) {
        if (TableViewCell *header = delegate ? delegate->viewForHeaderInSection(this, section) : nullptr) {
            header->m_indexPath = IndexPath{section, -1};
            header->setParent(m_content);
            m_reusable.unpark(header);
            if (const std::optional<int> height = delegate->heightForHeaderInSection(this, section))
                header->setFixedHeight(*height);
            m_rows->insertWidget(position++, header);
            header->show();
            m_headers.insert(section, header);
        }
        for (int row = 0; row < m_counts.at(section); ++row) {
            const IndexPath path{section, row};
            TableViewCell *cell = dataSource->cellForRowAt(this, path);
            if (!cell)
                continue;
            cell->m_indexPath = path;
            cell->setParent(m_content);
            m_reusable.unpark(cell);
            if (delegate) {
                if (const std::optional<int> height = delegate->heightForRowAt(this, path))
                    cell->setFixedHeight(*height);
            }
            connect(cell, &TableViewCell::tapped, this, [this, cell] { selectRow(cell->indexPath()); });
            m_rows->insertWidget(position++, cell);
            cell->show();
            m_cells.append(cell);
        }
    }
}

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
    for (const QPointer<TableViewCell> &cell : m_cells) {
        if (cell && cell->indexPath() == indexPath)
            return cell;
    }
    return nullptr;
}

TableViewCell *TableView::headerViewForSection(int section) const
{
    return m_headers.value(section);
}

void TableView::selectRow(const IndexPath &indexPath)
{
    if (delegate)
        delegate->didSelectRowAt(this, indexPath);
}
