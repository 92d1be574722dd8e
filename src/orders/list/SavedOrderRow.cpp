#include "orders/list/SavedOrderRow.h"

#include <algorithm>

std::optional<qint64> SavedOrderRow::serverNumber() const
{
    if (brochureServerOrder)
        return brochureServerOrder->id;
    if (textileServerOrder)
        return textileServerOrder->id;
    if (brochureOrder)
        return brochureOrder->orderIdentifier;
    if (textileOrder)
        return textileOrder->orderIdentifier;
    return std::nullopt;
}

namespace {
OrderSyncState stateOfFolder(OrderDiskManager::DirectoryName directory)
{
    return directory == OrderDiskManager::DirectoryName::draft ? OrderSyncState::savedLocally
                                                               : OrderSyncState::pendingToSend;
}
}

SavedOrderRow brochureFileRow(SaveBrochuresOrder order, const QString &fileName,
                              OrderDiskManager::DirectoryName directory, const QDateTime &creationDate)
{
    SavedOrderRow row;
    row.syncState = stateOfFolder(directory);
    // Whatever the file held, the folder says what the order is now.
    order.syncState = row.syncState;
    row.sectionIdentifier = SectionIdentifier::Brochure(order.menu.orderType);
    row.brochureOrder = std::move(order);
    row.filename = fileName;
    row.state = directory;
    row.date = creationDate;
    return row;
}

SavedOrderRow textileFileRow(SaveTextileOrder order, const QString &fileName,
                             OrderDiskManager::DirectoryName directory, const QDateTime &creationDate)
{
    SavedOrderRow row;
    row.syncState = stateOfFolder(directory);
    order.syncState = row.syncState;
    row.sectionIdentifier = SectionIdentifier::Textile(order.orderInformation.applicationType);
    row.textileOrder = std::move(order);
    row.filename = fileName;
    row.state = directory;
    row.date = creationDate;
    return row;
}

SavedOrderRow cloudBrochureRow(OrderList::Order order)
{
    SavedOrderRow row;
    row.syncState = OrderSyncState::cloud;
    order.syncState = OrderSyncState::cloud;
    row.sectionIdentifier = SectionIdentifier::Brochure(order.typeId);
    // A draft saved without a name lists with the empty one (shown as "(Sin nombre)").
    row.filename = order.filename.value_or(QString());
    row.date = order.date;
    row.brochureServerOrder = std::move(order);
    return row;
}

SavedOrderRow cloudTextileRow(OrderList::OrderTextile order)
{
    SavedOrderRow row;
    row.syncState = OrderSyncState::cloud;
    order.syncState = OrderSyncState::cloud;
    row.sectionIdentifier = SectionIdentifier::Textile(order.applicationType);
    row.filename = order.filename.value_or(QString());
    row.date = order.date;
    row.textileServerOrder = std::move(order);
    return row;
}

namespace {
// A device order carrying a number finds the cloud order of that number: both are
// attached and synchronised; otherwise the device order keeps the row's state.
template <class Local, class Server>
void attachCloudOrder(SavedOrderRow &result, std::optional<Local> &local, std::optional<Server> &server,
                      const QList<Server> &cloud, bool draft, OrderSyncState rowState)
{
    const std::optional<qint64> number = local->orderIdentifier;
    const auto found = !draft || !number ? cloud.cend()
                                         : std::find_if(cloud.cbegin(), cloud.cend(),
                                                        [&](const Server &s) { return s.id == *number; });
    if (found != cloud.cend()) {
        server = *found;
        server->syncState = OrderSyncState::synced;
        local->syncState = OrderSyncState::synced;
        result.syncState = OrderSyncState::synced;
    } else {
        local->syncState = rowState;
    }
}

// A cloud order finds the device draft carrying its number, the other way round.
template <class Local, class Server>
void attachDeviceDraft(SavedOrderRow &result, std::optional<Local> &local, std::optional<Server> &server,
                       const QList<Local> &drafts, OrderSyncState rowState)
{
    const qint64 id = server->id;
    const auto found = std::find_if(drafts.cbegin(), drafts.cend(), [id](const Local &l) { return l.orderIdentifier == id; });
    if (found != drafts.cend()) {
        local = *found;
        local->syncState = OrderSyncState::synced;
        server->syncState = OrderSyncState::synced;
        result.syncState = OrderSyncState::synced;
    } else {
        server->syncState = rowState;
    }
}
}

SavedOrderRow reconcileDraftRow(const SavedOrderRow &row, const QList<OrderList::Order> &cloudBrochureOrders,
                                const QList<OrderList::OrderTextile> &cloudTextileOrders,
                                const QList<SaveBrochuresOrder> &localBrochureDrafts,
                                const QList<SaveTextileOrder> &localTextileDrafts)
{
    SavedOrderRow result = row;
    const bool draft = row.syncState == OrderSyncState::savedLocally;
    if (result.brochureOrder)
        attachCloudOrder(result, result.brochureOrder, result.brochureServerOrder, cloudBrochureOrders, draft,
                         row.syncState);
    else if (result.textileOrder)
        attachCloudOrder(result, result.textileOrder, result.textileServerOrder, cloudTextileOrders, draft,
                         row.syncState);
    else if (result.brochureServerOrder)
        attachDeviceDraft(result, result.brochureOrder, result.brochureServerOrder, localBrochureDrafts, row.syncState);
    else if (result.textileServerOrder)
        attachDeviceDraft(result, result.textileOrder, result.textileServerOrder, localTextileDrafts, row.syncState);
    // A row without any order is left as it came; loading never builds one.
    return result;
}

