#pragma once

#include "app/shared/IndexPath.h"
#include "app/shared/ReusableCells.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPropertyAnimation;
class QPushButton;
class QVBoxLayout;

// One row of a table: made by reuse identifier, filled by the data source. It has the
// standard text label of a default-style cell.
class TableViewCell : public QWidget {
    Q_OBJECT
public:
    explicit TableViewCell(QWidget *parent = nullptr);

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    QLabel *textLabel() const { return m_textLabel; }
    // The row's place in the table.
    IndexPath indexPath() const { return m_indexPath; }
    // Called before a cell is handed out again.
    virtual void prepareForReuse() {}
    // The row's delete control ("Borrar"), shown on rows the data source lets the user
    // delete; null until the table first offers it.
    QPushButton *deleteControl() const { return m_deleteControl; }

signals:
    void tapped();
    void deleteRequested();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TableView;
    void setDeleteControlShown(bool shown);
    void placeDeleteControl();

    QString m_reuseIdentifier;
    IndexPath m_indexPath;
    QLabel *m_textLabel = nullptr;
    QPushButton *m_deleteControl = nullptr;
};

class TableView;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView *) { return 1; }
    virtual int numberOfRowsInSection(TableView *table, int section) = 0;
    virtual TableViewCell *cellForRowAt(TableView *table, const IndexPath &indexPath) = 0;
    // Whether the row offers its delete control; none do unless the data source says so.
    virtual bool canEditRowAt(TableView *, const IndexPath &) { return false; }
    // The user deleted the row with its control: the data source changes its data and
    // reloads the table.
    virtual void commitDeleteForRowAt(TableView *, const IndexPath &) {}
    // In editing mode, whether the row shows its reorder handle; none do unless told.
    virtual bool canMoveRowAt(TableView *, const IndexPath &) { return false; }
    // The user moved a row: the table shows it in its new place already, the data
    // source moves its data to match (no reload follows).
    virtual void moveRowAt(TableView *, const IndexPath &, const IndexPath &) {}
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    virtual void didSelectRowAt(TableView *, const IndexPath &) {}
    // Nothing: the cell's own height.
    virtual std::optional<int> heightForRowAt(TableView *, const IndexPath &) { return std::nullopt; }
    // The view shown above a section's rows, or null for none. A cell dequeued for it
    // goes back to the table's pool at the next reload; any other view is the table's
    // from then on and is deleted when a reload no longer shows it.
    virtual QWidget *viewForHeaderInSection(TableView *, int) { return nullptr; }
    // Nothing: the header view's own height.
    virtual std::optional<int> heightForHeaderInSection(TableView *, int) { return std::nullopt; }
};

// A vertical list of rows in sections, in UIKit's manner: the data source answers the
// counts and makes each row's cell through dequeueReusableCell. Every row has a cell
// (the lists here are short). The data source and delegate are not owned.
class TableView : public QScrollArea {
    Q_OBJECT
public:
    explicit TableView(QWidget *parent = nullptr);

    TableViewDataSource *dataSource = nullptr;
    TableViewDelegate *delegate = nullptr;

    using CellFactory = ReusableCells<TableViewCell>::Factory;
    void registerCell(const QString &reuseIdentifier, CellFactory factory);
    template <class Cell>
    void registerCell(const QString &reuseIdentifier)
    {
        registerCell(reuseIdentifier, [] { return new Cell; });
    }
    // A pooled cell of that identifier or a new one; a plain default cell (logged) when
    // nothing is registered under it.
    TableViewCell *dequeueReusableCell(const QString &reuseIdentifier, const IndexPath &indexPath);
    // The same for a view that stands for no row (a section header).
    TableViewCell *dequeueReusableCell(const QString &reuseIdentifier);

    // Hands a dequeued cell back unused.
    void enqueueReusableCell(TableViewCell *cell);

    void reloadData();
    int numberOfSections() const { return int(m_counts.size()); }
    int numberOfRowsInSection(int section) const { return m_counts.value(section); }
    // The rows' cells, in order.
    QList<TableViewCell *> visibleCells() const;
    TableViewCell *cellForRowAt(const IndexPath &indexPath) const;
    // Selects a row as a tap would.
    void selectRow(const IndexPath &indexPath);
    // The header view of a section, or null when it has none.
    QWidget *headerViewForSection(int section) const;

