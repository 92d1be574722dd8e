/*
 * Feeds a table from one list of saved-order rows and turns clicks on a row's buttons into signals
 * carrying the row's index. attach must run first; showRows then replaces the list and reloads,
 * and the table asks back for its row count and cells. configureSavedRow picks which of a row's
 * data to show and configureSavedOrderCell writes it out, except for unreadable rows, which are
 * finished earlier. The index in each button's tag refers to draftsOrderList as it stood when the
 * cell was filled, so a change to the list calls for a reload.
 */
#include "orders/list/SavedOrdersList.h"

#include "session/AppSingleton.h"
#include "orders/list/OrdersTableCells.h"
#include "platform/ui/ViewTags.h"

#include <QLabel>
#include <QPushButton>

namespace {
const QString unnamedFile = QStringLiteral("(Sin nombre)");
const QString unspecifiedPointOfSale = QStringLiteral("(Sin especificar)");
const QString textileTypeName = QStringLiteral("Textil");
}

const QString SavedOrdersList::unreadableStatusText = QStringLiteral("Archivo dañado");
const QString SavedOrdersList::unreadableText = QStringLiteral("No se puede leer este pedido");

SavedOrdersList::SavedOrdersList(QObject *parent) : QObject(parent) {}

void SavedOrdersList::attach(TableView *savedOrdersTable)
{
    // Held in a QPointer, so once the table is destroyed this reads as null and reloadData does
    // nothing.
    m_table = savedOrdersTable;
    // Each cell's buttons report the row their tag names.
    savedOrdersTable->registerCell(SavedOrdersCell::reuseIdentifier(), [this] {
        auto *cell = new SavedOrdersCell;
        QPushButton *edit = cell->editButton;
        QPushButton *send = cell->sendButton;
        QPushButton *remove = cell->deleteButton;
        // The tag is read at the click, not when the cell is made, because a reused cell gets a
        // new index each time it is filled. With `this` as context, the connection ends when the
        // list is destroyed.
        connect(edit, &QPushButton::clicked, this, [this, edit] { emit editTapped(ViewTags::tag(edit)); });
        connect(send, &QPushButton::clicked, this, [this, send] { emit sendTapped(ViewTags::tag(send)); });
        connect(remove, &QPushButton::clicked, this, [this, remove] { emit deleteTapped(ViewTags::tag(remove)); });
        return cell;
    });
    savedOrdersTable->registerCell<DraftEmptyCell>(DraftEmptyCell::reuseIdentifier());
    savedOrdersTable->dataSource = this;
}

void SavedOrdersList::showRows(const QList<SavedOrderRow> &rows)
{
    // Stored before the reload, since the table reads its count and cells from this list.
    draftsOrderList = rows;
    reloadData();
}

void SavedOrdersList::reloadData()
{
    if (m_table)
        m_table->reloadData();
}

std::optional<int> SavedOrdersList::indexOfRow(const SavedOrderRow &row) const
{
    return indexOfSavedRow(draftsOrderList, row);
}

// Looks the row up afresh rather than taking an index, which may have shifted meanwhile. Without a
// match the list stays as it is. The table is not reloaded here: the caller does that with
// reloadData, which also renews the button tags.
void SavedOrdersList::removeRow(const SavedOrderRow &row)
{
    if (const std::optional<int> index = indexOfRow(row))
        draftsOrderList.removeAt(*index);
}

// --- texts ---------------------------------------------------------------------------

