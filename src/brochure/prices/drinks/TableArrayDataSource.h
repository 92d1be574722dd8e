#pragma once

// The one-section lists of the drinks editor: a table data source over an array of
// items, and the three pick lists that filter what they are given by a search text.

#include "app/kit/TableKit.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/prices/drinks/DrinkPickCells.h"

#include <QList>
#include <QString>

#include <optional>

template <class Item, class Cell>
class TableArrayDataSource : public TableDataSource<ArrayDataProvider<Item>, Cell> {
public:
    using Base = TableDataSource<ArrayDataProvider<Item>, Cell>;
    using Element = Item;

    TableArrayDataSource(TableView *table, QList<QList<Item>> sections)
        : Base(table, ArrayDataProvider<Item>(std::move(sections)))
    {
    }
    virtual ~TableArrayDataSource() = default;

    // Exactly one section holding `items`, then the table shows it.
    virtual void setItems(const QList<Item> &items)
    {
        this->provider.items = QList<QList<Item>>{items};
        if (this->tableView)
            this->tableView->reloadData();
    }

    virtual void registerCellClass()
    {
        if (this->tableView)
            this->tableView->template registerCell<Cell>(Cell::reuseIdentifier());
    }
    // The cells build their own widgets; registering the class is all a layout file did.
    virtual void registerCellNib() { registerCellClass(); }

    // Nothing outside the sections or their rows.
    virtual std::optional<Item> itemAtIndexPath(const IndexPath &path) const { return this->provider.item(path); }
    // These two complete the data source for a list edited in place; the drinks editor
    // only replaces whole lists, so nothing in the app calls them.
    // Only an index path that exists changes anything.
    virtual void updateItemAtIndexPath(const IndexPath &path, const Item &item) { this->provider.updateItem(path, item); }
    // The caller passes an index path that exists.
    virtual void removeItemAtIndexPath(const IndexPath &path) { this->provider.removeItem(path); }
};

// The drink categories; `filterText` (empty: no filter) applies at the next setItems.
class CategoriesDataSource
    : public TableArrayDataSource<BrochureIntermediateData::BeverageRef, SimpleTextTableViewCell> {
public:
    CategoriesDataSource(TableView *table, QList<QList<Element>> sections);
    QString filterText;
    void setItems(const QList<Element> &items) override;
};

// The drink products of the chosen category.
class ProductDataSource
    : public TableArrayDataSource<BrochureIntermediateData::BeverageRef, SelectableTableViewCell> {
public:
    ProductDataSource(TableView *table, QList<QList<Element>> sections);
    QString filterText;
    void setItems(const QList<Element> &items) override;
};

// The formats the chosen product may still get.
class FormatDataSource
    : public TableArrayDataSource<BrochureIntermediateData::ProductFormatIdentifier, SimpleTextFormatTableViewCell> {
public:
    FormatDataSource(TableView *table, QList<QList<Element>> sections);
    QString filterText;
    void setItems(const QList<Element> &items) override;
};
