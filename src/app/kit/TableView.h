#pragma once

#include "app/kit/IndexPath.h"
#include "app/kit/ReusableCells.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QKeyEvent;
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
    // A row that holds the keyboard's focus (see TableView::setRowsTakeKeyboardFocus)
    // shows it with a frame.
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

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
    // Nothing: the cell's own height (the table guesses it until the row's cell is made).
    // Asked for every row at each reload, before any cell is made.
    virtual std::optional<int> heightForRowAt(TableView *, const IndexPath &) { return std::nullopt; }
    // The view shown above a section's rows, or null for none; asked when the header
    // comes into view. A cell dequeued for it goes back to the table's pool when it
    // scrolls out and at the next reload; any other view is the table's from then on and
    // is deleted when a reload no longer shows it.
    virtual QWidget *viewForHeaderInSection(TableView *, int) { return nullptr; }
    // Nothing: the header view's own height (its view is then asked at the reload).
    virtual std::optional<int> heightForHeaderInSection(TableView *, int) { return std::nullopt; }
};

// A vertical list of rows in sections, in UIKit's manner: the data source answers the
// counts and makes each row's cell through dequeueReusableCell. Only the rows in view
// (and a small margin around them) have cells: a row scrolled out gives its cell back to
// the pool, and the data source fills it again for a row scrolling in. So a cell is a
// row's only while it shows it: screens keep what the user typed in their model, and ask
// the table for a row's cell when they need it. The cell holding the focus stays until
// the focus leaves it. The data source and delegate are not owned.
class TableView : public QScrollArea {
    Q_OBJECT
public:
    explicit TableView(QWidget *parent = nullptr);
    ~TableView() override;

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
    // How many times the table has been filled anew (reloadData): a screen's tests tell
    // from it how much work one opening did.
    int reloadCount() const { return m_reloads; }
    int numberOfSections() const { return int(m_counts.size()); }
    int numberOfRowsInSection(int section) const { return m_counts.value(section); }
    // The cells the table has made, in row order: the rows in view and the few beside them.
    QList<TableViewCell *> visibleCells() const;
    // The row's cell, or null when the row has none (out of view, or no such row).
    TableViewCell *cellForRowAt(const IndexPath &indexPath) const;
    // The row at a point of the table's content, if any.
    std::optional<IndexPath> indexPathForRowAt(int contentY) const;
    // Selects a row as a tap would.
    void selectRow(const IndexPath &indexPath);
    // The header view of a section, or null when it has none or it has not been made
    // (a header out of view may have none).
    QWidget *headerViewForSection(int section) const;

    // Where a scrolled-to row comes to rest in the visible area: nowhere in particular
    // (only as far as it takes to show it whole), at the top, in the middle, at the bottom.
    enum class ScrollPosition { none, top, middle, bottom };
    // Scrolls the row into view at `position`; the first row of a section brings its
    // header along. Animated, the scroll glides there; a later scroll replaces it.
    // Nothing for a row the table does not show.
    void scrollToRow(const IndexPath &indexPath, ScrollPosition position, bool animated);
    // The row's frame in the table's content, whether or not it has a cell (empty for a
    // row the table does not have).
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

    // For a list whose rows are what the person picks (a search's results): the table is
    // one Tab stop, and the focus it takes goes to a row, the one that had it last (else
    // the first); Up and Down (Home, End) move the focus from row to row, the list
    // scrolling along; Return, Enter or Space select the focused row as a tap does; Tab
    // and Backtab leave the list for the controls beside it. Off by default: the rows of
    // other tables hold controls of their own, which Tab reaches.
    void setRowsTakeKeyboardFocus(bool take);
    bool rowsTakeKeyboardFocus() const { return m_keyboardRows; }
    // The row whose cell has the focus, if any.
    std::optional<IndexPath> focusedRow() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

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
    void updateReorderControl(TableViewCell *cell);
    void finishDrag(TableViewCell *cell, int contentY);
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool m_editing = false;
    QHash<TableViewCell *, QPointer<QWidget>> m_reorderControls;

    // Rows chosen by keyboard.
    bool keyboardRowKey(TableViewCell *cell, QKeyEvent *event);
    void focusRow(const IndexPath &indexPath, Qt::FocusReason reason);
    std::optional<IndexPath> rowBeside(const IndexPath &indexPath, int step) const;
    std::optional<IndexPath> edgeRow(bool first) const;
    // Before the cells a reload no longer uses leave: the focus on one of them goes to
    // the row now in its place.
    void keepRowFocusThroughReload(const QList<QPointer<QWidget>> &leaving);
    bool m_keyboardRows = false;
    std::optional<IndexPath> m_keyboardRow;

    // The rows and headers in one list of items: for each section its header (height 0
    // when it has none) and then its rows. Heights and tops are in content points.
    enum class HeightKind : char { fixed, guessed, measured };
    enum class HeaderState : char { none, unasked, made };
    int itemOfRow(const IndexPath &path) const { return m_sectionItem.value(path.section) + 1 + path.row; }
    int itemOfHeader(int section) const { return m_sectionItem.value(section); }
    bool isHeaderItem(int item) const;
    IndexPath pathOfItem(int item) const;
    int itemAt(int contentY) const;
    void updateTops();
    int contentHeight() const { return m_tops.isEmpty() ? 0 : m_tops.constLast(); }
    int measuredHeight(QWidget *view) const;
    // Makes cells for the rows that came into view, takes back those that left it and
    // places them all; rows whose height is the cell's own are measured on the way.
    void layoutVisibleRows();
    void scheduleLayout();
    void recycle(TableViewCell *cell);
    void recycleHeader(int section);
    TableViewCell *placeRow(int item, const IndexPath &path, int width);
    QWidget *placeHeader(int section, int width);
    void setItemHeight(int item, int height);
    bool holdsFocus(const QWidget *view) const;
    void ensureFocusVisible(QWidget *now);
    int viewHeight() const;
    int contentWidth() const;
    int rowTarget(const IndexPath &indexPath, ScrollPosition position) const;

    QWidget *m_content = nullptr;
    ReusableCells<TableViewCell> m_reusable;
    QList<int> m_counts;
    QList<int> m_sectionItem;
    QList<int> m_heights;
    QList<HeightKind> m_heightKinds;
    QList<int> m_tops; // one more than the items: the last is the content's height
    QList<HeaderState> m_headerStates;
    int m_guessedRowHeight = 44;
    // The cells made, by item, and the header views made, by section.
    QMap<int, QPointer<TableViewCell>> m_cells;
    QMap<int, QPointer<QWidget>> m_headers;
    QMetaObject::Connection m_scrolled;
    QMetaObject::Connection m_focusMoved;
    int m_reloads = 0;
    bool m_laying = false;
    bool m_layoutPending = false;
    QPointer<QPropertyAnimation> m_scrollAnimation;
};
