/*
 * Narrows each pick list by its search text before showing it. A setItems call replaces the
 * contents with a single section, filtered by name unless filterText is empty, and reloads the
 * table if it still exists. The unfiltered list is not kept, so a changed filterText shows only
 * when the owner passes the full list again.
 */
#include "brochure/prices/drinks/TableArrayDataSource.h"

#include "brochure/editing/DrinkList.h"

CategoriesDataSource::CategoriesDataSource(TableView *table, QList<QList<Element>> sections)
    : TableArrayDataSource(table, std::move(sections))
{
}

void CategoriesDataSource::setItems(const QList<Element> &items)
{
    provider.items = {filterText.isEmpty() ? items : filterBeveragesByName(items, filterText)};
    if (tableView)
        tableView->reloadData();
}

ProductDataSource::ProductDataSource(TableView *table, QList<QList<Element>> sections)
    : TableArrayDataSource(table, std::move(sections))
{
}

void ProductDataSource::setItems(const QList<Element> &items)
{
    provider.items = {filterText.isEmpty() ? items : filterBeveragesByName(items, filterText)};
    if (tableView)
        tableView->reloadData();
}

FormatDataSource::FormatDataSource(TableView *table, QList<QList<Element>> sections)
    : TableArrayDataSource(table, std::move(sections))
{
}

void FormatDataSource::setItems(const QList<Element> &items)
{
    provider.items = {filterText.isEmpty() ? items : filterFormatsByName(items, filterText)};
    if (tableView)
        tableView->reloadData();
}
