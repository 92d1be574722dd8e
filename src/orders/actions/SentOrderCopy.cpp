/*
 * Turns an order held by the server into a new draft file on the device. copyOrder fetches the
 * server's copy and asks for a name; saveCopy checks that name and either writes the file or asks
 * before replacing one, which overwriteCopy then does. Both writers end in addCopiedRow, which
 * puts the row in the saved list. Answers and alert buttons come back later, so the callbacks that
 * use the object hold a QPointer and give up once it is gone. The veil goes up before the fetch
 * and before a write, and each way out has to lower it again.
 */
#include "orders/actions/SentOrderCopy.h"

#include "app/home/HomeShell.h"
#include "app/kit/EditFilters.h"
#include "app/shared/RequestErrors.h"
#include "session/NetworkManager.h"
#include "model/orders/RetrieveBrochureOrderListResponse.h"
#include "orders/actions/BrochureOrderLink.h"
#include "orders/list/SavedOrdersList.h"
#include "orders/list/SentOrdersList.h"
#include "platform/foundation/DispatchGroup.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "storage/DraftSyncRecords.h"
#include "storage/StoredOrderTypes.h"

#include <QMetaObject>

namespace {
const QString copyTitle = QStringLiteral("Copiar pedido.");

// Expects the bare name: "pedido" becomes "pedido", a dot and the extension. A name that already
// carried the extension would get it twice.
QString withExtension(const QString &name)
{
    return name + QLatin1Char('.') + QLatin1String(OrderDiskManager::fileExtension);
}
}

SentOrderCopy::SentOrderCopy(const OrdersScreenViews &views, const SentOrdersList &sent, SavedOrdersList &saved,
                             QObject *parent)
    : QObject(parent), dispatchGroup(std::make_shared<DispatchGroup>()), m_views(views), m_sent(sent), m_saved(saved)
{
}

// Checks the connection first, so offline the person gets the alert even for a row that could not
// be copied. A bad index or a missing brochure section ends the call silently, before the veil is
// up.
void SentOrderCopy::copyOrder(int rowIndex)
{
    if (!NetworkManager::isConnectedToNetwork()) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), m_views.screen, QStringLiteral("Error"),
                                   NetworkMessages::noConnectionText);
        return;
    }
    const auto &sent = m_sent.sentBrochureOrders;
    // Only the brochure section can make an editable order of the server's copy.
    if (!sent || rowIndex < 0 || rowIndex >= sent->size() || !BrochureOrderLink::current().installed())
        return;
    // Copied out of the row because the answer comes later, when the list may hold other rows.
    // From here on the order is known by its number and not by its place.
    const qint64 identifier = sent->at(rowIndex).id;
    m_views.showVeil(true);
    QPointer<SentOrderCopy> self(this);
    NetworkManager::shared().fetchBrochureOrder(
        identifier,
        [self, identifier](const RetrieveBrochureOrderListResponse &answer) {
            if (!self)
                return;
            // Lowered before the name is asked for, since the person may cancel and no callback is
            // given for that. saveCopy raises it again when it writes.
            self->m_views.showVeil(false);
            SaveBrochuresOrder copy = BrochureOrderLink::current().editableCopy(answer, identifier);
            copy.syncState = OrderSyncState::savedLocally;
            // The date of the sent order, not of the copying. It is carried through to the new row
            // in the list.
            const QDateTime date = answer.orderInformation.date;
            QPointer<SentOrderCopy> copier = self;
            Alerts::showTextInputAlert(
                AlertPresenter::shared(), self->m_views.screen, QStringLiteral("Guardar como"),
                QStringLiteral("Nombre:"), QStringLiteral("Guardar"),
                [copier, copy, date](const QString &name) {
                    if (copier)
                        copier->saveCopy(copy, name, date);
                },
                QStringLiteral("Cancelar"), {},
                // The name becomes a file name: the same rule as every other order name.
                [alphanumeric = EditFilters::alphanumericCheck()](const QString &text) {
                    // The limit counts UTF-8 bytes, not letters: "año" has three letters but takes
                    // four bytes.
                    return alphanumeric(text) && text.toUtf8().size() <= OrderDiskManager::maximumNameLength;
                });
        },
        [self](const NetworkError &error, const std::optional<QStringList> &messages) {
            if (!self)
                return;
            self->m_views.showVeil(false);
            Alerts::showRequestErrorAlert(AlertPresenter::shared(), self->m_views.screen, self->m_views.veloView,
                                          requestErrorInfo(error), messages, true,
                                          QStringLiteral("El pedido no se puede replicar"));
        });
}

