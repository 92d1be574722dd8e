// The table's row updates: insertions, deletions and reloads taking effect together.

#include "app/kit/TableView.h"

#include <QDebug>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

#include <algorithm>

namespace {
// Gathers row insertions, deletions and reloads and applies them in a single reload that hands
// over the cells of unchanged rows. Each change opens and closes its own update, so alone it takes
// effect at once, and inside a batch it waits for the outermost endUpdates(). By then the data
// source must already hold the new rows, because applyRowUpdates() checks its counts against
// m_counts. If they do not fit, the whole table reloads without kept cells or fades.
constexpr int fadeDurationMs = 250;

QList<int> rowsOf(const QList<IndexPath> &paths, int section)
{
    QList<int> rows;
    for (const IndexPath &path : paths) {
        if (path.section == section)
            rows.append(path.row);
    }
    // allInRange() relies on this order: it finds duplicates by comparing neighbours, so 3, 1, 3
    // must arrive as 1, 3, 3.
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool allInRange(const QList<int> &rows, int count)
{
    return std::all_of(rows.begin(), rows.end(), [count](int row) { return row >= 0 && row < count; })
           && std::adjacent_find(rows.begin(), rows.end()) == rows.end();
}
}

void TableView::beginUpdates()
{
    ++m_updateDepth;
}

void TableView::endUpdates()
{
    // An end without a beginning is ignored, which keeps the depth from going below zero.
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth > 0)
        return;
    // Emptied before anything is applied, so changes requested during the reload start a fresh
    // collection.
    const PendingRowUpdates updates = std::exchange(m_pendingUpdates, PendingRowUpdates{});
    if (!applyRowUpdates(updates))
        reloadData();
}

void TableView::performBatchUpdates(const std::function<void()> &updates)
{
    beginUpdates();
    if (updates)
        updates();
    endUpdates();
}

void TableView::insertRows(const QList<IndexPath> &indexPaths, RowAnimation animation)
{
    beginUpdates();
    m_pendingUpdates.inserted += indexPaths;
    if (animation == RowAnimation::fade) {
        // Only the paths are noted here; the cells to fade may not exist until the reload.
        for (const IndexPath &path : indexPaths)
            m_pendingUpdates.fading.insert(path);
    }
    endUpdates();
}

void TableView::deleteRows(const QList<IndexPath> &indexPaths, RowAnimation)
{
    beginUpdates();
    m_pendingUpdates.deleted += indexPaths;
    endUpdates();
}

void TableView::reloadRows(const QList<IndexPath> &indexPaths, RowAnimation animation)
{
    beginUpdates();
    m_pendingUpdates.reloaded += indexPaths;
    if (animation == RowAnimation::fade) {
        for (const IndexPath &path : indexPaths)
            m_pendingUpdates.fading.insert(path);
    }
    endUpdates();
}

// Deleted rows are numbered as before the update, inserted and reloaded ones as after it. Answers
// false, having changed nothing in the table, when the update cannot be matched to the data
// source; endUpdates() then reloads everything.
bool TableView::applyRowUpdates(const PendingRowUpdates &updates)
{
    if (!dataSource)
        return false;
    const QList<int> oldCounts = m_counts;
    const int sections = qMax(0, dataSource->numberOfSections(this));
    if (sections != oldCounts.size()) {
        qInfo().noquote() << "Table update changes the number of sections from" << oldCounts.size() << "to"
                          << sections << "; reloading the whole table";
        return false;
    }
    // Held locally until every section has passed its check, so a mismatch in a later section
    // leaves no cells marked as kept.
    QHash<IndexPath, QPointer<TableViewCell>> kept;
    for (int section = 0; section < sections; ++section) {
        const int oldCount = oldCounts.at(section);
        const int newCount = qMax(0, dataSource->numberOfRowsInSection(this, section));
        const QList<int> deleted = rowsOf(updates.deleted, section);
        const QList<int> inserted = rowsOf(updates.inserted, section);
        const QList<int> reloaded = rowsOf(updates.reloaded, section);
        if (!allInRange(deleted, oldCount) || !allInRange(inserted, newCount)
            || oldCount - deleted.size() + inserted.size() != newCount
            || !std::all_of(reloaded.begin(), reloaded.end(), [newCount](int row) { return row >= 0 && row < newCount; })) {
            qInfo().noquote() << "Table update of section" << section << "does not match its rows (" << oldCount
                              << "before," << newCount << "after); reloading the whole table";
            return false;
        }
        // The rows that stay, in their order, take the new rows that are not inserted.
        int oldRow = 0;
        // With 5 old rows, row 1 deleted and rows 0 and 3 inserted, there are 5 - 1 + 2 = 6 new
        // rows: new 1, 2, 4 and 5 take old 0, 2, 3 and 4.
        for (int newRow = 0; newRow < newCount; ++newRow) {
            if (inserted.contains(newRow))
                continue;
            while (deleted.contains(oldRow))
                ++oldRow;
            TableViewCell *cell = cellForRowAt(IndexPath{section, oldRow});
            ++oldRow;
            // A reloaded row still uses up its old row, so those after it stay matched, but its
            // cell is not kept.
            if (cell && !reloaded.contains(newRow))
                kept.insert(IndexPath{section, newRow}, cell);
        }
    }
    m_keptCells = kept;
    m_keptCellSet.clear();
    for (const QPointer<TableViewCell> &cell : std::as_const(kept))
        m_keptCellSet.insert(cell.data());
    reloadData();
    // The kept cells are meant for this one reload; a later full reload must not find them.
    m_keptCells.clear();
    m_keptCellSet.clear();
    for (const IndexPath &path : updates.fading) {
        // Looked up after the reload, when the paths match the new numbering; a row without a cell
        // has nothing to fade.
        if (TableViewCell *cell = cellForRowAt(path))
            fadeIn(cell);
    }
    return true;
}

void TableView::fadeIn(TableViewCell *cell)
{
    auto *effect = new QGraphicsOpacityEffect(cell);
    effect->setOpacity(0.0);
    // The cell now owns the effect, and setting another deletes this one. The finishing step
    // therefore only compares the pointer and never follows it.
    cell->setGraphicsEffect(effect);
    auto *animation = new QPropertyAnimation(effect, "opacity", cell);
    animation->setDuration(fadeDurationMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // Queued: removing the effect deletes it, which must not happen inside the
    // animation's own signal.
    connect(
        animation, &QPropertyAnimation::finished, cell,
        [cell, effect] {
            // A cell reused meanwhile may carry another effect by now.
            if (cell->graphicsEffect() == effect)
                cell->setGraphicsEffect(nullptr);
        },
        Qt::QueuedConnection);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
