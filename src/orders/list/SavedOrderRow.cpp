#include "orders/list/SavedOrderRow.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <utility>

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
// Where the first order carrying each number is in a list: a row looks its counterpart up
// rather than scanning the other side, so a merge costs a lookup per row.
template <class Item, class Number>
QHash<qint64, qsizetype> indexByNumber(const QList<Item> &items, Number number)
{
    QHash<qint64, qsizetype> index;
    index.reserve(items.size());
    for (qsizetype at = 0; at < items.size(); ++at) {
        if (const std::optional<qint64> n = number(items.at(at)); n && !index.contains(*n))
            index.insert(*n, at);
    }
    return index;
}

template <class Item>
const Item *findByNumber(const QList<Item> &items, const QHash<qint64, qsizetype> &index, std::optional<qint64> number)
{
    if (!number)
        return nullptr;
    const auto found = index.constFind(*number);
    return found == index.cend() ? nullptr : &items.at(*found);
}

// A device order carrying a number finds the cloud order of that number: both are
// attached and synchronised; otherwise the device order keeps the row's state.
template <class Local, class Server>
void attachCloudOrder(SavedOrderRow &result, std::optional<Local> &local, std::optional<Server> &server,
                      const Server *found, OrderSyncState rowState)
{
    if (found) {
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
                       const Local *found, OrderSyncState rowState)
{
    if (found) {
        local = *found;
        local->syncState = OrderSyncState::synced;
        server->syncState = OrderSyncState::synced;
        result.syncState = OrderSyncState::synced;
    } else {
        server->syncState = rowState;
    }
}

// The two sides of a merge, each indexed by the numbers the other side looks up.
struct Counterparts {
    const QList<OrderList::Order> &cloudBrochureOrders;
    const QList<OrderList::OrderTextile> &cloudTextileOrders;
    const QList<SaveBrochuresOrder> &localBrochureDrafts;
    const QList<SaveTextileOrder> &localTextileDrafts;
    QHash<qint64, qsizetype> cloudBrochureById = indexByNumber(
        cloudBrochureOrders, [](const OrderList::Order &o) { return std::optional<qint64>(o.id); });
    QHash<qint64, qsizetype> cloudTextileById = indexByNumber(
        cloudTextileOrders, [](const OrderList::OrderTextile &o) { return std::optional<qint64>(o.id); });
    QHash<qint64, qsizetype> brochureDraftByNumber =
        indexByNumber(localBrochureDrafts, [](const SaveBrochuresOrder &o) { return o.orderIdentifier; });
    QHash<qint64, qsizetype> textileDraftByNumber =
        indexByNumber(localTextileDrafts, [](const SaveTextileOrder &o) { return o.orderIdentifier; });

    SavedOrderRow reconcile(SavedOrderRow result) const
    {
        const OrderSyncState rowState = result.syncState;
        const bool draft = rowState == OrderSyncState::savedLocally;
        if (result.brochureOrder)
            attachCloudOrder(result, result.brochureOrder, result.brochureServerOrder,
                             draft ? findByNumber(cloudBrochureOrders, cloudBrochureById,
                                                  result.brochureOrder->orderIdentifier)
                                   : nullptr,
                             rowState);
        else if (result.textileOrder)
            attachCloudOrder(result, result.textileOrder, result.textileServerOrder,
                             draft ? findByNumber(cloudTextileOrders, cloudTextileById,
                                                  result.textileOrder->orderIdentifier)
                                   : nullptr,
                             rowState);
        else if (result.brochureServerOrder)
            attachDeviceDraft(result, result.brochureOrder, result.brochureServerOrder,
                              findByNumber(localBrochureDrafts, brochureDraftByNumber,
                                           std::optional<qint64>(result.brochureServerOrder->id)),
                              rowState);
        else if (result.textileServerOrder)
            attachDeviceDraft(result, result.textileOrder, result.textileServerOrder,
                              findByNumber(localTextileDrafts, textileDraftByNumber,
                                           std::optional<qint64>(result.textileServerOrder->id)),
                              rowState);
        // A row without any order is left as it came; loading never builds one.
        return result;
    }
};

// The numbers two synchronised copies of one order share (isSameSyncedOrder compares
// them, and more); none for a row that is no such copy.
std::optional<std::pair<qint64, qint64>> syncedNumbers(const SavedOrderRow &row)
{
    if (row.syncState != OrderSyncState::synced)
        return std::nullopt;
    // A local order without a number still pairs with another without one.
    constexpr qint64 none = std::numeric_limits<qint64>::min();
    switch (row.sectionIdentifier.kind()) {
    case SectionIdentifier::Case::Brochure:
        if (row.brochureOrder && row.brochureServerOrder)
            return std::pair(row.brochureServerOrder->id, row.brochureOrder->orderIdentifier.value_or(none));
        return std::nullopt;
    case SectionIdentifier::Case::Textile:
        if (row.textileOrder && row.textileServerOrder)
            return std::pair(row.textileServerOrder->id, row.textileOrder->orderIdentifier.value_or(none));
        return std::nullopt;
    default:
        return std::nullopt;
    }
}
}

