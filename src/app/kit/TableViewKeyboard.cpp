// Rows chosen by keyboard: the table as one Tab stop that hands the focus to a row, the
// arrows from row to row, and Return, Enter or Space selecting the focused row.

#include "app/kit/TableView.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

void TableViewCell::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::Highlight));
    pen.setWidth(2);
    painter.setPen(pen);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
}

void TableViewCell::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void TableViewCell::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void TableView::setRowsTakeKeyboardFocus(bool take)
{
    m_keyboardRows = take;
    if (take)
        setFocusPolicy(Qt::StrongFocus);
    for (TableViewCell *cell : visibleCells())
        cell->setFocusPolicy(take ? Qt::ClickFocus : Qt::NoFocus);
}

std::optional<IndexPath> TableView::focusedRow() const
{
    for (TableViewCell *cell : visibleCells()) {
        if (cell->hasFocus())
            return cell->indexPath();
    }
    return std::nullopt;
}

void TableView::focusInEvent(QFocusEvent *event)
{
    QScrollArea::focusInEvent(event);
    if (!m_keyboardRows)
        return;
    // The row that had the focus last (the last row of a list that has become shorter),
    // else the first.
    std::optional<IndexPath> row = m_keyboardRow;
    if (row && rectForRow(*row).isNull())
        row = edgeRow(false);
    if (!row)
        row = edgeRow(true);
    if (row)
        focusRow(*row, event->reason());
}

bool TableView::focusNextPrevChild(bool next)
{
    const QWidget *focused = QApplication::focusWidget();
    if (!m_keyboardRows || !focused || !m_content->isAncestorOf(focused))
        return QScrollArea::focusNextPrevChild(next);
    // From a row, Tab leaves the list: to the first control after the table in the
    // window's order (Backtab: the one before it), whatever place the rows' cells have in
    // that order.
    for (QWidget *w = next ? nextInFocusChain() : previousInFocusChain(); w && w != this;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (isAncestorOf(w) || w->window() != window())
            continue;
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

bool TableView::keyboardRowKey(TableViewCell *cell, QKeyEvent *event)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const IndexPath path = cell->indexPath();
    std::optional<IndexPath> target;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        event->accept();
        selectRow(path);
        return true;
    case Qt::Key_Up:
        target = rowBeside(path, -1);
        break;
    case Qt::Key_Down:
        target = rowBeside(path, 1);
        break;
    case Qt::Key_Home:
        target = edgeRow(true);
        break;
    case Qt::Key_End:
        target = edgeRow(false);
        break;
    default:
        return false;
    }
    event->accept();
    if (target)
        focusRow(*target, Qt::OtherFocusReason);
    return true;
}

void TableView::focusRow(const IndexPath &indexPath, Qt::FocusReason reason)
{
    scrollToRow(indexPath, ScrollPosition::none, false);
    layoutVisibleRows();
    if (TableViewCell *cell = cellForRowAt(indexPath)) {
        m_keyboardRow = indexPath;
        cell->setFocus(reason);
    }
}

std::optional<IndexPath> TableView::rowBeside(const IndexPath &indexPath, int step) const
{
    IndexPath path = indexPath;
    path.row += step;
    while (path.section >= 0 && path.section < numberOfSections()) {
        if (path.row >= 0 && path.row < numberOfRowsInSection(path.section))
            return path;
        path.section += step;
        if (path.section < 0 || path.section >= numberOfSections())
            break;
        path.row = step > 0 ? 0 : numberOfRowsInSection(path.section) - 1;
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::edgeRow(bool first) const
{
    const int sections = numberOfSections();
    for (int i = 0; i < sections; ++i) {
        const int section = first ? i : sections - 1 - i;
        const int rows = numberOfRowsInSection(section);
        if (rows > 0)
            return IndexPath{section, first ? 0 : rows - 1};
    }
    return std::nullopt;
}

void TableView::keepRowFocusThroughReload(const QList<QPointer<QWidget>> &leaving)
{
    const QWidget *focused = QApplication::focusWidget();
    if (!focused)
        return;
    for (const QPointer<QWidget> &view : leaving) {
        if (!view || (view != focused && !view->isAncestorOf(focused)))
            continue;
        // The row it stood for, or the last one of a shorter list; the table itself when
        // the list is empty.
        auto *cell = qobject_cast<TableViewCell *>(view.data());
        std::optional<IndexPath> row = cell ? std::optional<IndexPath>(cell->indexPath()) : std::nullopt;
        if (!row || rectForRow(*row).isNull())
            row = edgeRow(false);
        if (row)
            focusRow(*row, Qt::OtherFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
        return;
    }
}
