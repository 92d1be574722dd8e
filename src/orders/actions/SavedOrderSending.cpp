#include "orders/actions/SavedOrderSending.h"

#include "app/home/HomeShell.h"
#include "core/NetworkManager.h"
#include "model/orders/SaveBrochuresOrderResponse.h"
#include "orders/actions/SavedOrderRoads.h"
#include "orders/list/SavedOrdersList.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "storage/OrderHandOver.h"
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

template <StorableOrder Order, class Answer>
std::function<void(const Answer &)> SavedOrderSending::placingAnswered(const SavedOrderRow &row)
{
    return [self = QPointer<SavedOrderSending>(this), row](const Answer &answer) {
        if (!self)
            return;
        // Only the order's page or number says the order is placed; an answer without
        // either (a captive portal's or a proxy's 200) confirms nothing: the file stays.
        if (!answer.urlOrder && !answer.orderId) {
            self->sendFailed(row, http::HttpError::decodingFailure(QStringLiteral("the answer does not confirm the order")),
                             QStringList{NetworkMessages::incidentText});
            return;
        }
        self->sendSucceeded(row, OrderDiskManager::shared().deleteOrder<Order>(row.filename, *row.state));
    };
}

SavedOrderSending::SavedOrderSending(const OrdersScreenViews &views, SavedOrdersList &saved, QObject *parent)
    : QObject(parent), m_views(views), m_saved(saved)
{
}

void SavedOrderSending::sendAction(int rowIndex)
{
    if (!NetworkManager::isConnectedToNetwork()) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), m_views.screen,
                                   QStringLiteral("No se ha podido enviar el pedido"),
                                   QStringLiteral("Sin conexión a internet"));
        return;
    }
    if (rowIndex < 0 || rowIndex >= m_saved.draftsOrderList.size())
        return;
    // The file to remove is named now, by its name and folder: the list may be rebuilt
    // while the order travels.
    const SavedOrderRow row = m_saved.draftsOrderList.at(rowIndex);
    if (!row.state)
        return;
    QPointer<SavedOrderSending> self(this);
    auto failed = [self, row](const NetworkError &error, const std::optional<QStringList> &messages) {
        if (self)
            self->sendFailed(row, error, messages);
    };
    if (row.isBrochure()) {
        if (!row.brochureOrder)
            return;
        m_views.setVeilHidden(false);
        SaveBrochuresOrder order = SavedOrderRoads::orderToPrint(*row.brochureOrder);
        order.idempotencyKey = storedOrderPlacingKey(*row.brochureOrder, *row.state, row.filename);
        NetworkManager::shared().uploadBrochureOrder(
            order, placingAnswered<SaveBrochuresOrder, SaveBrochuresOrderResponse>(row), failed);
    } else if (row.isTextile()) {
        if (!row.textileOrder)
            return;
        SaveTextileOrder order = *row.textileOrder;
        order.idempotencyKey = storedOrderPlacingKey(*row.textileOrder, *row.state, row.filename);
        order.save = OrderRequestType::sendToPrint;
        m_views.setVeilHidden(false);
        NetworkManager::shared().createTextileOrder(order, placingAnswered<SaveTextileOrder, SaveTextileOrderResponse>(row),
                                                    failed);
    }
}

void SavedOrderSending::sendSucceeded(const SavedOrderRow &row, bool fileRemoved)
{
    m_views.setVeilHidden(true);
    if (!fileRemoved) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), m_views.screen, QStringLiteral("Enviado"),
                                   QStringLiteral("El pedido se ha enviado correctamente pero no se ha podido borrar del "
                                                  "dispositivo."));
        return;
    }
    // Its row goes at once: the files are read again off the main thread, and until
    // then the row of a sent order must not offer to send it again.
    m_saved.removeRow(row);
    emit orderSent();
    m_saved.reloadData();
    Alerts::showOneButtonAlert(AlertPresenter::shared(), m_views.screen, QStringLiteral("Éxito"),
                               QStringLiteral("Pedido realizado correctamente."));
}

void SavedOrderSending::sendFailed(const SavedOrderRow &row, const NetworkError &error,
                                   const std::optional<QStringList> &messages)
{
    m_views.setVeilHidden(true);
    const RequestErrorInfo info = HomeShell::requestErrorInfo(error);
    if (Alerts::isServerResponseError(info)) {
        Alerts::showRequestErrorAlert(AlertPresenter::shared(), m_views.screen, m_views.veloView, info, messages, false,
                                      QString());
        return;
    }
    QPointer<SavedOrderSending> self(this);
    Alerts::showConfirmationAlert(
        AlertPresenter::shared(), m_views.screen, OrderHandOver::failureTitle(OrderRequestType::sendToPrint),
        messages.value_or(QStringList()).join(QLatin1Char('\n')), QStringLiteral("Editar pedido"),
        QStringLiteral("Cancelar"),
        [self, row](const AlertResponse &) {
            if (!self)
                return;
            // The row that was sent, wherever the list has it now.
            if (const std::optional<int> index = self->m_saved.indexOfRow(row))
                emit self->editRequested(*index);
        },
        {});
}
