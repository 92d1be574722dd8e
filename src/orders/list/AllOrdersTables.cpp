// The orders screen as the data source of its two tables and its state picker.
#include "orders/list/AllOrdersManagementViewController.h"

#include "app/shared/SharedStyle.h"
#include "core/AppFormatter.h"
#include "core/AppSingleton.h"
#include "core/NetworkManager.h"
#include "orders/list/OrdersTableCells.h"
#include "platform/ui/ViewTags.h"

#include <QLabel>
#include <QPushButton>

namespace {
const QString unnamedFile = QStringLiteral("(Sin nombre)");
const QString unspecifiedPointOfSale = QStringLiteral("(Sin especificar)");
const QString textileTypeName = QStringLiteral("Textil");

// The formatter is shared through AppFormatter, so its format is set again on each call rather
// than relied on. The new format stays in force for whoever uses the formatter next.
QString formattedDate(const QDateTime &date)
{
    DateFormatter &formatter = AppFormatter::shared().genericDateFormatter;
    formatter.setDateFormat(QStringLiteral("dd-MM-yyyy"));
    return formatter.string(date);
}
}

// The switch has no default, so a compiler that checks enum switches can point out a state added
// later. The return after it only serves a value outside the listed states, which gives an empty
// text.
QString AllOrdersManagementViewController::statusText(OrderSyncState state)
{
    switch (state) {
    case OrderSyncState::synced:
        return QStringLiteral("Sincronizado");
    case OrderSyncState::savedLocally:
        return QStringLiteral("Guardado local");
    case OrderSyncState::cloud:
        return QStringLiteral("En la nube");
    case OrderSyncState::pendingToSend:
        return QStringLiteral("Pendiente de envío");
    }
    return {};
}

// Only the two states that still wait on the device stand out. Synced and cloud orders leave the
// switch and share the final colour with a value outside the enum.
QColor AllOrdersManagementViewController::statusColor(OrderSyncState state)
{
    switch (state) {
    case OrderSyncState::savedLocally:
        return OrdersLook::waitingColor();
    case OrderSyncState::pendingToSend:
        return OrdersLook::alertColor();
    case OrderSyncState::synced:
    case OrderSyncState::cloud:
        break;
    }
    return OrdersLook::doneColor();
}

QString AllOrdersManagementViewController::statusImageName(OrderSyncState state)
{
    switch (state) {
    case OrderSyncState::synced:
        return QStringLiteral("icon_order_sync");
    case OrderSyncState::savedLocally:
        return QStringLiteral("icon_order_save_local");
    case OrderSyncState::cloud:
        return QStringLiteral("icon_order_cloud");
    case OrderSyncState::pendingToSend:
        return QStringLiteral("icon_order_pending_send");
    }
    return {};
}

// Every state other than unconfirmed and canceled takes the done colour, so a newly added state
// looks done until it gets a test of its own here.
QColor AllOrdersManagementViewController::sentStateColor(OrderState state)
{
    if (state == OrderState::withoutConfirm)
        return OrdersLook::waitingColor();
    if (state == OrderState::canceled)
        return OrdersLook::alertColor();
    return OrdersLook::doneColor();
}

QString AllOrdersManagementViewController::fileNameTitle(const QString &filename)
{
    if (filename.isEmpty())
        return unnamedFile;
    // Cuts at the first dot, not the last: "pedido.v2.json" becomes "pedido". A name without a dot
    // is shown whole.
    const qsizetype dot = filename.indexOf(QLatin1Char('.'));
    return dot < 0 ? filename : filename.left(dot);
}

QString AllOrdersManagementViewController::trimmedJoin(const std::optional<QString> &code,
                                                       const std::optional<QString> &name)
{
    // A missing part counts as empty text, and trimming removes the separator left at the edge: no
    // code with name "Bar" gives "Bar", "C1" with "Bar" gives "C1 Bar". With both missing the
    // result is empty but still a value, not nullopt.
    return (code.value_or(QString()) + QLatin1Char(' ') + name.value_or(QString())).trimmed();
}

QString AllOrdersManagementViewController::brochureTypeName(BrochureType type)
{
    // The names come from the session's application information. Until that holds brochures, or
    // when no entry has this id, the name is empty and the type label stays blank. With repeated
    // ids the first entry wins.
    const AppSingleton &session = AppSingleton::shared();
    if (!session.applicationInformation || !session.applicationInformation->brochures)
        return {};
    for (const Brochures::Type &entry : session.applicationInformation->brochures->types) {
        if (entry.id == type)
            return entry.name;
    }
    return {};
}

// --- tables ------------------------------------------------------------------------

