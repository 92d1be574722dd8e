#pragma once

#include "app/shared/IndexPath.h"
#include "app/shared/ReusableCells.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QScrollArea>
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

private:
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
