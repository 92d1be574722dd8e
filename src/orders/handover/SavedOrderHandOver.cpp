#include "orders/handover/SavedOrderHandOver.h"

#include "session/NetworkManager.h"
#include "model/orders/SaveBrochuresOrderResponse.h"
#include "storage/DraftPlacingKey.h"
#include "storage/StoredOrderKey.h"
#include "storage/StoredOrderTypes.h"

#include <QPointer>

SavedOrderHandOver::SavedOrderHandOver(OrderHandOverDisplay &display, QObject *parent)
    : OrderHandOver(OrderKind::savedOrder, display, parent)
{
}

SaveBrochuresOrder SavedOrderHandOver::orderToPrint(SaveBrochuresOrder order)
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

template <class Order>
QString SavedOrderHandOver::placingKey(const Order &order, OrderDiskManager::DirectoryName directory,
                                       const QString &fileName)
{
    const QString stored = storedOrderKey(order, directory, fileName);
    // An outbox file's key is its placing's until an answer settles it, on any road (its
    // own "Enviar", or the order it was kept from placed meanwhile): then it is another.
    if (directory == OrderDiskManager::DirectoryName::outbox)
        return SettledOrderKeys::unsettled(stored, QStringLiteral("outbox placing"));
    return DraftPlacingKey::of(stored);
}

// "Editar" opens a stored order under the key its "Enviar" would place it with.
template QString SavedOrderHandOver::placingKey<SaveBrochuresOrder>(const SaveBrochuresOrder &,
                                                                   OrderDiskManager::DirectoryName, const QString &);
template QString SavedOrderHandOver::placingKey<SaveTextileOrder>(const SaveTextileOrder &,
                                                                 OrderDiskManager::DirectoryName, const QString &);

template <StorableOrder Order, class Answer>
std::function<void(const Answer &)> SavedOrderHandOver::placingAnswered(const StoredOrder &order,
                                                                       std::function<void()> sent)
{
    return [self = QPointer<SavedOrderHandOver>(this), filename = order.filename, directory = order.directory,
            sent](const Answer &) {
        if (!self)
            return;
        self->endRequest();
        // An answer that decodes is the back office's word that it has the order, whatever
        // it names; its content is not read.
        self->setVeil(false);
        if (!OrderDiskManager::shared().deleteOrder<Order>(filename, directory)) {
            self->display().showMessage(QStringLiteral("Enviado"),
                                        QStringLiteral("El pedido se ha enviado correctamente pero no se ha podido "
                                                       "borrar del dispositivo."));
            return;
        }
        if (sent)
            sent();
        self->display().showAlert(self->placedAlert());
    };
}

void SavedOrderHandOver::sendOrder(const StoredOrder &order, std::function<void()> sent,
                                   std::function<void()> editAsked)
{
    const auto requestType = OrderRequestType::sendToPrint;
    if (requestInFlight() || !mayGoOut(requestType))
        return;
    if (!order.brochure && !order.textile)
        return;
    m_editAsked = std::move(editAsked);
    const auto failed = failureHandler(requestType);
    startRequest();
    if (order.brochure) {
        SaveBrochuresOrder placed = orderToPrint(*order.brochure);
        placed.idempotencyKey = placingKey(*order.brochure, order.directory, order.filename);
        NetworkManager::shared().uploadBrochureOrder(
            placed, placingAnswered<SaveBrochuresOrder, SaveBrochuresOrderResponse>(order, sent), failed);
        return;
    }
    SaveTextileOrder placed = *order.textile;
    placed.idempotencyKey = placingKey(*order.textile, order.directory, order.filename);
    placed.save = OrderRequestType::sendToPrint;
    NetworkManager::shared().createTextileOrder(
        placed, placingAnswered<SaveTextileOrder, SaveTextileOrderResponse>(order, sent), failed);
}

std::function<void()> SavedOrderHandOver::editingOffer() const
{
    return m_editAsked;
}