    // Where a scrolled-to row comes to rest in the visible area: nowhere in particular
    // (only as far as it takes to show it whole), at the top, in the middle, at the bottom.
    enum class ScrollPosition { none, top, middle, bottom };
    // Scrolls the row into view at `position`; the first row of a section brings its
    // header along. Animated, the scroll glides there; a later scroll replaces it.
    // Nothing for a row the table does not show.
    void scrollToRow(const IndexPath &indexPath, ScrollPosition position, bool animated);
    // The row's frame in the table's content (empty for a row the table does not show).
    QRect rectForRow(const IndexPath &indexPath) const;
    // How far the content is scrolled down.
    int contentOffsetY() const;
    // Deletes a row as its delete control would: only a row the data source lets the user
    // delete, and the data source does the work. False when the row may not be deleted.
    bool commitDelete(const IndexPath &indexPath);

    // How a row changed by an update comes on screen. A widget list has no slide-in;
    // fade shows the new row fading in, the others show it at once.
    enum class RowAnimation { none, fade, automatic };
    // Row changes made between beginUpdates and endUpdates take effect together, when
    // the outermost endUpdates runs. Deletions name the rows as they were before the
    // update, insertions and reloads the rows as they are after it. The other rows keep
    // their cells (only their index paths move); inserted and reloaded rows get theirs
    // from the data source. When the data source's new counts are not the old ones less
    // the deletions plus the insertions, the table logs it and reloads whole.
    void beginUpdates();
    void endUpdates();
    void performBatchUpdates(const std::function<void()> &updates);
    // Outside beginUpdates/endUpdates each of these is an update of its own.
    void insertRows(const QList<IndexPath> &indexPaths, RowAnimation animation = RowAnimation::automatic);
    void deleteRows(const QList<IndexPath> &indexPaths, RowAnimation animation = RowAnimation::automatic);
    void reloadRows(const QList<IndexPath> &indexPaths, RowAnimation animation = RowAnimation::automatic);

    // Editing mode: rows the data source lets move show a reorder handle; dragging it
    // up or down moves the row within its section and tells the data source.
    void setEditing(bool editing, bool animated = false);
    bool isEditing() const { return m_editing; }
    // Moves a row as a drag of its handle would: only in editing mode, only a row that
    // may move, within its section. False when the row stays where it is.
    bool moveRowByUser(const IndexPath &from, const IndexPath &to);
    // The reorder handle of a row, or null when it shows none.
    QWidget *reorderControl(const IndexPath &indexPath) const;

private:
    struct PendingRowUpdates {
        QList<IndexPath> inserted;
        QList<IndexPath> deleted;
        QList<IndexPath> reloaded;
        QSet<IndexPath> fading;
    };
    // The cells an update hands from their old rows to their new ones.
    bool applyRowUpdates(const PendingRowUpdates &updates);
    void fadeIn(TableViewCell *cell);
    int m_updateDepth = 0;
    PendingRowUpdates m_pendingUpdates;
    QHash<IndexPath, QPointer<TableViewCell>> m_keptCells;
    QSet<TableViewCell *> m_keptCellSet;
    // Editing mode and the rows' reorder handles.
    friend class TableReorderControl;
    void updateReorderControls();
    void finishDrag(TableViewCell *cell, int contentY);
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool m_editing = false;
    QHash<TableViewCell *, QPointer<QWidget>> m_reorderControls;
    // Lays the rows out now, so their frames and the scroll range are current.
    void layoutRowsNow();

    QWidget *m_content = nullptr;
    QVBoxLayout *m_rows = nullptr;
    ReusableCells<TableViewCell> m_reusable;
    QList<QPointer<TableViewCell>> m_cells;
    QList<QPointer<QWidget>> m_headers;
    QList<int> m_counts;
    QPointer<QPropertyAnimation> m_scrollAnimation;
};