bool isSameSyncedOrder(const SavedOrderRow &candidate, const SavedOrderRow &kept)
{
    if (kept.syncState != OrderSyncState::synced || candidate.syncState != OrderSyncState::synced)
        return false;
    if (!(candidate.sectionIdentifier == kept.sectionIdentifier))
        return false;
    switch (candidate.sectionIdentifier.kind()) {
    case SectionIdentifier::Case::Brochure:
        if (!candidate.brochureOrder || !kept.brochureOrder || !candidate.brochureServerOrder
            || !kept.brochureServerOrder)
            return false;
        return candidate.brochureOrder->orderIdentifier == kept.brochureOrder->orderIdentifier
               && candidate.brochureServerOrder->id == kept.brochureServerOrder->id;
    case SectionIdentifier::Case::Textile:
        if (!candidate.textileOrder || !kept.textileOrder || !candidate.textileServerOrder
            || !kept.textileServerOrder)
            return false;
        return candidate.textileOrder->orderIdentifier == kept.textileOrder->orderIdentifier
               && candidate.textileServerOrder->id == kept.textileServerOrder->id;
    default:
        return false;
    }
}

void sortSavedOrdersNewestFirst(QList<SavedOrderRow> &rows)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const SavedOrderRow &a, const SavedOrderRow &b) { return a.date > b.date; });
}

void sortSentOrdersHighestFirst(QList<OrderList::Order> &orders)
{
    std::stable_sort(orders.begin(), orders.end(),
                     [](const OrderList::Order &a, const OrderList::Order &b) { return a.id > b.id; });
}

void sortSentOrdersHighestFirst(QList<OrderList::OrderTextile> &orders)
{
    std::stable_sort(orders.begin(), orders.end(),
                     [](const OrderList::OrderTextile &a, const OrderList::OrderTextile &b) { return a.id > b.id; });
}

MergedOrderLists mergeOrderList(const QList<SavedOrderRow> &localRows, const OrderList &answer)
{
    const QList<OrderList::Order> orders = answer.orders.value_or(QList<OrderList::Order>());
    const QList<OrderList::OrderTextile> textileOrders =
        answer.textileOrders.value_or(QList<OrderList::OrderTextile>());

    MergedOrderLists merged;
    QList<OrderList::Order> cloudBrochure;
    QList<OrderList::OrderTextile> cloudTextile;
    for (const OrderList::Order &order : orders)
        (order.stateId == OrderState::cloud ? cloudBrochure : merged.sentBrochureOrders).append(order);
    for (const OrderList::OrderTextile &order : textileOrders)
        (order.stateId == OrderState::cloud ? cloudTextile : merged.sentTextileOrders).append(order);
    sortSentOrdersHighestFirst(merged.sentBrochureOrders);
    sortSentOrdersHighestFirst(merged.sentTextileOrders);

    QList<SavedOrderRow> rows = localRows;
    for (const OrderList::Order &order : std::as_const(cloudBrochure))
        rows.append(cloudBrochureRow(order));
    for (const OrderList::OrderTextile &order : std::as_const(cloudTextile))
        rows.append(cloudTextileRow(order));

    QList<SaveBrochuresOrder> localBrochureDrafts;
    QList<SaveTextileOrder> localTextileDrafts;
    for (const SavedOrderRow &row : std::as_const(rows)) {
        if (row.syncState != OrderSyncState::savedLocally)
            continue;
        if (row.brochureOrder)
            localBrochureDrafts.append(*row.brochureOrder);
        if (row.textileOrder)
            localTextileDrafts.append(*row.textileOrder);
    }

    for (const SavedOrderRow &row : std::as_const(rows)) {
        const SavedOrderRow reconciled =
            reconcileDraftRow(row, cloudBrochure, cloudTextile, localBrochureDrafts, localTextileDrafts);
        const bool duplicate = std::any_of(merged.savedRows.cbegin(), merged.savedRows.cend(),
                                           [&](const SavedOrderRow &k) { return isSameSyncedOrder(reconciled, k); });
        if (!duplicate)
            merged.savedRows.append(reconciled);
    }
    sortSavedOrdersNewestFirst(merged.savedRows);
    return merged;
}

std::optional<int> indexOfSavedRow(const QList<SavedOrderRow> &rows, const SavedOrderRow &row)
{
    for (int i = 0; i < rows.size(); ++i) {
        const SavedOrderRow &listed = rows.at(i);
        if (listed.sectionIdentifier.kind() != row.sectionIdentifier.kind())
            continue;
        if (row.state) {
            if (listed.state == row.state && listed.filename == row.filename)
                return i;
        } else if (!listed.state && listed.serverNumber() == row.serverNumber()) {
            return i;
        }
    }
    return std::nullopt;
}
