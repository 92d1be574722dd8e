#include "promotion/handover/PromotionOrderHandOver.h"

#include "session/NetworkManager.h"

#include <QPointer>

PromotionOrderHandOver::PromotionOrderHandOver(OrderHandOverDisplay &display, QObject *parent)
    : OrderHandOver(OrderKind::promotion, display, parent)
{
}

void PromotionOrderHandOver::sendOrder(PromotionOrder order, const QStringList &errors)
{
    const OrderRequestType requestType = order.save ? OrderRequestType::sendToPrint : OrderRequestType::sendPreview;
    if (requestInFlight() || !acceptsOrder(errors) || !mayGoOut(requestType))
        return;
    order.idempotencyKey = requestKey(requestType, m_placingKey, std::nullopt);
    startRequest();
    emit requestSent(requestType);
    QPointer<PromotionOrderHandOver> self(this);
    NetworkManager::shared().sendPromotionOrder(
        order,
        [self, requestType](const GenericOrderResponse &response) {
            if (!self)
                return;
            self->endRequest();
            self->handleResponse(requestType, response);
        },
        // The title follows the order that failed, whatever the form holds by then.
        failureHandler(requestType));
}

void PromotionOrderHandOver::handleResponse(OrderRequestType requestType, const GenericOrderResponse &response)
{
    setVeil(false);
    // Taken or refused, whatever else the answer names, the placing is settled (the REST
    // client has settled its key): the next one is another order.
    if (tellsRefusal(response.refusalText()))
        return;
    if (requestType == OrderRequestType::sendPreview) {
        showPreviewAnswer(response.PDFURL);
        return;
    }
    display().showAlert(placedAlert());
}
