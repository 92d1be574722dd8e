#include "orders/list/LocalOrderRows.h"

#include "storage/StoredOrderTypes.h"

namespace {
template <class Order, class MakeRow>
void appendRows(QList<SavedOrderRow> &rows, const OrderDiskManager &disk, OrderDiskManager::DirectoryName directory,
                MakeRow makeRow)
{
    for (const StoredOrderFile &file : disk.listOrderFiles<Order>(directory)) {
        std::optional<Order> order = disk.loadOrder<Order>(file.fileName, directory);
        if (order)
            rows.append(makeRow(std::move(*order), file.fileName, directory, file.creationDate));
    }
}
}

QList<SavedOrderRow> listLocalOrderRows(const OrderDiskManager &disk)
{
    using Dir = OrderDiskManager::DirectoryName;
    QList<SavedOrderRow> rows;
    appendRows<SaveBrochuresOrder>(rows, disk, Dir::draft, brochureFileRow);
    appendRows<SaveBrochuresOrder>(rows, disk, Dir::outbox, brochureFileRow);
    appendRows<SaveTextileOrder>(rows, disk, Dir::draft, textileFileRow);
    appendRows<SaveTextileOrder>(rows, disk, Dir::outbox, textileFileRow);
    sortSavedOrdersNewestFirst(rows);
    return rows;
}
