/*
 * Carries a deletion from the question to the removed row. The confirmed row is looked up again in
 * the list, SavedOrderRoads picks what has to go, and a draft on the server goes before the file
 * on the device. Both ways end in finishDeletion, which takes the row out or says that the order
 * stayed, except after a server error answer, which ends with its own alert. Callbacks hold a copy
 * of the row and a weak pointer to this object, as the list may change and the object may go
 * before an answer comes.
 */
#include "orders/actions/SavedOrderDeletion.h"

#include "app/home/HomeShell.h"
#include "app/shared/RequestErrors.h"
#include "session/NetworkManager.h"
#include "orders/actions/SavedOrderRoads.h"
#include "orders/list/SavedOrdersList.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "storage/StoredOrderTypes.h"

SavedOrderDeletion::SavedOrderDeletion(const OrdersScreenViews &views, SavedOrdersList &saved, QObject *parent)
    : QObject(parent), m_views(views), m_saved(saved)
{
}

QString SavedOrderDeletion::notDeletedMessage(OrderSyncState state)
{
    return QStringLiteral("No se ha podido borrar el pedido ") + SavedOrdersList::statusText(state) + QLatin1Char('.');
}

void SavedOrderDeletion::confirmDeleteOrder(int rowIndex)
{
    if (rowIndex < 0 || rowIndex >= m_saved.draftsOrderList.size())
        return;
    // A copy, since the alert outlives this call and a rebuilt list would leave an index or a
    // reference pointing at another order.
    const SavedOrderRow row = m_saved.draftsOrderList.at(rowIndex);
    QPointer<SavedOrderDeletion> self(this);
    AlertPresenter::shared().showAlert(m_views.screen, QStringLiteral("Atención"),
                                       QStringLiteral("¿Desea eliminar el pedido en borrador?"),
                                       QStringLiteral("Cancelar"), QStringLiteral("Borrar"), {},
                                       [self, row](const AlertTap &tap) {
                                           // "Borrar" is the destructive button; another tap
                                           // leaves the order as it is.
                                           if (self && tap.buttonIndex == AlertPresenter::destructiveButtonIndex)
                                               self->deleteConfirmedOrder(row);
                                       });
}

void SavedOrderDeletion::deleteConfirmedOrder(const SavedOrderRow &asked)
{
    // Found again: the list may have been rebuilt while the question was open.
    const std::optional<int> index = m_saved.indexOfRow(asked);
    // An order that left the list while the question was open is not deleted.
    if (!index)
        return;
    // The row as the list has it now decides the road, not the copy the question was asked about.
    const SavedOrderRow row = m_saved.draftsOrderList.at(*index);
    const SavedOrderRoads::Deletion deletion = SavedOrderRoads::deletion(row);
    using Road = SavedOrderRoads::Deletion::Road;
    // Ends without an alert: the row offers nothing that could be deleted.
    if (deletion.road == Road::none)
        return;
    if (deletion.road == Road::localFile) {
        deleteLocalFile(row);
        return;
    }
    // For a synchronised order the file goes only after the server has confirmed, so a failed
    // request leaves the file in place.
    const bool thenLocalFile = deletion.road == Road::cloudDraftThenLocalFile;
    QPointer<SavedOrderDeletion> self(this);
    // The section can be dereferenced here: deletion() returns the two cloud roads only with a
    // section set.
    deleteCloudDraft(
        deletion.identifier, *deletion.section,
        [self, row, thenLocalFile] {
            if (!self)
                return;
            if (thenLocalFile)
                self->deleteLocalFile(row);
            else
                self->finishDeletion(true, row);
        },
        [self, row] {
            // Choosing to work locally deletes nothing, not even the file of a synchronised order:
            // it only leads to the message that the order was not deleted.
            if (self)
                self->finishDeletion(false, row);
        });
}

// Needs row.state, which names the folder of the file; deletion() gives a road with a file step
// only when it is set. A row that is not a brochure is taken for a textile one, as deletion() has
// already turned down rows that are neither.
void SavedOrderDeletion::deleteLocalFile(const SavedOrderRow &row)
{
    const OrderDiskManager &disk = OrderDiskManager::shared();
    const bool removed = row.isBrochure() ? disk.deleteOrder<SaveBrochuresOrder>(row.filename, *row.state)
                                          : disk.deleteOrder<SaveTextileOrder>(row.filename, *row.state);
    // The signal goes out before the row is looked for, so a listener may already have rebuilt the
    // list; finishDeletion copes with a row that is no longer there.
    if (removed)
        emit filesChanged();
    finishDeletion(removed, row);
}

