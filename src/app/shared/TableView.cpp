#include "app/shared/TableView.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QPushButton>
#include <QResizeEvent>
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

void TableViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeDeleteControl();
}

void TableViewCell::setDeleteControlShown(bool shown)
{
    if (!shown) {
        if (m_deleteControl)
            m_deleteControl->hide();
        return;
    }
    if (!m_deleteControl) {
        // Over the cell's own content, whatever layout a kind of cell has.
        m_deleteControl = new QPushButton(QStringLiteral("Borrar"), this);
        m_deleteControl->setObjectName(QStringLiteral("deleteControl"));
        m_deleteControl->setStyleSheet(QStringLiteral("QPushButton { background-color: #FF3B30; color: white;"
                                                      " border: none; padding: 4px 12px; }"));
        connect(m_deleteControl, &QPushButton::clicked, this, &TableViewCell::deleteRequested);
    }
    placeDeleteControl();
    m_deleteControl->show();
    m_deleteControl->raise();
}

void TableViewCell::placeDeleteControl()
{
    if (!m_deleteControl)
        return;
    const QSize hint = m_deleteControl->sizeHint();
    const int height = qMin(hint.height(), this->height());
    m_deleteControl->setGeometry(width() - hint.width() - 8, (this->height() - height) / 2, hint.width(), height);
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
    for (const QPointer<TableViewCell> &cell : std::as_const(m_cells)) {
        if (!cell)
            continue;
        m_rows->removeWidget(cell);
        cell->hide();
        disconnect(cell, &TableViewCell::tapped, this, nullptr);
        disconnect(cell, &TableViewCell::deleteRequested, this, nullptr);
        // Only cells the table made go back to its pool; others belong to whoever made them.
        // A cell an update moves to another row stays out of the pool.
        if (m_keptCellSet.contains(cell.data()))
            continue;
        if (!cell->reuseIdentifier().isEmpty())
            m_reusable.park(cell);
        else
            cell->deleteLater();
    }
    m_cells.clear();
    // Header views leave the rows first; a view the delegate hands back again stays alive.
    const QList<QPointer<QWidget>> oldHeaders = m_headers;
    m_headers.clear();
    for (const QPointer<QWidget> &header : oldHeaders) {
        if (!header)
            continue;
        m_rows->removeWidget(header);
        header->hide();
        if (auto *cell = qobject_cast<TableViewCell *>(header.data()); cell && !cell->reuseIdentifier().isEmpty())
            m_reusable.park(cell);
    }
    m_counts.clear();
    auto dropUnusedHeaders = [this, &oldHeaders] {
        for (const QPointer<QWidget> &header : oldHeaders) {
            if (!header || m_headers.contains(header))
                continue;
            auto *cell = qobject_cast<TableViewCell *>(header.data());
            if (!cell || cell->reuseIdentifier().isEmpty())
                header->deleteLater();
        }
    };
    if (!dataSource) {
        dropUnusedHeaders();
        return;
    }
    const int sections = qMax(0, dataSource->numberOfSections(this));
    for (int section = 0; section < sections; ++section)
        m_counts.append(qMax(0, dataSource->numberOfRowsInSection(this, section)));
    int position = 0;
    for (int section = 0; section < sections; ++section) {
        QWidget *header = delegate ? delegate->viewForHeaderInSection(this, section) : nullptr;
        m_headers.append(header);
        if (header) {
            header->setParent(m_content);
            if (auto *cell = qobject_cast<TableViewCell *>(header))
                m_reusable.unpark(cell);
            if (const std::optional<int> height = delegate->heightForHeaderInSection(this, section))
                header->setFixedHeight(qMax(0, *height));
            m_rows->insertWidget(position++, header);
            header->show();
        }
        for (int row = 0; row < m_counts.at(section); ++row) {
            const IndexPath path{section, row};
            // The height is asked before the cell, as a delegate may work out there what
            // the cell then shows.
            const std::optional<int> height = delegate ? delegate->heightForRowAt(this, path) : std::nullopt;
            TableViewCell *cell = m_keptCells.value(path);
            if (!cell)
                cell = dataSource->cellForRowAt(this, path);
            if (!cell)
                continue;
            cell->m_indexPath = path;
            cell->setParent(m_content);
            m_reusable.unpark(cell);
            if (height)
                cell->setFixedHeight(*height);
            connect(cell, &TableViewCell::tapped, this, [this, cell] { selectRow(cell->indexPath()); });
            const bool deletable = dataSource->canEditRowAt(this, path);
            cell->setDeleteControlShown(deletable);
            if (deletable) {
                // A reload by the data source only parks the cell (or deletes it later), so
                // the control's click may end after the table changed under it.
                connect(cell, &TableViewCell::deleteRequested, this, [this, cell] { commitDelete(cell->indexPath()); });
            }
            m_rows->insertWidget(position++, cell);
            cell->show();
            m_cells.append(cell);
        }
    }
    dropUnusedHeaders();
    updateReorderControls();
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

void TableView::selectRow(const IndexPath &indexPath)
{
    if (delegate)
        delegate->didSelectRowAt(this, indexPath);
}

QWidget *TableView::headerViewForSection(int section) const
{
    return section >= 0 && section < m_headers.size() ? m_headers.at(section).data() : nullptr;
}

void TableView::layoutRowsNow()
{
    // Rows added since the last event loop turn have no frames yet, and the scroll range
    // does not reach them; settle both before measuring.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    m_rows->activate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Setting the (unchanged) resize mode sizes the content and the scroll range at once.
    setWidgetResizable(widgetResizable());
}

QRect TableView::rectForRow(const IndexPath &indexPath) const
{
    const TableViewCell *cell = cellForRowAt(indexPath);
    return cell ? cell->geometry() : QRect();
}

int TableView::contentOffsetY() const
{
    return verticalScrollBar()->value();
}

void TableView::scrollToRow(const IndexPath &indexPath, ScrollPosition position, bool animated)
{
    if (!cellForRowAt(indexPath))
        return;
    layoutRowsNow();
    QRect frame = rectForRow(indexPath);
    if (indexPath.row == 0) {
        if (const QWidget *header = headerViewForSection(indexPath.section))
            frame.setTop(qMin(frame.top(), header->geometry().top()));
    }
    QScrollBar *bar = verticalScrollBar();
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
        target = frame.bottom() + 1 - visibleHeight;
        break;
    case ScrollPosition::none:
        if (frame.top() < current)
            target = frame.top();
        else if (frame.bottom() + 1 > current + visibleHeight)
            target = qMin(frame.top(), frame.bottom() + 1 - visibleHeight);
        break;
    }
    target = qBound(bar->minimum(), target, bar->maximum());
    if (m_scrollAnimation)
        m_scrollAnimation->stop();
    if (!animated || target == current) {
        bar->setValue(target);
        return;
    }
    auto *animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(300);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(current);
    animation->setEndValue(target);
    m_scrollAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool TableView::commitDelete(const IndexPath &indexPath)
{
    if (!dataSource || indexPath.section < 0 || indexPath.section >= numberOfSections() || indexPath.row < 0
        || indexPath.row >= numberOfRowsInSection(indexPath.section))
        return false;
    if (!dataSource->canEditRowAt(this, indexPath))
        return false;
    dataSource->commitDeleteForRowAt(this, indexPath);
    return true;
}