SavedOrderRow reconcileDraftRow(const SavedOrderRow &row, const QList<OrderList::Order> &cloudBrochureOrders,
                                const QList<OrderList::OrderTextile> &cloudTextileOrders,
                                const QList<SaveBrochuresOrder> &localBrochureDrafts,
                                const QList<SaveTextileOrder> &localTextileDrafts)
{
    return Counterparts{cloudBrochureOrders, cloudTextileOrders, localBrochureDrafts, localTextileDrafts}.reconcile(row);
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
    // Each date turned into its instant once: comparing two local times works the time
    // zone out for both, every time, which for thousands of rows cost more than the rest
    // of a merge. An invalid date is earlier than any other, as QDateTime orders it.
    QList<std::pair<qint64, qsizetype>> instants;
    instants.reserve(rows.size());
    for (qsizetype at = 0; at < rows.size(); ++at) {
        const QDateTime &date = rows.at(at).date;
        instants.append({date.isValid() ? date.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min(), at});
    }
    std::stable_sort(instants.begin(), instants.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<SavedOrderRow> sorted;
    sorted.reserve(rows.size());
    for (const auto &[instant, at] : std::as_const(instants))
        sorted.append(std::move(rows[at]));
    rows = std::move(sorted);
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

    // The device's drafts (only the files' rows are drafts before reconciling).
    QList<SaveBrochuresOrder> localBrochureDrafts;
    QList<SaveTextileOrder> localTextileDrafts;
    for (const SavedOrderRow &row : localRows) {
        if (row.syncState != OrderSyncState::savedLocally)
            continue;
        if (row.brochureOrder)
            localBrochureDrafts.append(*row.brochureOrder);
        if (row.textileOrder)
            localTextileDrafts.append(*row.textileOrder);
    }
    const Counterparts counterparts{cloudBrochure, cloudTextile, localBrochureDrafts, localTextileDrafts};

    // The first of each synchronised pair is kept; the rows kept so far by their numbers.
    QMultiHash<std::pair<qint64, qint64>, qsizetype> keptSynced;
    merged.savedRows.reserve(localRows.size() + cloudBrochure.size() + cloudTextile.size());
    const auto keep = [&](SavedOrderRow reconciled) {
        const std::optional<std::pair<qint64, qint64>> numbers = syncedNumbers(reconciled);
        if (numbers) {
            for (auto it = keptSynced.constFind(*numbers); it != keptSynced.cend() && it.key() == *numbers; ++it) {
                if (isSameSyncedOrder(reconciled, merged.savedRows.at(it.value())))
                    return;
            }
            keptSynced.insert(*numbers, merged.savedRows.size());
        }
        merged.savedRows.append(std::move(reconciled));
    };
    for (const SavedOrderRow &row : localRows)
        keep(counterparts.reconcile(row));
    for (const OrderList::Order &order : std::as_const(cloudBrochure))
        keep(counterparts.reconcile(cloudBrochureRow(order)));
    for (const OrderList::OrderTextile &order : std::as_const(cloudTextile))
        keep(counterparts.reconcile(cloudTextileRow(order)));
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