int AllOrdersManagementViewController::numberOfRowsInSection(TableView *table, int)
{
    switch (ViewTags::tag(table)) {
    case savedTableTag:
        // An empty list still counts one row, which cellForRowAt fills with the empty cell. The
        // two methods must agree on this, or the "no orders" row disappears.
        return draftsOrderList.isEmpty() ? 1 : int(draftsOrderList.size());
    case sentTableTag:
        // Offline only one row: the empty one, or the first order still listed.
        if (!NetworkManager::isConnectedToNetwork())
            return 1;
        return !sentBrochureOrders || sentBrochureOrders->isEmpty() ? 1 : int(sentBrochureOrders->size());
    default:
        return 0;
    }
}

TableViewCell *AllOrdersManagementViewController::cellForRowAt(TableView *table, const IndexPath &indexPath)
{
    // Tables are told apart by pointer here and by tag in the row count, so both the outlet and
    // the tag must be set. The null test matters because a null table would equal an outlet that
    // is not set.
    if (table && table == savedOrdersTable) {
        // The bounds test also covers a row asked for after the list has shrunk, which would
        // otherwise index past its end.
        if (draftsOrderList.isEmpty() || indexPath.row >= draftsOrderList.size())
            return table->dequeueReusableCell(DraftEmptyCell::reuseIdentifier(), indexPath);
        TableViewCell *dequeued = table->dequeueReusableCell(SavedOrdersCell::reuseIdentifier(), indexPath);
        if (auto *cell = qobject_cast<SavedOrdersCell *>(dequeued))
            configureSavedRow(cell, draftsOrderList.at(indexPath.row), indexPath.row);
        return dequeued;
    }
    if (table && table == sentOrdersTable) {
        // The same single-row rule as in the saved table. Offline with orders listed, row 0 passes
        // this test and shows the first order.
        if (!sentBrochureOrders || sentBrochureOrders->isEmpty() || indexPath.row >= sentBrochureOrders->size())
            return table->dequeueReusableCell(SentEmptyCell::reuseIdentifier(), indexPath);
        TableViewCell *dequeued = table->dequeueReusableCell(SentOrdersCell::reuseIdentifier(), indexPath);
        if (auto *cell = qobject_cast<SentOrdersCell *>(dequeued))
            configureSentRow(cell, sentBrochureOrders->at(indexPath.row), indexPath.row);
        return dequeued;
    }
    return new TableViewCell;
}

void AllOrdersManagementViewController::configureSavedRow(SavedOrdersCell *cell, const SavedOrderRow &row, int index)
{
    // Tells which copy of the order the row prefers. A synced or cloud row reads the server's
    // order when it holds one; otherwise it falls back to the local order, as drafts and unsent
    // orders do.
    const bool serverSide = row.syncState == OrderSyncState::synced || row.syncState == OrderSyncState::cloud;
    std::optional<qint64> number;
    QString typeName;
    std::optional<QString> pointOfSale;
    if (row.isBrochure()) {
        if (serverSide && row.brochureServerOrder) {
            number = row.brochureServerOrder->id;
            typeName = brochureTypeName(row.brochureServerOrder->typeId);
            pointOfSale = trimmedJoin(row.brochureServerOrder->clientCode, row.brochureServerOrder->pdv);
        } else if (row.brochureOrder) {
            number = row.brochureOrder->orderIdentifier;
            typeName = brochureTypeName(row.brochureOrder->menu.orderType);
            const Customer &customer = row.brochureOrder->menu.customer;
            // With neither copy at hand, only the type can still be told from the section. The
            // number stays unset and the point of sale falls to the "(Sin especificar)" text.
            pointOfSale = trimmedJoin(customer.orvo, customer.name);
        } else if (const auto type = row.sectionIdentifier.brochureType()) {
            typeName = brochureTypeName(*type);
        }
    } else if (row.isTextile()) {
        typeName = textileTypeName;
        // Textile rows show the name as it came, blanks and all.
        if (serverSide && row.textileServerOrder) {
            number = row.textileServerOrder->id;
            pointOfSale = row.textileServerOrder->pdv;
        } else if (row.textileOrder) {
            number = row.textileOrder->orderIdentifier;
            if (row.textileOrder->customer)
                pointOfSale = row.textileOrder->customer->name;
        }
    }
    configureSavedOrderCell(cell, row.syncState, number, typeName, pointOfSale);
    cell->dateLabel->setText(formattedDate(row.date));
    // Sending and editing exclude each other: a pending order offers only the send button, any
    // other state only the edit button. Both are set on each pass because a reused cell keeps the
    // visibility of its previous row.
    const bool pending = row.syncState == OrderSyncState::pendingToSend;
    cell->sendButton->setVisible(pending);
    cell->editButton->setVisible(!pending);
    cell->fileNameLabel->setText(fileNameTitle(row.filename));
    // The buttons carry the row's index in the current list, so the tags hold only until the list
    // changes and the cells are configured again.
    ViewTags::setTag(cell->deleteButton, index);
    ViewTags::setTag(cell->sendButton, index);
    ViewTags::setTag(cell->editButton, index);
}

