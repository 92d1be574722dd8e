// Sending an order that waits in the outbox straight from its row.
#include "orders/list/AllOrdersManagementViewController.h"

#include "app/home/HomeShell.h"
#include "core/NetworkManager.h"
#include "model/brochure/SaveBrochuresOrderResponse.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/ViewTags.h"
#include "storage/StoredOrderKey.h"
#include "storage/StoredOrderTypes.h"

namespace {
// The key of placing a stored order: an outbox order's own key, which its copies carried
// too; a draft's key is the one of its save in the cloud, another order, so its placing
// has one of its own, made from it.
template <class Order>
QString storedOrderPlacingKey(const Order &order, OrderDiskManager::DirectoryName directory, const QString &fileName)
{
    const QString stored = storedOrderKey(order, directory, fileName);
    return directory == OrderDiskManager::DirectoryName::outbox ? stored
                                                                : OrderKey::derived(stored, QStringLiteral("sendToPrint"));
}
}

SaveBrochuresOrder AllOrdersManagementViewController::orderToPrint(SaveBrochuresOrder order)
{
    order.save = OrderRequestType::sendToPrint;
    // Categories and drinks the user made carry negative ids of the device's own,
    // which the server must not take for its own.
    if (order.menu.otherDrinks) {
        for (auto &category : *order.menu.otherDrinks) {
            if (category.id && *category.id < 0)
                category.id.reset();
            for (auto &drink : category.elements) {
                if (drink.id && *drink.id < 0)
                    drink.id.reset();
            }
        }
    }
    return order;
}

void AllOrdersManagementViewController::showSimpleAlert(const QString &title, const QString &message,
                                                        std::function<void()> onClosed)
{
    Alert alert;
    alert.title = title;
    alert.message = message;
    alert.actions.append(AlertAction{Alerts::acceptTitle, AlertActionStyle::Cancel,
                                     [onClosed = std::move(onClosed)](const AlertResponse &) {
                                         if (onClosed)
                                             onClosed();
                                     }});
    AlertPresenter::shared().present(this, alert);
}

void AllOrdersManagementViewController::sendAction(QObject *sender)
{
    if (!HomeShell::isConnectedToNetwork()) {
        showSimpleAlert(QStringLiteral("No se ha podido enviar el pedido"), QStringLiteral("Sin conexión a internet"));
        return;
    }
    auto *button = qobject_cast<QWidget *>(sender);
    const int index = button ? ViewTags::tag(button) : -1;
    if (index < 0 || index >= draftsOrderList.size())
        return;
    // The file to remove is named now, by its name and folder: the list may be rebuilt
    // while the order travels.
    const SavedOrderRow row = draftsOrderList.at(index);
    if (!row.state)
        return;
    QPointer<AllOrdersManagementViewController> self(this);
    auto failed = [self, row](const NetworkError &error, const std::optional<QStringList> &messages) {
        if (self)
            self->sendFailed(row, error, messages);
    };
    if (row.isBrochure()) {
        if (!row.brochureOrder)
            return;
        setVeilHidden(false);
        SaveBrochuresOrder order = orderToPrint(*row.brochureOrder);
        order.idempotencyKey = storedOrderPlacingKey(*row.brochureOrder, *row.state, row.filename);
        NetworkManager::shared().uploadBrochureOrder(
            order,
            [self, row](const SaveBrochuresOrderResponse &) {
                if (self)
                    self->sendSucceeded(row, OrderDiskManager::shared().deleteOrder<SaveBrochuresOrder>(row.filename,
                                                                                                       *row.state));
            },
            failed);
    } else if (row.isTextile()) {
        if (!row.textileOrder)
            return;
        SaveTextileOrder order = *row.textileOrder;
        order.idempotencyKey = storedOrderPlacingKey(*row.textileOrder, *row.state, row.filename);
        order.save = OrderRequestType::sendToPrint;
        setVeilHidden(false);
        NetworkManager::shared().createTextileOrder(
            order,
            [self, row](const SaveTextileOrderResponse &) {
                if (self)
                    self->sendSucceeded(row, OrderDiskManager::shared().deleteOrder<SaveTextileOrder>(row.filename,
                                                                                                     *row.state));
            },
            failed);
    }
}

void AllOrdersManagementViewController::sendSucceeded(const SavedOrderRow &row, bool fileRemoved)
{
    setVeilHidden(true);
    if (!fileRemoved) {
        showSimpleAlert(QStringLiteral("Enviado"),
                        QStringLiteral("El pedido se ha enviado correctamente pero no se ha podido borrar del "
                                       "dispositivo."));
        return;
    }
    // Its row goes at once: the files are read again off the main thread, and until
    // then the row of a sent order must not offer to send it again.
    if (const std::optional<int> index = indexOfRow(row))
        draftsOrderList.removeAt(*index);
    loadLocalOrders();
    loadServerOrders();
    if (savedOrdersTable)
        savedOrdersTable->reloadData();
    showSimpleAlert(QStringLiteral("Éxito"), QStringLiteral("Pedido realizado correctamente."));
}

void AllOrdersManagementViewController::sendFailed(const SavedOrderRow &row, const NetworkError &error,
                                                   const std::optional<QStringList> &messages)
{
    setVeilHidden(true);
    const RequestErrorInfo info = HomeShell::requestErrorInfo(error);
    if (Alerts::isServerResponseError(info)) {
        Alerts::showRequestErrorAlert(AlertPresenter::shared(), this, veloView, info, messages, false, QString());
        return;
    }
    QPointer<AllOrdersManagementViewController> self(this);
    Alerts::showConfirmationAlert(
        AlertPresenter::shared(), this, QStringLiteral("El pedido no se puede realizar"),
        messages.value_or(QStringList()).join(QLatin1Char('\n')), QStringLiteral("Editar pedido"),
        QStringLiteral("Cancelar"),
        [self, row](const AlertResponse &) {
            if (!self)
                return;
            // The row that was sent, wherever the list has it now.
            if (const std::optional<int> index = self->indexOfRow(row))
                self->editSavedOrder(*index);
        },
        {});
}
