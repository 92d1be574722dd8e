#pragma once

// The small generic kit of the list screens: cells that name their reuse identifier and
// fill themselves from one item, sources of items in sections, an array-backed source,
// and a table data source that joins a source, a cell class and a table.

#include "app/kit/IndexPath.h"
#include "app/kit/TableView.h"

#include <QList>
#include <QString>

#include <concepts>
#include <functional>
#include <optional>

// A cell class that says under which identifier tables register and dequeue it.
template <class C>
concept ReusableCell = requires {
    { C::reuseIdentifier() } -> std::convertible_to<QString>;
};

// A cell that fills itself from one item of type C::Item.
template <class C>
concept ConfigurableCell = ReusableCell<C> && requires(C &cell, const typename C::Item &item, const IndexPath &path) {
    cell.configure(item, path);
};

// Items in sections.
template <class P>
concept CollectionDataProvider = requires(P &provider, const IndexPath &path, const typename P::Item &value,
                                          int section) {
    { provider.numberOfSections() } -> std::convertible_to<int>;
    { provider.numberOfItems(section) } -> std::convertible_to<int>;
    { provider.item(path) } -> std::same_as<std::optional<typename P::Item>>;
    provider.updateItem(path, value);
};

// Items held in a list of sections, each a list of rows.
template <class T>
class ArrayDataProvider {
public:
    using Item = T;

    explicit ArrayDataProvider(QList<QList<T>> sections = {}) : items(std::move(sections)) {}
    virtual ~ArrayDataProvider() = default;

    QList<QList<T>> items;

    virtual int numberOfSections() const { return int(items.size()); }
    // 0 for a section that does not exist.
    virtual int numberOfItems(int section) const
    {
        return section >= 0 && section < items.size() ? int(items.at(section).size()) : 0;
    }
    // Nothing for an index path outside the sections or their rows.
    virtual std::optional<T> item(const IndexPath &path) const
    {
        if (!contains(path))
            return std::nullopt;
        return items.at(path.section).at(path.row);
    }
    // The caller passes an index path that exists; the rows after it move up.
    virtual void removeItem(const IndexPath &path)
    {
        if (contains(path))
            items[path.section].removeAt(path.row);
    }
    // Replaces the item when the index path exists; does nothing otherwise.
    virtual void updateItem(const IndexPath &path, const T &value)
    {
        if (contains(path))
            items[path.section][path.row] = value;
    }

private:
    bool contains(const IndexPath &path) const
    {
        return path.section >= 0 && path.section < items.size() && path.row >= 0
               && path.row < items.at(path.section).size();
    }
};

// A row that can ask to be removed: the data source hands it its remove handler.
class EditableCell : public TableViewCell {
    Q_OBJECT
public:
    explicit EditableCell(QWidget *parent = nullptr) : TableViewCell(parent) {}
    std::function<void(const IndexPath &)> remove;
};

// Joins a provider, a cell class and a table: answers the table's counts, makes each
// row's cell, fills it from its item, and reports selections. The owner keeps it alive
// as long as the table shows it (the table does not own its data source).
template <CollectionDataProvider P, class C>
    requires ConfigurableCell<C> && std::derived_from<C, TableViewCell>
             && std::same_as<typename C::Item, typename P::Item>
class TableDataSource : public TableViewDataSource, public TableViewDelegate {
public:
    TableDataSource(TableView *table, P items) : provider(std::move(items)), tableView(table)
    {
        bindToTableView();
    }

    std::function<void(const IndexPath &)> tableItemSelectionHandler;
    std::function<void(const IndexPath &)> tableItemRemoveHandler;
    P provider;
    TableView *tableView;

    void bindToTableView()
    {
        if (!tableView)
            return;
        tableView->dataSource = this;
        tableView->delegate = this;
    }

    int numberOfSections(TableView *) override { return provider.numberOfSections(); }
    int numberOfRowsInSection(TableView *, int section) override { return provider.numberOfItems(section); }

    TableViewCell *cellForRowAt(TableView *table, const IndexPath &path) override
    {
        TableViewCell *dequeued = table->dequeueReusableCell(C::reuseIdentifier(), path);
        C *cell = qobject_cast<C *>(dequeued);
        if (!cell) {
            // Another class under our identifier: the row shows an empty plain cell.
            table->enqueueReusableCell(dequeued);
            return new TableViewCell;
        }
        if (const std::optional<typename P::Item> item = provider.item(path))
            cell->configure(*item, path);
        if (auto *editable = qobject_cast<EditableCell *>(cell))
            editable->remove = tableItemRemoveHandler;
        return cell;
    }

    void didSelectRowAt(TableView *, const IndexPath &path) override
    {
        if (tableItemSelectionHandler)
            tableItemSelectionHandler(path);
    }
};