// Takes the order by value because it is changed below, while the name alert keeps its own copy.
// The name comes without extension, which is how orderExists and saveOrder are called;
// overwriteCopy and the list row use the complete file name.
void SentOrderCopy::saveCopy(SaveBrochuresOrder copy, const QString &name, const QDateTime &date)
{
    // The field stops at the limit; a name that reaches here longer all the same is
    // refused before anything is written.
    if (name.toUtf8().size() > OrderDiskManager::maximumNameLength) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), m_views.screen, copyTitle,
                                   QStringLiteral("El nombre no puede tener más de %1 caracteres.")
                                       .arg(OrderDiskManager::maximumNameLength));
        return;
    }
    copy.filename = name;
    // Must come before the reset below, or the origin would be lost. A copy of order 512 ends with
    // source 512 and no order number of its own, so it counts as a new order.
    copy.sourceIdentifier = copy.orderIdentifier;
    copy.orderIdentifier.reset();
    copy.save = OrderRequestType::saveCloud;

    const OrderDiskManager &disk = OrderDiskManager::shared();
    // A name already in use writes nothing yet. "Sí" continues in overwriteCopy with the order as
    // prepared above; after "No" the old draft is untouched, and the veil is not up at this point.
    if (disk.orderExists<SaveBrochuresOrder>(name, OrderDiskManager::DirectoryName::draft)) {
        QPointer<SentOrderCopy> self(this);
        Alerts::showAlertWithOtherButton(AlertPresenter::shared(), m_views.screen, QStringLiteral("Atención"),
                                         QStringLiteral("Ya existe un archivo con ese nombre. ¿desea sobrescribirlo?"),
                                         QStringLiteral("No"), QStringLiteral("Sí"), [self, copy, name, date] {
                                             if (self)
                                                 self->overwriteCopy(copy, name, date);
                                         });
        return;
    }
    m_views.showVeil(true);
    // Keeps the group busy while the file is written, so that the block registered below cannot
    // run before leave().
    dispatchGroup->enter();
    const bool written = disk.saveOrder(name, copy, OrderDiskManager::DirectoryName::draft);
    if (written) {
        // The new row joins the list once the alert below is up, from the main queue.
        QPointer<SentOrderCopy> self(this);
        // Runs when the group empties. The group is a public member: if other code has entered it
        // too, the new row waits until that code has left as well.
        dispatchGroup->notify([self, copy, name, date] {
            if (!self)
                return;
            QMetaObject::invokeMethod(
                self.data(),
                [self, copy, name, date] {
                    if (self)
                        self->addCopiedRow(copy, name, date, false);
                },
                Qt::QueuedConnection);
        });
    }
    // Outside the condition on purpose: the enter() above needs its leave() after a failed write
    // too, or later notify blocks would wait for ever.
    dispatchGroup->leave();
    if (written) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), m_views.screen, copyTitle,
                                   QStringLiteral("Su pedido ha sido copiado en local."));
    } else {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), m_views.screen, copyTitle,
                                   OrderDiskManager::failedSaveText(QStringLiteral("No se ha podido copiar el pedido en local.")));
        // Only the failed path lowers the veil here. After a successful write addCopiedRow does
        // it, once the row is in the list.
        m_views.showVeil(false);
    }
}

// Reached only after the person agreed to replace the draft. Unlike a first save it calls
// addCopiedRow directly and shows no alert on success.
void SentOrderCopy::overwriteCopy(const SaveBrochuresOrder &copy, const QString &name, const QDateTime &date)
{
    m_views.showVeil(true);
    const QString fileName = withExtension(name);
    // The result decides what follows: the sync records are dropped only after the new file is in
    // place, because a failed write leaves the old draft, which still needs them.
    const bool rewritten =
        OrderDiskManager::shared().overwriteOrder(copy, fileName, OrderDiskManager::DirectoryName::draft);
    if (!rewritten) {
        // The old draft stays as it was, and so does its row.
        Alerts::showOneButtonAlert(AlertPresenter::shared(), m_views.screen, copyTitle,
                                   OrderDiskManager::failedSaveText(
                                       QStringLiteral("No se ha podido sobrescribir el pedido en local.")));
        m_views.showVeil(false);
        return;
    }
    // What the sync kept about the old draft (a number the server gave it) must not
    // land on the copy.
    DraftSyncRecords().forget(fileName);
    addCopiedRow(copy, name, date, true);
}

void SentOrderCopy::addCopiedRow(const SaveBrochuresOrder &copy, const QString &name, const QDateTime &date,
                                 bool replace)
{
    // A new file: the next answer reads the files anew.
    emit filesChanged();
    // The complete file name, as every listed row has it, so that editing, sending and
    // deleting the new row find its file.
    const SavedOrderRow row = brochureFileRow(copy, withExtension(name), OrderDiskManager::DirectoryName::draft, date);
    // Only an overwrite looks for an existing row. If the old draft stood at index 2, the copy
    // takes index 2 and the order of the list is kept; if it is not listed, the copy is appended
    // like a new one.
    const std::optional<int> listed = replace ? m_saved.indexOfRow(row) : std::nullopt;
    if (listed)
        m_saved.draftsOrderList[*listed] = row;
    else
        m_saved.draftsOrderList.append(row);
    // The table is reloaded after the list has changed and before the veil goes, so the person
    // sees the list with the new row already in it.
    m_saved.reloadData();
    m_views.showVeil(false);
}
