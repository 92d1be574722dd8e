// Copying a sent brochure order into a new draft on the device under a name the user types.
#include "orders/list/AllOrdersManagementViewController.h"

#include "app/home/HomeShell.h"
#include "app/shared/EditFilters.h"
#include "brochure/editing/EditableServerOrder.h"
#include "core/NetworkManager.h"
#include "model/brochure/RetrieveBrochureOrderListResponse.h"
#include "platform/foundation/DispatchGroup.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/ViewTags.h"
#include "storage/DraftSyncRecords.h"
#include "storage/StoredOrderTypes.h"

#include <QMetaObject>

namespace {
const QString copyTitle = QStringLiteral("Copiar pedido.");

QString withExtension(const QString &name)
{
    return name + QLatin1Char('.') + QLatin1String(OrderDiskManager::fileExtension);
}
}

void AllOrdersManagementViewController::copyOrder(QObject *sender)
{
    if (!HomeShell::isConnectedToNetwork()) {
        showSimpleAlert(QStringLiteral("Error"), QStringLiteral("No hay conexión a internet."));
        return;
    }
    auto *button = qobject_cast<QWidget *>(sender);
    const int index = button ? ViewTags::tag(button) : -1;
    if (!sentBrochureOrders || index < 0 || index >= sentBrochureOrders->size())
        return;
    const qint64 identifier = sentBrochureOrders->at(index).id;
    setVeilHidden(false);
    QPointer<AllOrdersManagementViewController> self(this);
    NetworkManager::shared().fetchBrochureOrder(
        identifier,
        [self, identifier](const RetrieveBrochureOrderListResponse &answer) {
            if (!self)
                return;
            self->setVeilHidden(true);
            SaveBrochuresOrder copy = makeEditableOrderFromServerOrder(answer, identifier);
            copy.syncState = OrderSyncState::savedLocally;
            const QDateTime date = answer.orderInformation.date;
            QPointer<AllOrdersManagementViewController> screen = self;
            Alerts::showTextInputAlert(
                AlertPresenter::shared(), self, QStringLiteral("Guardar como"), QStringLiteral("Nombre:"),
                QStringLiteral("Guardar"),
                [screen, copy, date](const QString &name) {
                    if (screen)
                        screen->saveCopy(copy, name, date);
                },
                QStringLiteral("Cancelar"), {},
                // The name becomes a file name: the same rule as every other order name.
                [alphanumeric = EditFilters::alphanumericCheck()](const QString &text) {
                    return alphanumeric(text) && text.toUtf8().size() <= OrderDiskManager::maximumNameLength;
                });
        },
        [self](const NetworkError &error, const std::optional<QStringList> &messages) {
            if (!self)
                return;
            self->setVeilHidden(true);
            Alerts::showRequestErrorAlert(AlertPresenter::shared(), self, self->veloView,
                                          HomeShell::requestErrorInfo(error), messages, true,
                                          QStringLiteral("El pedido no se puede replicar"));
        });
}

void AllOrdersManagementViewController::saveCopy(SaveBrochuresOrder copy, const QString &name, const QDateTime &date)
{
    // The field stops at the limit; a name that reaches here longer all the same is
    // refused before anything is written.
    if (name.toUtf8().size() > OrderDiskManager::maximumNameLength) {
        showSimpleAlert(copyTitle, QStringLiteral("El nombre no puede tener más de %1 caracteres.")
                                       .arg(OrderDiskManager::maximumNameLength));
        return;
    }
    copy.filename = name;
    copy.sourceIdentifier = copy.orderIdentifier;
    copy.orderIdentifier.reset();
    copy.save = OrderRequestType::saveCloud;

    const OrderDiskManager &disk = OrderDiskManager::shared();
    if (disk.orderExists<SaveBrochuresOrder>(name, OrderDiskManager::DirectoryName::draft)) {
        QPointer<AllOrdersManagementViewController> self(this);
        Alerts::showAlertWithOtherButton(AlertPresenter::shared(), this, QStringLiteral("Atención"),
                                         QStringLiteral("Ya existe un archivo con ese nombre. ¿desea sobrescribirlo?"),
                                         QStringLiteral("No"), QStringLiteral("Sí"), [self, copy, name, date] {
                                             if (self)
                                                 self->overwriteCopy(copy, name, date);
                                         });
        return;
    }
    setVeilHidden(false);
    dispatchGroup->enter();
    const bool written = disk.saveOrder(name, copy, OrderDiskManager::DirectoryName::draft);
    if (written) {
        // The new row joins the list once the alert below is up, from the main queue.
        QPointer<AllOrdersManagementViewController> self(this);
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
    dispatchGroup->leave();
    if (written) {
        showSimpleAlert(copyTitle, QStringLiteral("Su pedido ha sido copiado en local."));
    } else {
        showSimpleAlert(copyTitle, QStringLiteral("No se ha podido copiar el pedido en local."));
        setVeilHidden(true);
    }
}

void AllOrdersManagementViewController::overwriteCopy(const SaveBrochuresOrder &copy, const QString &name,
                                                      const QDateTime &date)
{
    setVeilHidden(false);
    const QString fileName = withExtension(name);
    const bool rewritten = OrderDiskManager::shared().overwriteOrder(copy, fileName,
                                                                     OrderDiskManager::DirectoryName::draft);
    if (!rewritten) {
        // The old draft stays as it was, and so does its row.
        showSimpleAlert(copyTitle, QStringLiteral("No se ha podido sobrescribir el pedido en local."));
        setVeilHidden(true);
        return;
    }
    // What the sync kept about the old draft (a number the server gave it) must not
    // land on the copy.
    DraftSyncRecords().forget(fileName);
    addCopiedRow(copy, name, date, true);
}

void AllOrdersManagementViewController::addCopiedRow(const SaveBrochuresOrder &copy, const QString &name,
                                                     const QDateTime &date, bool replace)
{
    // A new file: the next answer reads the files anew.
    forgetLocalOrders();
    // The complete file name, as every listed row has it, so that editing, sending and
    // deleting the new row find its file.
    const SavedOrderRow row = brochureFileRow(copy, withExtension(name), OrderDiskManager::DirectoryName::draft, date);
    const std::optional<int> listed = replace ? indexOfRow(row) : std::nullopt;
    if (listed)
        draftsOrderList[*listed] = row;
    else
        draftsOrderList.append(row);
    if (savedOrdersTable)
        savedOrdersTable->reloadData();
    setVeilHidden(true);
}