void SavedOrderDeletion::deleteCloudDraft(qint64 identifier, const SectionIdentifier &section,
                                          std::function<void()> onDeleted, std::function<void()> onWorkLocally)
{
    if (!NetworkManager::isConnectedToNetwork()) {
        // A retry may find the connection gone with the veil of the earlier attempt up.
        m_views.showVeil(false);
        // This alert has a single button, so closing it counts as working locally.
        Alerts::showOneButtonAlert(AlertPresenter::shared(), m_views.screen, QStringLiteral("Error"),
                                   NetworkMessages::noConnectionText, Alerts::acceptTitle, onWorkLocally);
        return;
    }
    m_views.showVeil(true);
    NetworkManager &client = NetworkManager::shared();
    // The draft's kind travels next to its id, in the numbering of draftApplicationTypeId.
    const QVariantMap body{{QStringLiteral("id"), identifier},
                           {QStringLiteral("application_type_id"), SavedOrderRoads::draftApplicationTypeId(section)}};
    QPointer<SavedOrderDeletion> self(this);
    // The server confirms a deletion with its message: any other 200 (an empty object, a
    // page of a proxy) deleted nothing known, and the local file of a synchronised draft
    // must then stay.
    client.request<MessageResponse>(
        client.endpoints().address(QStringLiteral("deleteOrder")), http::Method::delete_, http::ParameterEncoding::json,
        body,
        [self, onDeleted](const MessageResponse &) {
            if (!self)
                return;
            self->m_views.showVeil(false);
            // The row goes once this alert has closed, so that a second alert (the file
            // of a synchronised draft that cannot be removed) never hides behind it.
            Alerts::showOneButtonAlert(AlertPresenter::shared(), self->m_views.screen, QStringLiteral("Éxito"),
                                       QStringLiteral("El borrador se ha eliminado en cloud."), Alerts::acceptTitle,
                                       onDeleted);
        },
        [self, identifier, section, onDeleted, onWorkLocally](const NetworkError &error,
                                                              const std::optional<QStringList> &messages) {
            if (!self)
                return;
            const RequestErrorInfo info = requestErrorInfo(error);
            // On this branch neither continuation runs: the row and the local file stay, and the
            // veil has to come down here.
            if (Alerts::isServerResponseError(info)) {
                self->m_views.showVeil(false);
                Alerts::showRequestErrorAlert(AlertPresenter::shared(), self->m_views.screen, self->m_views.veloView,
                                              info, messages, false, QStringLiteral("Incidencia"));
                return;
            }
            // The alert may be answered after this object has gone, so its actions get a weak
            // pointer of their own.
            QPointer<SavedOrderDeletion> deletion = self;
            Alert alert;
            alert.title = QStringLiteral("Error");
            // Several messages come one per line; without messages the alert has only its title
            // and buttons.
            alert.message = messages.value_or(QStringList()).join(QLatin1Char('\n'));
            // The veil is still up behind this alert. Working locally lowers it, while a retry
            // leaves it to the next attempt, which starts over with the same arguments.
            alert.actions.append(AlertAction{OrdersScreenViews::workLocallyTitle, AlertActionStyle::Default,
                                             [deletion, onWorkLocally](const AlertResponse &) {
                                                 if (!deletion)
                                                     return;
                                                 deletion->m_views.showVeil(false);
                                                 onWorkLocally();
                                             }});
            alert.actions.append(AlertAction{OrdersScreenViews::tryAgainTitle, AlertActionStyle::Default,
                                             [deletion, identifier, section, onDeleted,
                                              onWorkLocally](const AlertResponse &) {
                                                 if (deletion)
                                                     deletion->deleteCloudDraft(identifier, section, onDeleted,
                                                                                onWorkLocally);
                                             }});
            AlertPresenter::shared().present(self->m_views.screen, alert);
        });
}

// Takes the outcome of the whole deletion: on failure the row stays listed, and on success it
// leaves the list before the table is reloaded.
void SavedOrderDeletion::finishDeletion(bool succeeded, const SavedOrderRow &row)
{
    if (!succeeded) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), m_views.screen, QStringLiteral("Error"),
                                   notDeletedMessage(row.syncState));
        return;
    }
    // Removed where the list has it now; a list rebuilt meanwhile may not list it at all.
    if (m_saved.indexOfRow(row)) {
        m_saved.removeRow(row);
        m_saved.reloadData();
    }
}