void AllOrdersManagementViewController::configureSavedOrderCell(SavedOrdersCell *cell, OrderSyncState syncState,
                                                                const std::optional<qint64> &number,
                                                                const QString &typeName,
                                                                const std::optional<QString> &pointOfSale)
{
    // Both nullopt and an empty text count as unspecified; trimmedJoin returns the latter when
    // code and name are both missing. Blanks alone in a textile name are not empty, so they are
    // shown as they are.
    cell->pointOfSaleLabel->setText(pointOfSale && !pointOfSale->isEmpty() ? *pointOfSale : unspecifiedPointOfSale);
    // Writes an empty text when there is no number, since a reused cell would otherwise keep the
    // number of another order.
    cell->numberLabel->setText(number ? QString::number(*number) : QString());
    cell->typeLabel->setText(typeName);
    cell->statusLabel->setText(statusText(syncState));
    OrdersLook::setTextColor(cell->statusLabel, statusColor(syncState));
    OrdersLook::setImage(cell->stateIcon, statusImageName(syncState), 24);
}

void AllOrdersManagementViewController::configureSentRow(SentOrdersCell *cell, const OrderList::Order &order,
                                                         int index)
{
    // Plain digits, whatever the size of the number.
    cell->orderNumber->setText(QString::number(order.id));
    // An order whose pending flag is absent counts as not pending, so the icon is hidden.
    cell->imageIncidence->setVisible(order.pending.value_or(false));
    cell->orderDateLabel->setText(formattedDate(order.date));
    cell->orderTypeLabel->setText(order.type);
    cell->orderPVDLabel->setText(trimmedJoin(order.clientCode, order.pdv));
    cell->orderStatusLabel->setText(order.state);
    OrdersLook::setTextColor(cell->orderStatusLabel, sentStateColor(order.stateId));
    // The order number is a button too, so it needs the index as much as the other three.
    ViewTags::setTag(cell->orderNumber, index);
    ViewTags::setTag(cell->copyOrderButton, index);
    ViewTags::setTag(cell->claimOrderButton, index);
    ViewTags::setTag(cell->demandQrOrderButton, index);
    cell->demandQrOrderButton->setVisible(order.canDemandQr);
}

// --- state picker ------------------------------------------------------------------

int AllOrdersManagementViewController::numberOfComponents(PickerView *)
{
    return 1;
}

int AllOrdersManagementViewController::numberOfRowsInComponent(PickerView *picker, int)
{
    if (!picker || picker != stateSearchPickerView)
        return 0;
    return int(orderStates.size()) + 1;
}

QString AllOrdersManagementViewController::titleForRow(PickerView *picker, int row, int)
{
    if (!picker || picker != stateSearchPickerView)
        return QStringLiteral("Nothing to show");
    if (row == 0)
        return QStringLiteral("Todos");
    // With three states the picker has rows 0 to 3: row 1 is state 0 and row 3 is state 2. Row 4
    // would need state 3, which is past the end, and gives an empty title.
    return row - 1 < orderStates.size() ? orderStates.at(row - 1).name : QString();
}

QWidget *AllOrdersManagementViewController::viewForRow(PickerView *picker, int row, int component, QWidget *reusing)
{
    // The cast gives null both for no view and for a view that is not a label, and either way a
    // new label is made.
    auto *label = qobject_cast<QLabel *>(reusing);
    if (!label)
        label = SharedStyle::pickerRowLabel();
    label->setText(titleForRow(picker, row, component));
    return label;
}

// Meant to run once for each cell made, not each time it is configured: every call adds further
// connections, and a second one would run each action twice per click. The lambdas keep the
// button, not an index, so the tag that configureSentRow renews tells the handler which row was
// clicked.
void AllOrdersManagementViewController::connectSentCell(SentOrdersCell *cell)
{
    QPushButton *copy = cell->copyOrderButton;
    QPushButton *number = cell->orderNumber;
    QPushButton *claim = cell->claimOrderButton;
    connect(copy, &QPushButton::clicked, this, [this, copy] { copyOrder(copy); });
    connect(number, &QPushButton::clicked, this, [this, number] { previewURLAction(number); });
    connect(claim, &QPushButton::clicked, this, [this, claim] { claimOrder(claim); });
    QPushButton *demandQr = cell->demandQrOrderButton;
    connect(demandQr, &QPushButton::clicked, this, [this, demandQr] { demandQrOrder(demandQr); });
}
