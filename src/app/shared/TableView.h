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

signals:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    friend class TableView;
    QString m_reuseIdentifier;
    IndexPath m_indexPath;
    QLabel *m_textLabel = nullptr;
};

class TableView;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView *) { return 1; }
    virtual int numberOfRowsInSection(TableView *table, int section) = 0;
    virtual TableViewCell *cellForRowAt(TableView *table, const IndexPath &indexPath) = 0;
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    virtual void didSelectRowAt(TableView *, const IndexPath &) {}
    // Nothing: the cell's own height.
    virtual std::optional<int> heightForRowAt(TableView *, const IndexPath &) { return std::nullopt; }
    // The view above a section's rows (usually dequeued like a cell); none by default.
    virtual TableViewCell *viewForHeaderInSection(TableView *, int) { return nullptr; }
    // Nothing: the header's own height.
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

    // Hands a dequeued cell back unused.
    void enqueueReusableCell(TableViewCell *cell);

    void reloadData();
    int numberOfSections() const { return int(m_counts.size()); }
    int numberOfRowsInSection(int section) const { return m_counts.value(section); }
    // The rows' cells, in order.
    QList<TableViewCell *> visibleCells() const;
    TableViewCell *cellForRowAt(const IndexPath &indexPath) const;
    // The header the delegate gave the section at the last reload, or null.
    TableViewCell *headerViewForSection(int section) const;
    // Selects a row as a tap would.
    void selectRow(const IndexPath &indexPath);

private:
    QWidget *m_content = nullptr;
    QVBoxLayout *m_rows = nullptr;
    ReusableCells<TableViewCell> m_reusable;
    QList<QPointer<TableViewCell>> m_cells;
    QList<int> m_counts;
    QHash<int, QPointer<TableViewCell>> m_headers;
};
