// Deleting a saved order: its file on the device, its draft on the server, or both.
#include "orders/list/AllOrdersManagementViewController.h"

#include "app/home/HomeShell.h"
#include "core/NetworkManager.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/ViewTags.h"
#include "storage/StoredOrderTypes.h"

// Deletes a listed order after the user confirms, by a path that depends on the row's sync state.
// A row saved locally or pending to send loses only its file, a cloud row only its server draft,
// and a synced row its server draft first and then its file. The question, the request and the
// alerts all answer later, so each step carries its own copy of the row and reaches the screen
// through a guarded pointer. Every outcome that has a result to report ends in finishDeletion,
// which alone takes the row out of the list.
qint64 AllOrdersManagementViewController::draftApplicationTypeId(const SectionIdentifier &section)
{
    // An application type, when the section has one, is sent as its raw value and the table below
    // is not consulted.
    if (const std::optional<ApplicationType> type = section.applicationType())
        return rawValue(*type);
    const std::optional<BrochureType> kind = section.brochureType();
    // Zero stands for a section with neither an application type nor a brochure kind.
    if (!kind)
        return 0;
    // The server numbers the drafts' kinds by section, not by brochure kind: the glass
    // case keeps its brochure number and a pennant counts as a beer menu.
    switch (*kind) {
    case BrochureType::beer:
        return 1;
    case BrochureType::beverage:
        return 2;
    case BrochureType::menu:
        return 3;
    case BrochureType::flyer:
        return 4;
    case BrochureType::chalkboard:
        return 5;
    case BrochureType::video:
        return 11;
    case BrochureType::mantel:
        return 13;
    case BrochureType::encarte:
        return 23;
    case BrochureType::vitrina:
        return 15;
    case BrochureType::wineA4:
        return 19;
    case BrochureType::wineOrder:
        return 24;
    case BrochureType::digital:
        return 100;
    case BrochureType::pennant:
        return 1;
    }
    // Reached only by a kind that none of the cases names; it gets the same 0 as a section without
    // a kind.
    return 0;
}

// Builds the failure sentence from the row's state, so the same text serves a file that could not
// be removed and a server draft that was kept.
QString AllOrdersManagementViewController::notDeletedMessage(OrderSyncState state)
{
    return QStringLiteral("No se ha podido borrar el pedido ") + statusText(state) + QLatin1Char('.');
}

void AllOrdersManagementViewController::deleteOrder(QObject *sender)
{
    confirmDeleteOrder(sender);
}

void AllOrdersManagementViewController::confirmDeleteOrder(QObject *sender)
{
    auto *button = qobject_cast<QWidget *>(sender);
    // The button's tag is the row's position in draftsOrderList. A sender that is not a widget
    // yields -1, which the range check turns away together with a tag left over from a longer
    // list.
    const int index = button ? ViewTags::tag(button) : -1;
    if (index < 0 || index >= draftsOrderList.size())
        return;
    // Copied rather than referenced: the alert answers later, when the list may hold other rows or
    // none.
    const SavedOrderRow row = draftsOrderList.at(index);
    QPointer<AllOrdersManagementViewController> self(this);
    AlertPresenter::shared().showAlert(this, QStringLiteral("Atención"),
                                       QStringLiteral("¿Desea eliminar el pedido en borrador?"),
                                       QStringLiteral("Cancelar"), QStringLiteral("Borrar"), {},
                                       [self, row](const AlertTap &tap) {
                                           // Only the "Borrar" button goes on; any other way of
                                           // closing the question leaves the order untouched.
                                           if (self && tap.buttonIndex == AlertPresenter::destructiveButtonIndex)
                                               self->deleteConfirmedOrder(row);
                                       });
}

void AllOrdersManagementViewController::deleteConfirmedOrder(const SavedOrderRow &asked)
{
    // Found again: the list may have been rebuilt while the question was open.
    const std::optional<int> index = indexOfRow(asked);
    if (!index)
        return;
    // The row is read again from the list instead of using the one asked about, so the branches
    // below follow its present sync state.
    const SavedOrderRow row = draftsOrderList.at(*index);
    if (!row.isBrochure() && !row.isTextile())
        return;
    // These two states are settled on the device alone, with no request to the server. The row
    // must name its directory and hold an order, otherwise nothing happens.
    if (row.syncState == OrderSyncState::savedLocally || row.syncState == OrderSyncState::pendingToSend) {
        if (row.state && row.holdsLocalOrder())
            deleteLocalFile(row);
        return;
    }
    // Both stay empty when the row carries no server order of its kind, and the check below then
    // ends the deletion before any request.
    std::optional<qint64> identifier;
    std::optional<SectionIdentifier> section;
    if (row.isBrochure() && row.brochureServerOrder) {
        identifier = row.brochureServerOrder->id;
        section = SectionIdentifier::Brochure(row.brochureServerOrder->typeId);
    } else if (row.isTextile() && row.textileServerOrder) {
        identifier = row.textileServerOrder->id;
        section = SectionIdentifier::Textile(row.textileServerOrder->applicationType);
    }
    // A synced row without a directory is refused here, before the request: deleteLocalFile needs
    // that directory once the server's draft is gone.
    if (!identifier || !section || (row.syncState == OrderSyncState::synced && !row.state))
        return;
    QPointer<AllOrdersManagementViewController> self(this);
    deleteCloudDraft(
        *identifier, *section,
        [self, row] {
            if (!self)
                return;
            // The second half of a synced deletion. A cloud row has no file to remove, so it goes
            // straight to the list.
            if (row.syncState == OrderSyncState::synced)
                self->deleteLocalFile(row);
            else
                self->finishDeletion(true, row);
        },
        [self, row] {
            if (self)
                self->finishDeletion(false, row);
        });
}

