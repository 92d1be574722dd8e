#pragma once

// The rows of the orders screen's saved list and the rules that join the two sources
// of that list: the order files on the device and the drafts the server keeps in the
// cloud. Everything here is a pure function of its arguments, so the merging can be
// tested without a screen, a disk or a server.

#include "core/base/ApplicationKinds.h"
#include "core/base/OrderStates.h"
#include "model/orders/OrderList.h"
#include "model/orders/SaveBrochuresOrder.h"
#include "model/orders/SaveTextileOrder.h"
#include "storage/OrderDiskManager.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One row of the saved list. A local row holds the order read from its file; a cloud
// row holds the server's record; a synchronised row holds both.
struct SavedOrderRow {
    std::optional<SaveBrochuresOrder> brochureOrder;
    std::optional<SaveTextileOrder> textileOrder;
    std::optional<OrderList::Order> brochureServerOrder;
    std::optional<OrderList::OrderTextile> textileServerOrder;
    // The file name as the store lists it ("Bar Pepe.qzd"), or the server's name of a
    // cloud draft (empty when it has none).
    QString filename;
    // The folder of a local file; absent for a cloud draft.
    std::optional<OrderDiskManager::DirectoryName> state;
    QDateTime date;
    OrderSyncState syncState = OrderSyncState::savedLocally;
    SectionIdentifier sectionIdentifier = SectionIdentifier::Brochure(BrochureType::beer);
    // A file of the device that does not read or does not decode: it holds no order, and
    // is listed all the same, so the rep knows it is there and can delete it (its kind
    // says which folder).
    bool unreadable = false;

    bool isBrochure() const { return sectionIdentifier.kind() == SectionIdentifier::Case::Brochure; }
    bool isTextile() const { return sectionIdentifier.kind() == SectionIdentifier::Case::Textile; }
    bool holdsLocalOrder() const { return brochureOrder || textileOrder; }
    // The server's number of the order the row stands for: the server record's, else
    // the local order's own.
    std::optional<qint64> serverNumber() const;
};

// The rows of the four kinds that loading builds.
SavedOrderRow brochureFileRow(SaveBrochuresOrder order, const QString &fileName,
                              OrderDiskManager::DirectoryName directory, const QDateTime &creationDate);
SavedOrderRow textileFileRow(SaveTextileOrder order, const QString &fileName,
                             OrderDiskManager::DirectoryName directory, const QDateTime &creationDate);
// A file of the folder that does not read or decode, by its name and creation date.
SavedOrderRow unreadableFileRow(bool brochure, const QString &fileName, OrderDiskManager::DirectoryName directory,
                                const QDateTime &creationDate);
SavedOrderRow cloudBrochureRow(OrderList::Order order);
SavedOrderRow cloudTextileRow(OrderList::OrderTextile order);

// Finds the counterpart of `row` on the other side and, when found, attaches it and
// marks the row and both orders synchronised; otherwise the row's order takes the
// row's state. Only drafts on the device are matched with the cloud: an outbox order
// that carries a cloud number is still an order waiting to be sent, and showing it as
// synchronised would hide its send button and send its deletion to the server.
// The list itself reconciles all its rows at once over one index of the counterparts
// (mergeOrderList); this one-row form is kept beside it and the app does not call it.
SavedOrderRow reconcileDraftRow(const SavedOrderRow &row, const QList<OrderList::Order> &cloudBrochureOrders,
                                const QList<OrderList::OrderTextile> &cloudTextileOrders,
                                const QList<SaveBrochuresOrder> &localBrochureDrafts,
                                const QList<SaveTextileOrder> &localTextileDrafts);

// True when `candidate` and the already kept `kept` are synchronised copies of one order.
bool isSameSyncedOrder(const SavedOrderRow &candidate, const SavedOrderRow &kept);

// Newest first; rows of the same date keep their order.
void sortSavedOrdersNewestFirst(QList<SavedOrderRow> &rows);
// Highest order number first; equal numbers keep the server's order.
void sortSentOrdersHighestFirst(QList<OrderList::Order> &orders);
void sortSentOrdersHighestFirst(QList<OrderList::OrderTextile> &orders);

// What an order-list answer makes of the screen's lists.
struct MergedOrderLists {
    QList<OrderList::Order> sentBrochureOrders;
    QList<OrderList::OrderTextile> sentTextileOrders;
    QList<SavedOrderRow> savedRows;
};

// Splits the answer into sent orders (highest number first) and cloud drafts, appends
// the cloud drafts to `localRows` (the rows of the order files, listed anew for each
// answer so that no answer is merged into an earlier one), reconciles every row, keeps
// the first of each synchronised pair and sorts the result newest first.
MergedOrderLists mergeOrderList(const QList<SavedOrderRow> &localRows, const OrderList &answer);

// Where `row` (or the row standing for the same order) is listed in `rows`: by file name
// and folder, or by server number for a row only in the cloud.
std::optional<int> indexOfSavedRow(const QList<SavedOrderRow> &rows, const SavedOrderRow &row);
