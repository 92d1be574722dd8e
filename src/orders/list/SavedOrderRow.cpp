#include "orders/list/SavedOrderRow.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <unordered_map>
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

SavedOrderRow unreadableFileRow(bool brochure, const QString &fileName, OrderDiskManager::DirectoryName directory,
                                const QDateTime &creationDate)
{
    SavedOrderRow row;
    row.syncState = stateOfFolder(directory);
    // Only the kind matters: it names the folder a deletion removes the file from.
    row.sectionIdentifier = brochure ? SectionIdentifier::Brochure(BrochureType::beer)
                                     : SectionIdentifier::Textile(ApplicationType::orderBeer);
    row.unreadable = true;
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
// The first item carrying each number: a row looks its counterpart up rather than
// scanning the other side, so a merge costs a lookup per row. The items are pointed to,
// never copied.
template <class Item>
class FirstByNumber {
public:
    void add(const Item &item, std::optional<qint64> number)
    {
        if (number && !m_index.contains(*number))
            m_index.insert(*number, &item);
    }
    const Item *find(std::optional<qint64> number) const
    {
        if (!number)
            return nullptr;
        return m_index.value(*number, nullptr);
    }
    void reserve(qsizetype size) { m_index.reserve(size); }

private:
    QHash<qint64, const Item *> m_index;
};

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
    FirstByNumber<OrderList::Order> cloudBrochureById;
    FirstByNumber<OrderList::OrderTextile> cloudTextileById;
    FirstByNumber<SaveBrochuresOrder> brochureDraftByNumber;
    FirstByNumber<SaveTextileOrder> textileDraftByNumber;

    // Whether a row's device order is paired with a cloud order: only drafts are.
    bool hasCloudCounterpart(const SavedOrderRow &row) const
    {
        if (row.syncState != OrderSyncState::savedLocally)
            return false;
        if (row.brochureOrder)
            return cloudBrochureById.find(row.brochureOrder->orderIdentifier);
        if (row.textileOrder)
            return cloudTextileById.find(row.textileOrder->orderIdentifier);
        return false;
    }

    // Whether reconciling `row` would give it back as it is: a device order that finds
    // no counterpart and already carries its row's state, or a row without any order.
    // Such a row is taken as it is, never copied.
    bool leavesAsItIs(const SavedOrderRow &row) const
    {
        if (row.syncState == OrderSyncState::synced)
            return false;
        if (row.brochureOrder)
            return row.brochureOrder->syncState == row.syncState && !hasCloudCounterpart(row);
        if (row.textileOrder)
            return row.textileOrder->syncState == row.syncState && !hasCloudCounterpart(row);
        return !row.brochureServerOrder && !row.textileServerOrder;
    }

    SavedOrderRow reconcile(SavedOrderRow result) const
    {
        const OrderSyncState rowState = result.syncState;
        const bool draft = rowState == OrderSyncState::savedLocally;
        if (result.brochureOrder)
            attachCloudOrder(result, result.brochureOrder, result.brochureServerOrder,
                             draft ? cloudBrochureById.find(result.brochureOrder->orderIdentifier) : nullptr,
                             rowState);
        else if (result.textileOrder)
            attachCloudOrder(result, result.textileOrder, result.textileServerOrder,
                             draft ? cloudTextileById.find(result.textileOrder->orderIdentifier) : nullptr,
                             rowState);
        else if (result.brochureServerOrder)
            attachDeviceDraft(result, result.brochureOrder, result.brochureServerOrder,
                              brochureDraftByNumber.find(result.brochureServerOrder->id), rowState);
        else if (result.textileServerOrder)
            attachDeviceDraft(result, result.textileOrder, result.textileServerOrder,
                              textileDraftByNumber.find(result.textileServerOrder->id), rowState);
        // A row without any order (a file that does not read) is left as it came.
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
    Counterparts counterparts;
    for (const OrderList::Order &order : cloudBrochureOrders)
        counterparts.cloudBrochureById.add(order, order.id);
    for (const OrderList::OrderTextile &order : cloudTextileOrders)
        counterparts.cloudTextileById.add(order, order.id);
    for (const SaveBrochuresOrder &order : localBrochureDrafts)
        counterparts.brochureDraftByNumber.add(order, order.orderIdentifier);
    for (const SaveTextileOrder &order : localTextileDrafts)
        counterparts.textileDraftByNumber.add(order, order.orderIdentifier);
    return counterparts.reconcile(row);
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

namespace {
// The instant a row is sorted by: comparing two local times works the time zone out for
// both, every time, which for thousands of rows cost more than the rest of a merge, so
// each date is turned into its instant once. An invalid date is earlier than any other,
// as QDateTime orders it.
qint64 sortInstant(const SavedOrderRow &row)
{
    return row.date.isValid() ? row.date.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}
}

void sortSavedOrdersNewestFirst(QList<SavedOrderRow> &rows)
{
    QList<std::pair<qint64, qsizetype>> instants;
    instants.reserve(rows.size());
    for (qsizetype at = 0; at < rows.size(); ++at)
        instants.append({sortInstant(rows.at(at)), at});
    const auto newerFirst = [](const auto &a, const auto &b) { return a.first > b.first; };
    // A listing already in order (the rows of a reading are) is left as it is.
    if (std::is_sorted(instants.cbegin(), instants.cend(), newerFirst))
        return;
    std::stable_sort(instants.begin(), instants.end(), newerFirst);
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

    Counterparts counterparts;
    counterparts.cloudBrochureById.reserve(cloudBrochure.size());
    for (const OrderList::Order &order : std::as_const(cloudBrochure))
        counterparts.cloudBrochureById.add(order, order.id);
    counterparts.cloudTextileById.reserve(cloudTextile.size());
    for (const OrderList::OrderTextile &order : std::as_const(cloudTextile))
        counterparts.cloudTextileById.add(order, order.id);
    // The device's drafts (only the files' rows are drafts before reconciling), pointed to
    // where they are; only the cloud orders look them up.
    if (!cloudBrochure.isEmpty() || !cloudTextile.isEmpty()) {
        for (const SavedOrderRow &row : localRows) {
            if (row.syncState != OrderSyncState::savedLocally)
                continue;
            if (row.brochureOrder)
                counterparts.brochureDraftByNumber.add(*row.brochureOrder, row.brochureOrder->orderIdentifier);
            if (row.textileOrder)
                counterparts.textileDraftByNumber.add(*row.textileOrder, row.textileOrder->orderIdentifier);
        }
    }

    // Every row is reconciled and the first of each synchronised pair kept, local rows
    // first, then the cloud's; then all newest first, rows of one date in that order. A
    // local row that reconciling leaves as it is stays where it is and is not copied.
    // `changed` holds the local rows reconciling changed or dropped (null), by position;
    // its nodes, and so the kept rows pointed to, stay where they are as it grows.
    std::unordered_map<qsizetype, std::optional<SavedOrderRow>> changed;
    QList<SavedOrderRow> cloudRows;
    // The rows kept so far that are synchronised copies, by their numbers.
    QMultiHash<std::pair<qint64, qint64>, const SavedOrderRow *> keptSynced;
    const auto keepSynced = [&](const SavedOrderRow &reconciled) {
        const std::optional<std::pair<qint64, qint64>> numbers = syncedNumbers(reconciled);
        if (!numbers)
            return true;
        for (auto it = keptSynced.constFind(*numbers); it != keptSynced.cend() && it.key() == *numbers; ++it) {
            if (isSameSyncedOrder(reconciled, **it))
                return false;
        }
        return true;
    };
    for (qsizetype at = 0; at < localRows.size(); ++at) {
        const SavedOrderRow &row = localRows.at(at);
        if (counterparts.leavesAsItIs(row))
            continue;
        SavedOrderRow reconciled = counterparts.reconcile(row);
        if (!keepSynced(reconciled)) {
            changed.emplace(at, std::nullopt);
            continue;
        }
        std::optional<SavedOrderRow> &stored = changed[at];
        stored = std::move(reconciled);
        if (const auto numbers = syncedNumbers(*stored))
            keptSynced.insert(*numbers, &*stored);
    }
    QList<SavedOrderRow> reconciledCloud;
    reconciledCloud.reserve(cloudBrochure.size() + cloudTextile.size());
    for (const OrderList::Order &order : std::as_const(cloudBrochure))
        reconciledCloud.append(counterparts.reconcile(cloudBrochureRow(order)));
    for (const OrderList::OrderTextile &order : std::as_const(cloudTextile))
        reconciledCloud.append(counterparts.reconcile(cloudTextileRow(order)));
    // Sized first, so the kept rows pointed to never move.
    cloudRows.reserve(reconciledCloud.size());
    for (SavedOrderRow &reconciled : reconciledCloud) {
        if (!keepSynced(reconciled))
            continue;
        cloudRows.append(std::move(reconciled));
        if (const auto numbers = syncedNumbers(cloudRows.last()))
            keptSynced.insert(*numbers, &cloudRows.last());
    }

    // The local rows as kept, with their instants.
    QList<std::pair<qint64, const SavedOrderRow *>> local;
    local.reserve(localRows.size());
    for (qsizetype at = 0; at < localRows.size(); ++at) {
        const auto found = changed.find(at);
        const SavedOrderRow *row =
            found == changed.end() ? &localRows.at(at) : (found->second ? &*found->second : nullptr);
        if (row)
            local.append({sortInstant(*row), row});
    }
    const auto newerFirst = [](const auto &a, const auto &b) { return a.first > b.first; };
    // The rows of a reading are newest first already: the answer's rows go in among them
    // in one pass. Rows given in another order are sorted as a whole.
    if (!std::is_sorted(local.cbegin(), local.cend(), newerFirst)) {
        QList<SavedOrderRow> rows;
        rows.reserve(local.size() + cloudRows.size());
        for (const auto &[instant, row] : std::as_const(local))
            rows.append(*row);
        for (SavedOrderRow &row : cloudRows)
            rows.append(std::move(row));
        sortSavedOrdersNewestFirst(rows);
        merged.savedRows = std::move(rows);
        return merged;
    }
    // Nothing of the answer changes the listing: the rows are the reading's own.
    if (changed.empty() && cloudRows.isEmpty()) {
        merged.savedRows = localRows;
        return merged;
    }
    QList<std::pair<qint64, qsizetype>> cloud;
    cloud.reserve(cloudRows.size());
    for (qsizetype at = 0; at < cloudRows.size(); ++at)
        cloud.append({sortInstant(cloudRows.at(at)), at});
    std::stable_sort(cloud.begin(), cloud.end(), newerFirst);
    merged.savedRows.reserve(local.size() + cloud.size());
    auto nextLocal = local.cbegin();
    for (const auto &[instant, at] : std::as_const(cloud)) {
        // A local row of the same date goes first, as it came first.
        for (; nextLocal != local.cend() && nextLocal->first >= instant; ++nextLocal)
            merged.savedRows.append(*nextLocal->second);
        merged.savedRows.append(std::move(cloudRows[at]));
    }
    for (; nextLocal != local.cend(); ++nextLocal)
        merged.savedRows.append(*nextLocal->second);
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