// Dereferences row.state without a check, so a caller must have made sure it is set; both paths in
// deleteConfirmedOrder do so beforehand.
void AllOrdersManagementViewController::deleteLocalFile(const SavedOrderRow &row)
{
    const OrderDiskManager &disk = OrderDiskManager::shared();
    // The stored type is chosen from the row's kind, so whatever is not a brochure is deleted as a
    // textile order; callers let only those two kinds through.
    const bool removed = row.isBrochure() ? disk.deleteOrder<SaveBrochuresOrder>(row.filename, *row.state)
                                          : disk.deleteOrder<SaveTextileOrder>(row.filename, *row.state);
    // The remembered local orders are dropped only when the file really went, so that the next
    // reading of the files does not list it again.
    if (removed)
        forgetLocalOrders();
    finishDeletion(removed, row);
}

// Exactly one of the callbacks runs when the deletion is confirmed or the user gives up on it; a
// server response error runs neither. The "try again" button calls this method anew with the same
// arguments.
void AllOrdersManagementViewController::deleteCloudDraft(qint64 identifier, const SectionIdentifier &section,
                                                         std::function<void()> onDeleted,
                                                         std::function<void()> onWorkLocally)
{
    if (!HomeShell::isConnectedToNetwork()) {
        // A retry may find the connection gone with the veil of the earlier attempt up.
        setVeilHidden(true);
        // Without a connection there is no choice to offer: giving up is the action of this alert,
        // and for a deletion it leads to the message that the order was not deleted.
        showSimpleAlert(QStringLiteral("Error"), QStringLiteral("No hay conexión a internet."), onWorkLocally);
        return;
    }
    setVeilHidden(false);
    NetworkManager &client = NetworkManager::shared();
    // A pennant draft with number 42, for example, travels as id 42 and application_type_id 1.
    const QVariantMap body{{QStringLiteral("id"), identifier},
                           {QStringLiteral("application_type_id"), draftApplicationTypeId(section)}};
    QPointer<AllOrdersManagementViewController> self(this);
    // The server confirms a deletion with its message: any other 200 (an empty object, a
    // page of a proxy) deleted nothing known, and the local file of a synchronised draft
    // must then stay.
    client.request<MessageResponse>(
        client.endpoints().address(QStringLiteral("deleteOrder")), http::Method::delete_, http::ParameterEncoding::json,
        body,
        [self, onDeleted](const MessageResponse &) {
            if (!self)
                return;
            self->setVeilHidden(true);
            // The row goes once this alert has closed, so that a second alert (the file
            // of a synchronised draft that cannot be removed) never hides behind it.
            self->showSimpleAlert(QStringLiteral("Éxito"), QStringLiteral("El borrador se ha eliminado en cloud."),
                                  onDeleted);
        },
        [self, identifier, section, onDeleted, onWorkLocally](const NetworkError &error,
                                                              const std::optional<QStringList> &messages) {
            if (!self)
                return;
            const RequestErrorInfo info = HomeShell::requestErrorInfo(error);
            // The server answered and refused, so neither retrying nor working locally is offered:
            // the alert shows its messages, and the row and its file stay as they are.
            if (Alerts::isServerResponseError(info)) {
                self->setVeilHidden(true);
                Alerts::showRequestErrorAlert(AlertPresenter::shared(), self, self->veloView, info, messages, false,
                                              QStringLiteral("Incidencia"));
                return;
            }
            // For the other errors the veil stays up behind the question; each button deals with
            // it, by lowering it or by starting a new attempt.
            QPointer<AllOrdersManagementViewController> screen = self;
            Alert alert;
            alert.title = QStringLiteral("Error");
            alert.message = messages.value_or(QStringList()).join(QLatin1Char('\n'));
            alert.actions.append(AlertAction{workLocallyTitle, AlertActionStyle::Default,
                                             [screen, onWorkLocally](const AlertResponse &) {
                                                 if (!screen)
                                                     return;
                                                 // Lowered before the callback, which may put up an
                                                 // alert of its own.
                                                 screen->setVeilHidden(true);
                                                 onWorkLocally();
                                             }});
            alert.actions.append(AlertAction{tryAgainTitle, AlertActionStyle::Default,
                                             [screen, identifier, section, onDeleted,
                                              onWorkLocally](const AlertResponse &) {
                                                 if (screen)
                                                     screen->deleteCloudDraft(identifier, section, onDeleted,
                                                                              onWorkLocally);
                                             }});
            AlertPresenter::shared().present(self, alert);
        });
}

void AllOrdersManagementViewController::finishDeletion(bool succeeded, const SavedOrderRow &row)
{
    // The row stays listed, because what it stands for still exists at least in part.
    if (!succeeded) {
        showSimpleAlert(QStringLiteral("Error"), notDeletedMessage(row.syncState));
        return;
    }
    // Removed where the list has it now; a list rebuilt meanwhile may not list it at all.
    if (const std::optional<int> index = indexOfRow(row)) {
        // The index is used at once, with nothing in between that could reorder the list.
        draftsOrderList.removeAt(*index);
        if (savedOrdersTable)
            savedOrdersTable->reloadData();
    }
}