QString SavedOrdersList::statusText(OrderSyncState state)
{
    // There is no default case, so a compiler can warn when a new state is added without a text; a
    // value outside the four gives an empty string.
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

QColor SavedOrdersList::statusColor(OrderSyncState state)
{
    switch (state) {
    case OrderSyncState::savedLocally:
        return OrdersLook::waitingColor();
    case OrderSyncState::pendingToSend:
        return OrdersLook::alertColor();
    // Both states the server knows leave the switch for the done colour, as would a value not
    // listed here.
    case OrderSyncState::synced:
    case OrderSyncState::cloud:
        break;
    }
    return OrdersLook::doneColor();
}

QString SavedOrdersList::statusImageName(OrderSyncState state)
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

QString SavedOrdersList::fileNameTitle(const QString &filename)
{
    if (filename.isEmpty())
        return unnamedFile;
    // Cuts at the first dot, not the last: "pedido.v2.json" becomes "pedido". A name without a dot
    // is kept whole.
    const qsizetype dot = filename.indexOf(QLatin1Char('.'));
    return dot < 0 ? filename : filename.left(dot);
}

QString SavedOrdersList::brochureTypeName(BrochureType type)
{
    const AppSingleton &session = AppSingleton::shared();
    // Either pointer may be null, and the row then simply shows no type name.
    if (!session.applicationInformation || !session.applicationInformation->brochures)
        return {};
    for (const Brochures::Type &entry : session.applicationInformation->brochures->types) {
        if (entry.id == type)
            return entry.name;
    }
    return {};
}

// --- table ---------------------------------------------------------------------------

int SavedOrdersList::numberOfRowsInSection(TableView *, int)
{
    // An empty list still counts as one row, which cellForRowAt fills with the empty-state cell.
    return draftsOrderList.isEmpty() ? 1 : int(draftsOrderList.size());
}

TableViewCell *SavedOrdersList::cellForRowAt(TableView *table, const IndexPath &indexPath)
{
    // The range check comes before at(), which requires a valid index; a row past the end gets the
    // empty-state cell.
    if (draftsOrderList.isEmpty() || indexPath.row >= draftsOrderList.size())
        return table->dequeueReusableCell(DraftEmptyCell::reuseIdentifier(), indexPath);
    TableViewCell *dequeued = table->dequeueReusableCell(SavedOrdersCell::reuseIdentifier(), indexPath);
    if (auto *cell = qobject_cast<SavedOrdersCell *>(dequeued))
        configureSavedRow(cell, draftsOrderList.at(indexPath.row), indexPath.row);
    return dequeued;
}

void SavedOrdersList::configureSavedRow(SavedOrdersCell *cell, const SavedOrderRow &row, int index)
{
    // Tagged before the unreadable branch returns, because that row's delete button must report
    // its index too.
    ViewTags::setTag(cell->deleteButton, index);
    ViewTags::setTag(cell->sendButton, index);
    ViewTags::setTag(cell->editButton, index);
    cell->dateLabel->setText(OrdersLook::dayText(row.date));
    cell->fileNameLabel->setText(fileNameTitle(row.filename));
    // Cells are reused, so this branch sets or blanks each label, the icon and both optional
    // buttons; anything skipped would still show the previous order.
    if (row.unreadable) {
        // Nothing of the order is known but its file: it can only be deleted.
        cell->pointOfSaleLabel->setText(unreadableText);
        cell->numberLabel->setText(QString());
        cell->typeLabel->setText(row.isTextile() ? textileTypeName : QString());
        cell->statusLabel->setText(unreadableStatusText);
        OrdersLook::setTextColor(cell->statusLabel, OrdersLook::alertColor());
        OrdersLook::setImage(cell->stateIcon, QString(), 24);
        cell->sendButton->setVisible(false);
        cell->editButton->setVisible(false);
        return;
    }
    // The server's copy is preferred only in these two states. A row saved locally or pending
    // shows the local order even if a server copy is present, and a synced row without a server
    // copy falls back to the local one.
    const bool serverSide = row.syncState == OrderSyncState::synced || row.syncState == OrderSyncState::cloud;
    // Unset means unknown and leaves the number blank, whereas a plain 0 would be printed as "0".
    std::optional<qint64> number;
    QString typeName;
    std::optional<QString> pointOfSale;
    if (row.isBrochure()) {
        if (serverSide && row.brochureServerOrder) {
            number = row.brochureServerOrder->id;
            typeName = brochureTypeName(row.brochureServerOrder->typeId);
            pointOfSale = OrdersLook::trimmedJoin(row.brochureServerOrder->clientCode, row.brochureServerOrder->pdv);
        } else if (row.brochureOrder) {
            number = row.brochureOrder->orderIdentifier;
            typeName = brochureTypeName(row.brochureOrder->menu.orderType);
            const Customer &customer = row.brochureOrder->menu.customer;
            pointOfSale = OrdersLook::trimmedJoin(customer.orvo, customer.name);
        } else if (const auto type = row.sectionIdentifier.brochureType()) {
            // With neither order present the type can still come from the section; number and
            // point of sale stay unset, so the cell shows a blank and "(Sin especificar)".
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
    // Exactly one of the two buttons shows: send while pending, edit otherwise. Both are set each
    // time because a reused cell may have had both hidden by an unreadable row.
    const bool pending = row.syncState == OrderSyncState::pendingToSend;
    cell->sendButton->setVisible(pending);
    cell->editButton->setVisible(!pending);
}

void SavedOrdersList::configureSavedOrderCell(SavedOrdersCell *cell, OrderSyncState syncState,
                                              const std::optional<qint64> &number, const QString &typeName,
                                              const std::optional<QString> &pointOfSale)
{
    // An unset and an empty point of sale both get the placeholder, so the brochure and textile
    // branches need not check for it.
    cell->pointOfSaleLabel->setText(pointOfSale && !pointOfSale->isEmpty() ? *pointOfSale : unspecifiedPointOfSale);
    cell->numberLabel->setText(number ? QString::number(*number) : QString());
    cell->typeLabel->setText(typeName);
    cell->statusLabel->setText(statusText(syncState));
    OrdersLook::setTextColor(cell->statusLabel, statusColor(syncState));
    OrdersLook::setImage(cell->stateIcon, statusImageName(syncState), 24);
}
